#pragma once
#include <string>

namespace eng {
class GameObject;
}
class PrestigeManager;
class PrestigePanel;
class ProgressionManager;

// Builds what ends and starts runs in the game scene: the death vignette, the white flash, the
// table's prestige hold button and skill-tree button, and the skill tree screen itself, whose graph
// (nodes, positions, prerequisites, death numbers) comes from the layout "SkillTree.json" in the
// templates folder.
class PrestigePanelBuilder {
public:
    static constexpr int VIGNETTE_CANVAS_ORDER = 120;  // over the table and the loans, under the calls
    static constexpr int PANEL_CANVAS_ORDER = 170;     // over the calls, under the popups and menus
    static constexpr int WHITE_CANVAS_ORDER = 1000;    // over everything but the cursor

    // `hudCanvas`: the table's HUD, for the two table buttons; `progression` shows the prestige button
    // when its goal is reached.
    static PrestigeManager* Build(eng::GameObject* hudCanvas, ProgressionManager* progression);
    static PrestigePanel* BuildPanel();
    // The layout's text, from the assets' templates folder (empty when missing).
    static std::string LayoutPath();
};
