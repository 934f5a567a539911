// The real "Game" scene drawn by SDL's software renderer into an off-screen 1280x720 surface (no
// display needed), from a fixture save with a given number of mixed tickets on the table.
//
//   BM_GameSceneDraw/N       a full redraw of the idle table with N items (what a changed frame costs)
//   BM_GameSceneDrawCold/N   the same with the software renderer's triangle cache off: every turned
//                            card filled anew, as in a frame where everything moves
//   BM_GameSceneScratching   30 items, the shop, an open card being scratched, flakes flying
//   BM_GameSceneIdleFrame/N  a whole engine frame of the idle table, unchanged frames skipped
//
// Counters: drawCalls (the engine's batches: consecutive draws of one texture go as one),
// sdlCommands and textureSwitches (the last frame as the back end hands it to SDL), textureMB (all
// textures, the triangle cache included), atlasPages and atlasMB (the shared pages of small sprites;
// ST_BENCH_ATLASES=1 prints how each folder's pages are used; ST_BENCH_NO_ATLASES=1 gives every
// sprite its own texture, for comparing the two).
//
// With ST_BENCH_SHOTS=<folder>, BM_GameSceneDraw/N also writes its frame there as draw-N.png and
// draw-N.rgba (raw pixels), and BM_GameSceneScratching its 30th scratching frame as scratch.png and
// scratch.rgba, so a change to the drawing can be checked pixel by pixel against the frames of an
// earlier build (bench/compare-frames.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteAssets.h"
#include "sdl/SdlGameScene.h"
#include "sdl/TableSave.h"

namespace {

namespace fs = std::filesystem;

class GameTable {
public:
    explicit GameTable(int items) {
        engine_ = SdlTestEngine(1280, 720, nullptr, /*offscreen=*/true);
        if (!engine_) return;
        graphics_ = dynamic_cast<eng::SdlGraphics*>(&engine_->Graphics());
        const fs::path dir = fs::temp_directory_path() / "scratch-table-render-bench";
        fs::remove_all(dir);
        fs::create_directories(dir);
        table_save::Write(dir, items);
        eng::Platform::Install(std::make_shared<eng::NullPlatform>(dir.string()));
        // Rendered sounds are kept between runs: the benchmark measures drawing, not the first start.
        eng::Platform::SetCachePath(
            (fs::temp_directory_path() / "scratch-table-render-bench-cache").string());
        // The same throws and turns every run, so frames of two builds compare pixel by pixel.
        eng::Random::Seed(20261227);
        if (std::getenv("ST_BENCH_NO_ATLASES")) eng::SpriteAssets::UseAtlases(false);
        RegisterGameScenes(engine_->Scenes());
        engine_->Scenes().LoadScene("Game");
        // The opening wipe, the items falling in and settling.
        Frames(420);
    }
    ~GameTable() {
        eng::AudioLibrary::StopBackgroundWork();
        engine_.reset();
    }
    bool Ok() const { return engine_ && graphics_; }
    eng::SdlGraphics& Graphics() { return *graphics_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(1.0f / 60.0f);
    }
    eng::Engine& Engine() { return *engine_; }

private:
    std::unique_ptr<eng::Engine> engine_;
    eng::SdlGraphics* graphics_ = nullptr;
};

// Writes what has been drawn so far this frame as <name>.png and <name>.rgba in ST_BENCH_SHOTS.
void WriteShot(eng::SdlGraphics& g, const std::string& name) {
    const char* shots = std::getenv("ST_BENCH_SHOTS");
    if (!shots) return;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!g.ReadPixels(rgba, w, h)) return;
    const fs::path base = fs::path(shots) / name;
    fs::create_directories(shots);
    g.SavePng(base.string() + ".png", rgba.data(), w, h);
    std::ofstream(base.string() + ".rgba", std::ios::binary)
        .write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
}

void Report(benchmark::State& state, GameTable& table) {
    state.counters["items"] = Player::Current() ? Player::Current()->TableItemCount() : -1;
    // drawCalls: the engine's batches (one per run of one texture); sdlCommands and textureSwitches:
    // what the back end hands SDL in the last frame drawn, and how often the texture changes in it.
    state.counters["drawCalls"] = eng::RenderPipeline::Get().DrawCalls();
    state.counters["sdlCommands"] = table.Graphics().FrameDrawCommands();
    state.counters["textureSwitches"] = table.Graphics().FrameTextureSwitches();
    state.counters["renderers"] = eng::RenderPipeline::Get().RenderersDrawn();
    state.counters["textureMB"] = static_cast<double>(table.Graphics().TextureBytes()) / (1024.0 * 1024.0);
    const auto atlases = eng::SpriteAssets::Atlases(std::getenv("ST_BENCH_ATLASES") != nullptr);
    state.counters["atlasPages"] = static_cast<double>(atlases.pages);
    state.counters["atlasMB"] = static_cast<double>(atlases.bytes) / (1024.0 * 1024.0);
    for (auto& line : atlases.folders) std::fprintf(stderr, "%s\n", line.c_str());
    state.counters["triangleCacheMB"] =
        static_cast<double>(table.Graphics().TriangleCacheBytes()) / (1024.0 * 1024.0);
}

