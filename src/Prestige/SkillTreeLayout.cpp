/*
 * Turns JSON text into a graph of perk nodes, supplies a plain grid in its place, and tests a
 * finished layout against the perk table. Parse keeps what it can: a damaged entry costs a line in
 * the error list, not the whole tree, and a second pass drops prerequisites that have no node.
 * Fallback needs no input and takes its perks from the enum's name table. Check changes nothing;
 * it joins nodes to perk rows by display name, then walks the prerequisites twice, for circles and
 * for nodes out of reach.
 */
#include "Prestige/SkillTreeLayout.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "General/Helper.h"
#include "General/StaticData.h"
#include "Perks/PerkData.h"

namespace {
// The coin ladder has nine coins; the belt hands out one step of it per level.
constexpr int MAX_TOOL_BELT_COUNT = 9;

bool IsExperiencePerk(PerkType type) {
    switch (type) {
        case PerkType::Recycling:
        case PerkType::HonestWork:
        case PerkType::QuickLearner:
        case PerkType::LearnByDoing:
        case PerkType::PlateMaster5000:
            return true;
        default:
            return false;
    }
}

// Perks whose strength is a share of something: more than all of it means nothing.
bool IsSharePerk(PerkType type) {
    return type == PerkType::SoftHands || type == PerkType::Refund || type == PerkType::BuiltDifferent;
}
}  // namespace

const SkillTreeLayout::Node* SkillTreeLayout::Find(PerkType perk) const {
    // The result points into `nodes`, so adding or removing nodes can leave it dangling.
    for (const Node& n : nodes)
        if (n.perk == perk) return &n;
    return nullptr;
}

SkillTreeLayout SkillTreeLayout::Parse(const std::string& text, std::vector<std::string>& errors) {
    SkillTreeLayout layout;
    // With exceptions off, malformed JSON comes back as a discarded value, which the test below
    // turns into an error line and an empty layout.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array()) {
        errors.push_back("the skill tree layout is not an object with a \"nodes\" list");
        return layout;
    }
    for (const nlohmann::json& j : doc["nodes"]) {
        Node n;
        if (!j.is_object() || !j.contains("perk") || !j["perk"].is_string() ||
            !Helper::TryParseEnum(j["perk"].get<std::string>(), n.perk) || n.perk == PerkType::Null) {
            errors.push_back("a skill tree node without a known perk is left out");
            continue;
        }
        const std::string name = j["perk"].get<std::string>();
        if (layout.Find(n.perk)) {
            errors.push_back("the perk " + name + " has two skill tree nodes; the second is left out");
            continue;
        }
        if (j.contains("position") && j["position"].is_array() && j["position"].size() == 2 &&
            j["position"][0].is_number() && j["position"][1].is_number())
            n.position = {j["position"][0].get<float>(), j["position"][1].get<float>()};
        else
            errors.push_back("the skill tree node " + name + " has no position");
        if (j.contains("deathPrestigeNum")) {
            // A refused number leaves deathPrestigeNum at 0, which makes the node an ordinary one.
            if (j["deathPrestigeNum"].is_number_integer() && j["deathPrestigeNum"].get<int>() >= 0)
                n.deathPrestigeNum = j["deathPrestigeNum"].get<int>();
            else
                errors.push_back("the skill tree node " + name + " has a bad death number");
        }
        if (j.contains("unlockedAfter") && j["unlockedAfter"].is_array())
            for (const nlohmann::json& before : j["unlockedAfter"]) {
                PerkType type = PerkType::Null;
                if (before.is_string() && Helper::TryParseEnum(before.get<std::string>(), type))
                    n.unlockedAfter.push_back(type);
                else
                    errors.push_back("an unknown prerequisite of the skill tree node " + name +
                                     " is left out");
            }
        layout.nodes.push_back(std::move(n));
    }
    // Prerequisites must name nodes of this tree.
    for (Node& n : layout.nodes) {
        // This waits until the node list is complete, since a prerequisite may stand later in the
        // text than the node that names it. "Null" as a prerequisite falls out here too, because
        // no node carries it.
        std::vector<PerkType> kept;
        for (PerkType before : n.unlockedAfter) {
            if (layout.Find(before))
                kept.push_back(before);
            else
                errors.push_back("the skill tree node " + Helper::EnumToDisplayName(n.perk) + " waits for " +
                                 Helper::EnumToDisplayName(before) + ", which has no node");
        }
        n.unlockedAfter = std::move(kept);
    }
    return layout;
}

