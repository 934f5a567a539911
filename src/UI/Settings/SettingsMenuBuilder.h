#pragma once

namespace eng {
class GameObject;
}
class SettingsMenu;

// The settings menu: volumes, vibration, language and the consent switch, plus the display panel
// (resolution, full screen, frame-rate cap, vertical sync) that the menu keeps hidden.
class SettingsMenuBuilder {
public:
    // `canvas`: a 1920 x 1080 reference canvas; the menu fills it.
    static SettingsMenu* Build(eng::GameObject* canvas);
};

// The scene's entry: see SettingsMenuBuilder::Build.
SettingsMenu* BuildSettingsMenu(eng::GameObject* canvas);
