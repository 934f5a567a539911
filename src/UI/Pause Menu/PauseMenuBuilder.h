#pragma once

namespace eng {
class GameObject;
}
class ButtonProgressBar;
class PauseMenu;

// The pause menu of the game scene: the pause button at the top right of the HUD, the menu with its
// hold-to-confirm buttons and the wipe warning on a canvas of their own, and the settings menu.
class PauseMenuBuilder {
public:
    static constexpr float PAUSE_BUTTON_SIZE = 110;
    static constexpr float MARGIN = 30;

    // `hudCanvas`: the table's 1920 x 1080 HUD canvas that takes the pause button.
    static PauseMenu* Build(eng::GameObject* hudCanvas);

    // A push button with a fill bar along its foot, the hold sound and the done sound: the action
    // runs after the button has been held for `holdSeconds` of real time.
    static ButtonProgressBar* CreateHoldButton(eng::GameObject* parent, const char* name, const char* textKey,
                                               const char* style, float holdSeconds, float y);
};

// The scene's entry: see PauseMenuBuilder::Build.
PauseMenu* BuildPauseMenu(eng::GameObject* hudCanvas);
