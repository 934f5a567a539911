// The pause menu and the settings drawn for real over the game scene.
#include <gtest/gtest.h>

#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Settings/SettingsMenu.h"
#include "engine/core/Time.h"
#include "sdl/SdlGameScene.h"

namespace {

TEST(MenusRender, PauseMenuAndSettingsDraw) {
    SdlGameScene scene("scratch-table-menus-render");
    ASSERT_TRUE(scene.Ok());
    scene.Frames(150);
    EXPECT_TRUE(scene.Capture("scratch-table-hud.png"));
    ASSERT_NE(PauseMenu::Current(), nullptr);
    PauseMenu::Current()->Show();
    scene.Frames(1);
    EXPECT_TRUE(scene.Capture("scratch-table-pause.png"));
    PauseMenu::Current()->OpenSettings();
    scene.Frames(1);
    EXPECT_TRUE(scene.Capture("scratch-table-settings.png"));
    // Closed again: the time scale outlives this engine.
    SettingsMenu::Current()->Hide();
    PauseMenu::Current()->Hide();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