SkillTreeLayout SkillTreeLayout::Fallback() {
    SkillTreeLayout layout;
    int i = 0;
    for (const auto& entry : EnumNames<PerkType>::entries) {
        if (entry.value == PerkType::Null) continue;
        Node n;
        n.perk = entry.value;
        // Nine columns 140 units apart, rows going down: the first perk sits at (-560, 330), the
        // ninth at (560, 330) and the tenth at (-560, 190). Counting with `i` rather than the
        // table's index keeps Null from leaving a hole.
        n.position = {-560.0f + static_cast<float>(i % 9) * 140.0f,
                      330.0f - static_cast<float>(i / 9) * 140.0f};
        layout.nodes.push_back(n);
        ++i;
    }
    return layout;
}

std::vector<std::string> SkillTreeLayout::Check(const StaticData& data) const {
    std::vector<std::string> errors;
    std::set<std::string> onTree;
    for (const Node& n : nodes) {
        // The display name is the key shared with the perk table: it finds the row here, and the
        // loop over the table below looks its ids up in onTree.
        const std::string id = Helper::EnumToDisplayName(n.perk);
        onTree.insert(id);
        const PerkData* perk = data.perkData.Find(id);
        if (!perk) {
            errors.push_back("the skill tree node " + id + " has no row in the perk table");
            continue;
        }
        if (n.deathPrestigeNum > 0 && perk->count != 1)
            errors.push_back("the death node " + id + " must have count 1, not " +
                             std::to_string(perk->count));
        if (n.deathPrestigeNum > 0 && !n.unlockedAfter.empty())
            errors.push_back("the death node " + id + " has prerequisites, which it never waits for");
    }
    for (const auto& [id, perk] : data.perkData) {
        if (!onTree.count(id)) errors.push_back("the perk " + id + " has no skill tree node");
        if (perk.count < 1) errors.push_back("the perk " + id + " can never be bought (count below 1)");
        if (perk.type == PerkType::ToolBelt && perk.count > MAX_TOOL_BELT_COUNT)
            errors.push_back("\"Tool Belt\" has count " + std::to_string(perk.count) + ", more than the " +
                             std::to_string(MAX_TOOL_BELT_COUNT) + " coins");
        // A factor of 2 passes; 1.5 fails the floor test, 0 is below 1, and a percentage is
        // refused whatever its value.
        if (IsExperiencePerk(perk.type) &&
            (perk.IsPercentage() || perk.value < 1 || std::floor(perk.value) != perk.value))
            errors.push_back("the experience perk " + id + " must be a whole factor of at least 1");
        // The full purchase counts, not one step: a value of 25 with count 4 gives 100 and passes,
        // with count 5 it gives 125 and is reported.
        if (IsSharePerk(perk.type) && perk.value * static_cast<float>(perk.count) > 100.0f)
            errors.push_back("the share perk " + id + " reaches more than 100 %");
    }

    // No node may wait, through its prerequisites, for itself.
    std::map<PerkType, int> state;  // 1: on the walk, 2: done
    // Depth-first walk: meeting a perk still marked 1 means the path has run into itself. When a
    // circle is found the marks stay at 1, so a later walk that leads into that path is reported
    // as well, while perks already visited are not started from again.
    std::function<bool(PerkType)> cyclic = [&](PerkType perk) {
        int& st = state[perk];
        if (st == 1) return true;
        if (st == 2) return false;
        st = 1;
        if (const Node* n = Find(perk))
            for (PerkType before : n->unlockedAfter)
                if (cyclic(before)) return true;
        state[perk] = 2;
        return false;
    };
    for (const Node& n : nodes)
        if (!state.count(n.perk) && cyclic(n.perk))
            errors.push_back("the skill tree's prerequisites run in a circle through " +
                             Helper::EnumToDisplayName(n.perk));

    // Reachable from the roots (no prerequisites) and the death nodes, through bought prerequisites;
    // a node whose prerequisites form a cycle is never reached, so this also finds the cycles.
    std::set<PerkType> reached;
    bool grew = true;
    // Repeats until a pass adds nothing, because a node can be listed before its prerequisite.
    // With C after B after A, listed as C, B, A, the passes reach A, then B, then C, and a fourth
    // ends the loop.
    while (grew) {
        grew = false;
        for (const Node& n : nodes) {
            if (reached.count(n.perk)) continue;
            bool open = n.deathPrestigeNum > 0 || n.unlockedAfter.empty();
            // One reached prerequisite is enough to open a node; the others may stay out of reach.
            for (PerkType before : n.unlockedAfter) open = open || reached.count(before);
            if (open) {
                reached.insert(n.perk);
                grew = true;
            }
        }
    }
    for (const Node& n : nodes)
        if (!reached.count(n.perk))
            errors.push_back("the skill tree node " + Helper::EnumToDisplayName(n.perk) +
                             " can never be shown (a cycle, or cut off from every root)");
    return errors;
}
