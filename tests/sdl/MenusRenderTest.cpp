// The pause menu and the settings drawn for real over the game scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scenes/GameScenes.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Settings/SettingsMenu.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screenshot.h"

namespace {

bool Capture(eng::Engine& engine, const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    bool saved = false;
    eng::Screenshot::CaptureNextFrame(path, [&](bool ok) { saved = ok; });
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    std::printf("menu picture: %s\n", path.c_str());
    return saved;
}

TEST(MenusRender, PauseMenuAndSettingsDraw) {
    eng::SdlBackendOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    auto backend = eng::SdlBackend::Create(o);
    ASSERT_TRUE(backend);
    eng::Engine engine(std::move(backend));
    const std::string dir = (std::filesystem::temp_directory_path() / "scratch-table-menus-render").string();
    std::filesystem::remove_all(dir);
    eng::Platform::Install(std::make_shared<eng::NullPlatform>(dir));
    RegisterGameScenes(engine.Scenes());
    engine.Scenes().LoadScene("Game");
    for (int i = 0; i < 150; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Capture(engine, "scratch-table-hud.png"));
    ASSERT_NE(PauseMenu::Current(), nullptr);
    PauseMenu::Current()->Show();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Capture(engine, "scratch-table-pause.png"));
    PauseMenu::Current()->OpenSettings();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Capture(engine, "scratch-table-settings.png"));
    // Closed again: the time scale outlives this engine.
    SettingsMenu::Current()->Hide();
    PauseMenu::Current()->Hide();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    eng::AudioLibrary::StopBackgroundWork();
}

}  // namespace
