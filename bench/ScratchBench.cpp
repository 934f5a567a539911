// The scratch surface, the game's hottest path: a fast fling across a 12-slot card.
#include <benchmark/benchmark.h>

#include <vector>

#include "Tickets/Scripts/BrushImage.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

namespace {

BrushImage RoundBrush(int size) {
    BrushImage b;
    b.width = b.height = size;
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            b.alpha.push_back(dx * dx + dy * dy <= r * r ? 200 : 0);
        }
    return b;
}

// 4 x 3 slots of 100 x 100 coating pixels (1 world unit), 1.2 units apart.
struct Card {
    eng::TestWorld w;
    std::vector<SymbolSlot*> slots;
    Card() {
        w.EmptyScene();
        auto* card = eng::GameObject::Create("Ticket");
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) {
                auto* s = eng::GameObject::Create("Slot", card);
                s->transform().localPosition = {col * 1.2f, row * 1.2f, 0};
                auto* slot = s->AddComponent<SymbolSlot>();
                slot->InitSurface();
                slots.push_back(slot);
            }
    }
    void Reset() {
        for (auto* s : slots) s->ResetSurface();
    }
    // One frame: every slot handles the stroke to `p`, as its Update does.
    void Frame(eng::Vec2 p, const BrushImage& brush) {
        for (auto* s : slots) {
            s->ScratchAt(p, brush);
            s->MutableMask().ClearNewlyCleared();
        }
    }
};

// The pointer moves 1.5 units a frame (46 stamps per slot at 30 steps per uv unit) along the middle
// row and across the card, from off the card's left edge to past its right edge: 5 frames.
void BM_FlingAcross12SlotCard(benchmark::State& state) {
    Card card;
    const BrushImage brush = RoundBrush(48);
    const float y = static_cast<float>(state.range(0)) * 0.6f;  // 0: along a row; 1: between rows
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        card.Reset();
        for (auto* s : card.slots) s->lastScratchUV.reset();
        card.Frame({-1.0f, y}, brush);
        state.ResumeTiming();
        for (float x = 0.5f; x <= 5.0f; x += 1.5f) {
            card.Frame({x, y + (x * 0.1f)}, brush);
            ++frames;
        }
    }
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlingAcross12SlotCard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A stroke far from every slot: what twelve slots pay for a frame of scratching elsewhere.
void BM_StrokeFarFromSlots(benchmark::State& state) {
    Card card;
    const BrushImage brush = RoundBrush(48);
    card.Frame({20, 20}, brush);
    float x = 20;
    for (auto _ : state) {
        x = x > 30 ? 20 : x + 1.5f;
        card.Frame({x, 20}, brush);
    }
}
BENCHMARK(BM_StrokeFarFromSlots)->Unit(benchmark::kNanosecond);

}  // namespace
