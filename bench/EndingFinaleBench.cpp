// One frame of the ending's finale, headless, while the pointer flings fast across the largest
// horizon window: the window's scratching and measuring, the flakes flying to the cursor, the dust,
// the city's shaking and the horizon's fade. The window is made fresh whenever it reveals, so every
// measured frame scratches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "Ending/EndingManager.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_EndingFinaleFling(benchmark::State& state) {
    eng::TestWorld w{eng::TestWorld::Options{7, 1.0f / 60.0f, {1920, 1080}}};
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    if (!w.StepUntil([] { return SaveManager::Current() && !SaveManager::Current()->IsRebuilding(); }, 5)) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    w.Step(30);
    EndingManager* ending = EndingManager::Current();
    if (!ending || ending->scratchingSlots.empty()) {
        state.SkipWithError("no ending in the scene");
        return;
    }
    ending->enableNextSlotDelay = 0;
    ending->StartFinale();
    w.Step(2);
    for (size_t i = 0; i + 1 < ending->scratchingSlots.size(); ++i) {
        ending->scratchingSlots[i].Get()->Reveal();
        w.Step(2);
    }
    SymbolSlot* last = ending->scratchingSlots.back().Get();
    // Kept covered: the measurement is of scratching, not of the credits that follow a reveal.
    last->customScratchRatio = 2;
    const eng::Vec3 c = last->transform().position();
    const float hx = last->coatingWidth * 0.005f, hy = last->coatingHeight * 0.005f;
    auto screen = [](eng::Vec2 p) { return eng::Camera::Main()->WorldToScreenPoint(p); };
    w.PointerMove(screen({c.x - hx, c.y}));
    w.Step();
    w.PointerDown(screen({c.x - hx, c.y}));
    w.Step();

    std::vector<double> times;
    times.reserve(4096);
    int frame = 0;
    for (auto _ : state) {
        // A fling: the whole width in six frames, a new row each pass.
        const float t = static_cast<float>(frame % 12) / 6.0f;
        const float x = c.x - hx + 2 * hx * (t <= 1 ? t : 2 - t);
        const float y = c.y + hy * 0.9f * std::sin(static_cast<float>(frame) * 0.37f);
        w.PointerMove(screen({x, y}));
        if (frame % 240 == 239) last->ResetSurface();
        const auto start = std::chrono::steady_clock::now();
        w.Step();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++frame;
    }
    state.counters["median_us"] = Percentile(times, 0.5);
    state.counters["p99_us"] = Percentile(times, 0.99);
    state.counters["share"] = last->ScratchPercentage;
}

}  // namespace

BENCHMARK(BM_EndingFinaleFling)->Iterations(1200)->Unit(benchmark::kMicrosecond);
