#pragma once

class MainMenuManager;

// The main menu scene's interface: the felt backdrop with the game's name, the panel of buttons
// (play, settings, credits, quit), the chat group's and the makers' links, the one-time consent
// popup, the credits panel and the settings menu.
class MainMenuBuilder {
public:
    // Drawn under the version label of the persistent scene, so the version shows on the menu.
    static constexpr int MENU_CANVAS_ORDER = 100;
    static constexpr int POPUP_CANVAS_ORDER = 250;
    static constexpr int SETTINGS_CANVAS_ORDER = 300;

    static MainMenuManager* Build();
};
