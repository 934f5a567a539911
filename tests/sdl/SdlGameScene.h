#pragma once
// Engines on the real SDL back end for the tests (and benchmarks) that draw and look at the picture:
// SDL's dummy drivers, a window of a given size, and the game scene on a folder of its own.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "Scenes/GameScenes.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screenshot.h"

// SDL's dummy video and audio drivers (no display or sound card needed), unless the caller chose
// drivers itself.
inline void UseDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// An engine on the SDL back end with a `width` x `height` window (no vsync) on the dummy drivers,
// and an empty scene named `scene` when one is given; `offscreen` draws into a surface with SDL's
// software renderer. Null when SDL could not start.
inline std::unique_ptr<eng::Engine> SdlTestEngine(int width, int height, const char* scene = nullptr,
                                                  bool offscreen = false) {
    UseDummyDrivers();
    eng::SdlBackendOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.offscreen = offscreen;
    auto backend = eng::SdlBackend::Create(o);
    if (!backend) return nullptr;
    auto engine = std::make_unique<eng::Engine>(std::move(backend));
    if (scene) engine->Scenes().CreateScene(scene);
    return engine;
}

// The game scene for tests that draw it and look at the picture: a 1280x720 window, the platform on
// a fresh folder of its own (unique to this run, removed afterwards, so test runs sharing a machine
// never share a save), the "Game" scene loaded.
class SdlGameScene {
public:
    // `folder`: the start of a name of its own under the temporary folder.
    // `prepare`, when given, fills the fresh folder (a save, say) before the scene loads.
    explicit SdlGameScene(const std::string& folder,
                          const std::function<void(const std::filesystem::path&)>& prepare = {}) {
        engine_ = SdlTestEngine(1280, 720);
        if (!engine_) return;
        std::string pattern = (std::filesystem::temp_directory_path() / (folder + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            engine_.reset();
            return;
        }
        dir_ = pattern;
        if (prepare) prepare(dir_);
        eng::Platform::Install(std::make_shared<eng::NullPlatform>(dir_));
        RegisterGameScenes(engine_->Scenes());
        engine_->Scenes().LoadScene("Game");
    }
    ~SdlGameScene() {
        // As the game does on quitting: the music renderer must be done before the engine goes.
        eng::AudioLibrary::StopBackgroundWork();
        engine_.reset();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    bool Ok() const { return engine_ != nullptr; }
    eng::Engine& Engine() { return *engine_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(1.0f / 60.0f);
    }
    // Writes the next drawn frame to `name` in the temporary folder; true when it was written.
    bool Capture(const std::string& name) {
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        bool saved = false;
        eng::Screenshot::CaptureNextFrame(path, [&](bool ok) { saved = ok; });
        Frames(2);
        std::printf("picture: %s\n", path.c_str());
        return saved;
    }

private:
    std::unique_ptr<eng::Engine> engine_;
    std::string dir_;
};
