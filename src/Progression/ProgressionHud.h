#pragma once

namespace eng {
class GameObject;
}
class ProgressionManager;

// The money goal bar at the top centre of the table's HUD, with the managers of the money goals
// and the ticket levels wired to the shop panel already on the canvas.
class ProgressionHud {
public:
    static constexpr float BAR_WIDTH = 620;
    static constexpr float BAR_HEIGHT = 64;
    static constexpr float TOP_MARGIN = 34;

    // Builds the bar under `hudCanvas` (a 1920 x 1080 reference canvas) and the two managers. The
    // shop's upgrades tab becomes the upgrade shop that the upgrade catalog opens, so it starts
    // hidden.
    static ProgressionManager* Build(eng::GameObject* hudCanvas);
};

// The scene's entry: see ProgressionHud::Build.
ProgressionManager* BuildProgressionHud(eng::GameObject* hudCanvas);
