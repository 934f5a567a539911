#pragma once
#include <string>
#include <vector>

#include "Perks/PerkType.h"
#include "engine/core/Math.h"

class StaticData;

// The skill tree's graph as the designers lay it out in "SkillTree.json" under the templates: one
// node per perk, its place on the board (canvas units from the board's centre), the nodes that show
// it once any of them is bought, and for a death node the Final Chance deaths that grant it.
class SkillTreeLayout {
public:
    static constexpr const char* FILE_NAME = "SkillTree.json";

    struct Node {
        PerkType perk = PerkType::Null;
        eng::Vec2 position{};
        std::vector<PerkType> unlockedAfter;
        int deathPrestigeNum = 0;
    };
    std::vector<Node> nodes;

    // The layout from its JSON text. Damaged parts are left out, each with a line in `errors`; text
    // that is no layout at all gives an empty one and says so.
    static SkillTreeLayout Parse(const std::string& text, std::vector<std::string>& errors);
    // Every perk kind in a plain grid, all shown: the tree still works when its layout is missing.
    static SkillTreeLayout Fallback();

    // The rules the shipped tree and perk table keep: death nodes of count 1, "Tool Belt" within the
    // coin ladder, every perk on one node, prerequisites that exist, no cycles, every node reachable
    // from a root or a death node, experience perks whole and at least 1, shares at most 100 %.
    std::vector<std::string> Check(const StaticData& data) const;

    const Node* Find(PerkType perk) const;
};
