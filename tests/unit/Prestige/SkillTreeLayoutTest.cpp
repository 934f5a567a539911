// The skill tree's layout file and the rules the shipped tree keeps, on small hand-made trees.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/StaticData.h"
#include "Prestige/SkillTreeLayout.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

namespace {

// True when at least one message contains the part as a substring, so the tests pin the key words
// and not the full wording. An empty list gives false.
bool Mentions(const std::vector<std::string>& errors, const std::string& part) {
    for (const std::string& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

TEST(SkillTreeLayout, ADamagedLayoutKeepsItsGoodNodesAndSaysWhatWasLeftOut) {
    std::vector<std::string> errors;
    SkillTreeLayout layout = SkillTreeLayout::Parse(R"({"nodes": [
        {"perk": "MuscleMemory", "position": [0, 0]},
        {"perk": "Allowance", "position": [140, 0], "unlockedAfter": ["MuscleMemory", "Nonsense", "StarterKit"]},
        {"perk": "NoSuchPerk", "position": [0, 0]},
        {"perk": "Allowance", "position": [280, 0]},
        {"perk": "StarterKit", "deathPrestigeNum": -2}
    ]})",
                                                    errors);
    // Five entries leave three nodes: the unknown perk and the second Allowance are dropped. This
    // has to be an ASSERT, because the checks below index up to nodes[2].
    ASSERT_EQ(layout.nodes.size(), 3u);
    // Only the unknown name is removed from the prerequisites. StarterKit stays although its own
    // entry comes later in the list.
    EXPECT_EQ(layout.nodes[1].unlockedAfter,
              (std::vector<PerkType>{PerkType::MuscleMemory, PerkType::StarterKit}));
    // x is 140 and not 280, so of two entries for one perk the first is kept.
    EXPECT_EQ(layout.nodes[1].position, (eng::Vec2{140, 0}));
    // A negative death number does not cost the node its place: -2 is read as 0.
    EXPECT_EQ(layout.nodes[2].deathPrestigeNum, 0);
    EXPECT_TRUE(Mentions(errors, "without a known perk"));
    EXPECT_TRUE(Mentions(errors, "two skill tree nodes"));
    EXPECT_TRUE(Mentions(errors, "unknown prerequisite"));
    EXPECT_TRUE(Mentions(errors, "bad death number"));
    EXPECT_TRUE(Mentions(errors, "StarterKit has no position") || Mentions(errors, "no position"));

    // Cleared so that the count of 1 below belongs to the second parse alone, whose root is valid
    // JSON but an array.
    errors.clear();
    EXPECT_TRUE(SkillTreeLayout::Parse("[1, 2]", errors).nodes.empty());
    EXPECT_EQ(errors.size(), 1u);
    // The grid that stands in for a missing layout has every perk, each on its own place.
    EXPECT_EQ(SkillTreeLayout::Fallback().nodes.size(), 41u);
}

TEST(SkillTreeLayout, TheContentRulesFindEachBrokenTree) {
    eng::TestWorld w;
    w.EmptyScene();
    auto* data =
        eng::GameObject::Create("Static Data")->AddComponent<StaticData>(std::string("/nonexistent"));
    auto perk = [&](const std::string& id, PerkType type, const std::string& description, int count,
                    float value) {
        // Rows are keyed by id, so a case calls this again with an id from reset() to change just
        // that row.
        data->perkData.Set(id, PerkData(id, type, description, 1, 1, count, value));
    };
    // The valid rows sit close to the limits: Soft Hands gives 4 * 25 = 100 percent, so the case
    // with count 5 reaches 125 and must be reported.
    auto reset = [&] {
        data->perkData.clear();
        perk("Muscle Memory", PerkType::MuscleMemory, "+{x}%", 10, 5);
        perk("Starter Kit", PerkType::StarterKit, "bot", 1, 1);
        perk("Honest Work", PerkType::HonestWork, "x{x}", 3, 2);
        perk("Soft Hands", PerkType::SoftHands, "{x}%", 4, 25);
        perk("Tool Belt", PerkType::ToolBelt, "{y}", 5, 1);
    };
    auto node = [](PerkType p, std::vector<PerkType> after = {}, int death = 0) {
        SkillTreeLayout::Node n;
        n.perk = p;
        n.unlockedAfter = std::move(after);
        n.deathPrestigeNum = death;
        return n;
    };
    auto good = [&] {
        SkillTreeLayout t;
        // The order matters, since cases reach nodes by index: 2 is HonestWork, 3 is SoftHands.
        // ToolBelt is last and no other node needs it, so pop_back() leaves no dangling
        // prerequisite.
        t.nodes = {node(PerkType::MuscleMemory), node(PerkType::StarterKit, {}, 1),
                   node(PerkType::HonestWork, {PerkType::MuscleMemory}),
                   node(PerkType::SoftHands, {PerkType::HonestWork, PerkType::StarterKit}),
                   node(PerkType::ToolBelt, {PerkType::SoftHands})};
        return t;
    };
    reset();
    // The unbroken tree must pass first, otherwise a fault found below could come from the base
    // data and not from the case.
    EXPECT_TRUE(good().Check(*data).empty());

    struct Case {
        const char* name;
        // Gets the tree to change. Cases that break a perk row ignore it and work on the captured
        // table.
        std::function<void(SkillTreeLayout&)> breakIt;
        const char* fault;
    };
    const std::vector<Case> cases{
        {"death node of count 2",
         [&](SkillTreeLayout&) { perk("Starter Kit", PerkType::StarterKit, "bot", 2, 1); },
         "must have count 1"},
        {"tool belt past the coins",
         [&](SkillTreeLayout&) { perk("Tool Belt", PerkType::ToolBelt, "{y}", 10, 1); }, "Tool Belt"},
        {"experience factor not whole",
         [&](SkillTreeLayout&) { perk("Honest Work", PerkType::HonestWork, "x{x}", 3, 1.5f); },
         "whole factor"},
        {"experience as a percentage",
         [&](SkillTreeLayout&) { perk("Honest Work", PerkType::HonestWork, "+{x}%", 3, 2); }, "whole factor"},
        {"share past all", [&](SkillTreeLayout&) { perk("Soft Hands", PerkType::SoftHands, "{x}%", 5, 25); },
         "more than 100"},
        {"a perk off the tree", [](SkillTreeLayout& t) { t.nodes.pop_back(); }, "has no skill tree node"},
        {"a node without a row", [&](SkillTreeLayout&) { data->perkData.Remove("Tool Belt"); }, "no row"},
        {"a cycle", [](SkillTreeLayout& t) { t.nodes[2].unlockedAfter.push_back(PerkType::SoftHands); },
         "circle"},
        {"cut off",
         [](SkillTreeLayout& t) {
             // HonestWork now waits for ToolBelt, ToolBelt for SoftHands and SoftHands for
             // HonestWork, with no link left to a node without prerequisites.
             t.nodes[2].unlockedAfter = {PerkType::ToolBelt};
             t.nodes[3].unlockedAfter = {PerkType::HonestWork};
         },
         "never be shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows and tree are both rebuilt before each case, so one case's damage cannot reach the
        // next.
        reset();
        SkillTreeLayout t = good();
        c.breakIt(t);
        EXPECT_TRUE(Mentions(t.Check(*data), c.fault));
    }
}

}  // namespace
