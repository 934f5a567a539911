// Drawing cost per frame with SDL's software renderer on the dummy video driver (no GPU, no window
// system), and the pipeline's own cost headless.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/backends/null/NullBackend.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Palette.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "sdl/SdlGameScene.h"
#include "sdl/TableSave.h"

namespace eng {
namespace {

// Gives null when SDL cannot start, so callers must check before building a scene. The cast is
// unchecked and relies on SdlTestEngine supplying the SDL graphics.
std::unique_ptr<Engine> SoftwareEngine() {
    auto engine = SdlTestEngine(1280, 720);
    // Every frame is drawn: these measure the drawing, not the skipping of unchanged frames.
    if (engine) static_cast<SdlGraphics&>(engine->Graphics()).SetSkipUnchanged(false);
    return engine;
}

// Needs a live engine, because the scene is created through Engine::Get(). The caller clears the
// sprites again when done.
void BuildTable(int sprites, bool alternateTextures, bool upright = false) {
    Engine::Get().Scenes().CreateScene("Bench");
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographicSize = 3.6f;
    // Clearing and setting the scale come before the two Get calls, so sprites left by an earlier
    // benchmark do not carry over into this one.
    SpriteAssets::Clear();
    SpriteAssets::SetRenderScale(1);
    auto card = SpriteAssets::Get("Table", "Card");
    auto coin = SpriteAssets::Get("Table", "Coin");
    for (int i = 0; i < sprites; ++i) {
        auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
        r->sprite = alternateTextures && (i % 2) ? card : coin;
        // The offsets centre the spread on the origin: a value of 0.5 gives x = 0.5 * 12 - 6 = 0
        // and y = 0.5 * 7 - 3.5 = 0, and likewise an angle of 0 below.
        r->transform().localPosition = {table_save::Spread(i, 1) * 12 - 6, table_save::Spread(i, 2) * 7 - 3.5f, 0};
        r->transform().localRotation = upright ? 0.0f : table_save::Spread(i, 3) * 40 - 20;
        // A distinct order for each sprite fixes the drawing sequence to the creation sequence.
        // With alternation on, coin and card then take turns, which hinders joining neighbours
        // into one batch.
        r->sortingOrder = i;
    }
}

void DrawSprites(benchmark::State& state, bool alternate, bool upright = false) {
    auto engine = SoftwareEngine();
    if (!engine) {
        state.SkipWithError("SDL could not start");
        return;
    }
    BuildTable(static_cast<int>(state.range(0)), alternate, upright);
    RenderPipeline& p = RenderPipeline::Get();
    // An untimed frame first, so that work done only on first drawing is not measured.
    p.RenderFrame(Palette::BACKGROUND);
    for (auto _ : state) p.RenderFrame(Palette::BACKGROUND);
    state.counters["drawCalls"] = p.DrawCalls();
    // A rate counter is divided by the measured time: 200 iterations in 2 seconds show as 100.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Runs while the local engine still exists, as that is destroyed on return.
    SpriteAssets::Clear();
}

void BM_SoftwareSpritesOneTexture(benchmark::State& state) {
    DrawSprites(state, false);
}
void BM_SoftwareSpritesTwoTextures(benchmark::State& state) {
    DrawSprites(state, true);
}
void BM_SoftwareSpritesUpright(benchmark::State& state) {
    // Alternates the sprites as the two-texture run does, so the two differ only in rotation and
    // their gap shows what turning costs.
    DrawSprites(state, true, true);
}
BENCHMARK(BM_SoftwareSpritesOneTexture)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareSpritesUpright)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareSpritesTwoTextures)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SoftwareParticles(benchmark::State& state) {
    auto engine = SoftwareEngine();
    if (!engine) {
        state.SkipWithError("SDL could not start");
        return;
    }
    Engine::Get().Scenes().CreateScene("Bench");
    GameObject::Create("cam")->AddComponent<Camera>()->orthographicSize = 3.6f;
    SpriteAssets::Clear();
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->sprite = SpriteAssets::Get("Particles", "Confetti");
    int n = static_cast<int>(state.range(0));
    ps->settings.maxParticles = n;
    // At 1/60 s a step, a million seconds last 60 million iterations, far beyond a run.
    ps->settings.lifetimeMin = ps->settings.lifetimeMax = 1e6f;  // keep the count steady
    ps->settings.spread = 180;
    ps->settings.gravity = {0, -0.5f};
    ps->settings.spinMin = -300;
    ps->settings.spinMax = 300;
    ps->settings.flutter = true;
    ps->settings.colors = {Palette::RED, Palette::YELLOW, Palette::BLUE, Palette::GREEN};
    // Comes after the settings, so the burst is made with them, and asks for exactly the maximum
    // set above.
    ps->Emit(n);
    RenderPipeline& p = RenderPipeline::Get();
    for (auto _ : state) {
        // The step is fixed rather than taken from the clock, so the simulated motion does not
        // depend on the machine's speed. Both simulating and drawing are timed.
        ps->Simulate(1.0f / 60.0f);
        p.RenderFrame(Palette::BACKGROUND);
    }
    state.counters["particles"] = ps->ParticleCount();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SpriteAssets::Clear();
}
BENCHMARK(BM_SoftwareParticles)->Arg(500)->Unit(benchmark::kMillisecond);

// The pipeline alone (sorting, culling, batching; no pixels).
void BM_HeadlessPipelineSprites(benchmark::State& state) {
    // The null backend stands in for SDL, so no SDL start can fail here and there is no check for
    // it.
    Engine engine(std::make_unique<NullBackend>("/tmp/scratch-table-bench", Vec2{1280, 720}));
    BuildTable(static_cast<int>(state.range(0)), true);
    RenderPipeline& p = RenderPipeline::Get();
    for (auto _ : state) p.RenderFrame(Palette::BACKGROUND);
    state.counters["drawCalls"] = p.DrawCalls();
    SpriteAssets::Clear();
}
BENCHMARK(BM_HeadlessPipelineSprites)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eng
