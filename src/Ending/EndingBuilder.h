#pragma once
#include <string>

namespace eng {
class Scene;
}
class EndingManager;

// The ending's part of the game scene: the manager with the designers' layout (templates/Ending.json),
// the scenery beyond the table with its horizon windows, the door light, the black screen, the win
// popup and the final screen. Built after everything it hides, which it finds among the scene's roots.
class EndingBuilder {
public:
    static constexpr int WORLD_SORTING_ORDER = 30000;
    static constexpr int CANVAS_SORTING_ORDER = 150;
    // Over the final credits (260), under the pause menu (300).
    static constexpr int FINAL_SCREEN_CANVAS_ORDER = 270;

    static EndingManager* Build(eng::Scene& scene, const std::string& assetsFolder);
};