void BM_GameSceneDraw(benchmark::State& state) {
    GameTable table(static_cast<int>(state.range(0)));
    if (!table.Ok()) {
        state.SkipWithError("SDL could not start");
        return;
    }
    table.Graphics().SetSkipUnchanged(false);
    eng::RenderPipeline& p = eng::RenderPipeline::Get();
    for (auto _ : state) p.RenderFrame();
    Report(state, table);
    if (std::getenv("ST_BENCH_SHOTS")) {
        eng::SdlGraphics& g = table.Graphics();
        g.BeginFrame(eng::Color::FromRGBA8(20, 24, 22));
        p.Render();
        WriteShot(g, "draw-" + std::to_string(state.range(0)));
        g.EndFrame();
    }
}
BENCHMARK(BM_GameSceneDraw)
    ->Arg(0)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GameSceneDrawCold(benchmark::State& state) {
    GameTable table(static_cast<int>(state.range(0)));
    if (!table.Ok()) {
        state.SkipWithError("SDL could not start");
        return;
    }
    table.Graphics().SetSkipUnchanged(false);
    table.Graphics().SetTriangleCache(false);
    eng::RenderPipeline& p = eng::RenderPipeline::Get();
    for (auto _ : state) p.RenderFrame();
    Report(state, table);
}
BENCHMARK(BM_GameSceneDrawCold)
    ->Arg(0)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_GameSceneScratching(benchmark::State& state) {
    GameTable table(30);
    if (!table.Ok()) {
        state.SkipWithError("SDL could not start");
        return;
    }
    Player* player = Player::Current();
    if (!player || player->TableItems().empty() || !player->TableItems().front().Get()) {
        state.SkipWithError("no items on the table");
        return;
    }
    player->OpenTicket(player->TableItems().front().Get(), false);
    table.Frames(60);  // the card flies up
    eng::Camera* camera = eng::Camera::Main();
    auto push = [](eng::InputEvent::Type type, eng::Vec2 at) {
        eng::InputEvent e;
        e.type = type;
        e.position = at;
        eng::Input::Push(e);
    };
    push(eng::InputEvent::Type::PointerMove, camera->WorldToScreenPoint({0, -0.8f}));
    push(eng::InputEvent::Type::PointerDown, camera->WorldToScreenPoint({0, -0.8f}));
    table.Frames(1);
    int frame = 0;
    auto stroke = [&] {
        const float t = static_cast<float>(frame++) * 0.21f;
        push(eng::InputEvent::Type::PointerMove,
             camera->WorldToScreenPoint({1.2f * std::sin(t), -0.8f + 0.9f * std::cos(t * 0.7f)}));
        table.Frames(1);
    };
    // The same strokes every run: the frame written is comparable between builds.
    for (int i = 0; i < 30; ++i) stroke();
    if (std::getenv("ST_BENCH_SHOTS")) {
        eng::SdlGraphics& g = table.Graphics();
        g.BeginFrame(eng::Color::FromRGBA8(20, 24, 22));
        eng::RenderPipeline::Get().Render();
        WriteShot(g, "scratch");
        g.EndFrame();
    }
    // Scratching on once the view has come to rest on the card.
    for (int i = 0; i < 90; ++i) stroke();
    for (auto _ : state) stroke();
    push(eng::InputEvent::Type::PointerUp, camera->WorldToScreenPoint({0, -0.8f}));
    Report(state, table);
    state.counters["drawn"] = static_cast<double>(table.Graphics().FramesDrawn());
}
BENCHMARK(BM_GameSceneScratching)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GameSceneIdleFrame(benchmark::State& state) {
    GameTable table(static_cast<int>(state.range(0)));
    if (!table.Ok()) {
        state.SkipWithError("SDL could not start");
        return;
    }
    const uint64_t drawnBefore = table.Graphics().FramesDrawn();
    int64_t frames = 0;
    for (auto _ : state) {
        table.Frames(1);
        ++frames;
    }
    Report(state, table);
    state.counters["drawnShare"] =
        frames
            ? static_cast<double>(table.Graphics().FramesDrawn() - drawnBefore) / static_cast<double>(frames)
            : 0;
}
BENCHMARK(BM_GameSceneIdleFrame)
    ->Arg(0)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
