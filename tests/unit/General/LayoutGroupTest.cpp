/*
 * Checks where LayoutGroup puts its children and which events make it do so. The first test runs a
 * table of settings through explicit AlignChildren calls; the next two leave that call out and
 * rely on the component being enabled, by activating its object and by loading a scene. Positions
 * are local to the group, and a marker position tells children that were left alone from those
 * that were placed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "General/Helper.h"
#include "General/LayoutGroup.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

using eng::GameObject;
using eng::Vec3;
using Mode = LayoutGroup::LayoutMode;

namespace {

// Differs from the positions the layouts produce here, so a child still at this spot was not
// moved.
const Vec3 UNTOUCHED{9, 9, 9};

struct LayoutCase {
    const char* name;
    Mode mode;
    float spacing;
    bool reverse;
    bool center;
    int columns;
    std::vector<bool> active;     // per child, in sibling order
    std::vector<Vec3> positions;  // per child; inactive children keep UNTOUCHED
};

}  // namespace

TEST(LayoutGroup, LaysOutActiveChildrenByMode) {
    // Centring shifts a line of n children back by (n - 1) * spacing / 2: three at spacing 1 start
    // at -1, two at -0.5. A grid centres on its full column count, so five children in two columns
    // make rows at y 1, 0 and -1, with the fifth at x -0.5 and not in the middle. Inactive
    // children take no slot. Reversing hands out slots from the last child: in the gap case child
    // 3 gets slot 0, child 2 slot 1 and child 0 slot 2, which is (0, -1).
    const std::vector<LayoutCase> cases = {
        {"row centred",
         Mode::Horizontal,
         1,
         false,
         true,
         2,
         {true, true, true},
         {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"row skips inactive",
         Mode::Horizontal,
         1,
         false,
         true,
         2,
         {true, false, true},
         {{-0.5f, 0, 0}, UNTOUCHED, {0.5f, 0, 0}}},
        {"row from origin", Mode::Horizontal, 1.5f, false, false, 2, {true, true}, {{0, 0, 0}, {1.5f, 0, 0}}},
        {"row reversed",
         Mode::Horizontal,
         1,
         true,
         false,
         2,
         {true, true, true},
         {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"column grows upwards",
         Mode::Vertical,
         2,
         false,
         false,
         2,
         {true, true, true},
         {{0, 0, 0}, {0, 2, 0}, {0, 4, 0}}},
        {"column centred", Mode::Vertical, 1, false, true, 2, {true, true}, {{0, -0.5f, 0}, {0, 0.5f, 0}}},
        {"grid of five centred",
         Mode::Grid,
         1,
         false,
         true,
         2,
         {true, true, true, true, true},
         {{-0.5f, 1, 0}, {0.5f, 1, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, -1, 0}}},
        {"grid short last row centres on full columns",
         Mode::Grid,
         1,
         false,
         true,
         2,
         {true, true, true},
         {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}}},
        {"grid rows run down",
         Mode::Grid,
         2,
         false,
         false,
         3,
         {true, true, true, true},
         {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, -2, 0}}},
        {"grid reversed with a gap",
         Mode::Grid,
         1,
         true,
         false,
         2,
         {true, false, true, true},
         {{0, -1, 0}, UNTOUCHED, {1, 0, 0}, {0, 0, 0}}},
        {"grid of zero columns is one column",
         Mode::Grid,
         1,
         false,
         false,
         0,
         {true, true, true},
         {{0, 0, 0}, {0, -1, 0}, {0, -2, 0}}},
        {"grid of negative columns is one column",
         Mode::Grid,
         1,
         false,
         true,
         -4,
         {true, true, true},
         {{0, 1, 0}, {0, 0, 0}, {0, -1, 0}}},
        {"nothing to lay out", Mode::Grid, 1, false, true, 2, {false}, {UNTOUCHED}},
    };
    for (const auto& c : cases) {
        eng::TestWorld w;
        w.EmptyScene();
        GameObject* root = GameObject::Create("group");
        std::vector<GameObject*> children;
        for (size_t i = 0; i < c.active.size(); ++i) {
            GameObject* child = GameObject::Create("child", root);
            child->transform().localPosition = UNTOUCHED;
            child->SetActive(c.active[i]);
            children.push_back(child);
        }
        auto* group = root->AddComponent<LayoutGroup>();  // enabling lays out with the defaults
        group->layoutMode = c.mode;
        group->spacing = c.spacing;
        group->reverseOrder = c.reverse;
        group->centerChildren = c.center;
        group->gridColumns = c.columns;
        // The fields must be set by now: this call works from them and replaces the layout made
        // with the defaults.
        group->AlignChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->transform().localPosition, c.positions[i]) << c.name << ", child " << i;
        }
        // The corrected column count is written back to the field, not just used for this layout.
        if (c.columns <= 0) {
            EXPECT_EQ(group->gridColumns, 1) << c.name;
        }
    }
}

TEST(LayoutGroup, EnablingLaysOutOnlyWithAlignInEditMode) {
    for (bool align : {true, false}) {
        eng::TestWorld w;
        w.EmptyScene();
        GameObject* root = GameObject::Create("group");
        // Inactive while it is set up, so AddComponent does not enable the component before its
        // fields and children are in place.
        root->SetActive(false);
        auto* group = root->AddComponent<LayoutGroup>();
        group->alignInEditMode = align;
        // Spacing and mode stay at their defaults, so the expected -0.5 and 0.5 also pin those to
        // 1 and horizontal.
        group->centerChildren = true;
        GameObject* a = GameObject::Create("a", root);
        GameObject* b = GameObject::Create("b", root);
        a->transform().localPosition = UNTOUCHED;
        b->transform().localPosition = UNTOUCHED;

        root->SetActive(true);
        if (align) {
            EXPECT_EQ(a->transform().localPosition, Vec3(-0.5f, 0, 0));
            EXPECT_EQ(b->transform().localPosition, Vec3(0.5f, 0, 0));
        } else {
            EXPECT_EQ(a->transform().localPosition, UNTOUCHED);
            EXPECT_EQ(b->transform().localPosition, UNTOUCHED);
        }
        // Frames never re-lay out: there is no edit mode in the game.
        b->transform().localPosition = UNTOUCHED;
        w.Step(3);
        EXPECT_EQ(b->transform().localPosition, UNTOUCHED);
    }
}

TEST(LayoutGroup, SceneLoadLaysOutChildrenBuiltWithIt) {
    eng::TestWorld w;
    GameObject* a = nullptr;
    GameObject* c = nullptr;
    // The builder sets the fields and adds the children after AddComponent, yet the result must
    // reflect them, so the layout has to run once the builder has finished. Child c is third: 2 *
    // 2 = 4. Centring is left at its default of off, otherwise a would be at -2.
    w.scenes().Register("Layout", [&](eng::Scene&) {
        GameObject* root = GameObject::Create("group");
        auto* group = root->AddComponent<LayoutGroup>();
        group->spacing = 2;
        group->layoutMode = Mode::Vertical;
        a = GameObject::Create("a", root);
        GameObject::Create("b", root);
        c = GameObject::Create("c", root);
    });
    w.LoadScene("Layout");
    EXPECT_EQ(a->transform().localPosition, Vec3(0, 0, 0));
    EXPECT_EQ(c->transform().localPosition, Vec3(0, 4, 0));
}

TEST(LayoutGroup, ModesHaveNamesForLayoutFiles) {
    // Parsing has to ignore case, as the enumerator is spelled Grid.
    EXPECT_EQ(Helper::ParseEnum<Mode>("grid"), Mode::Grid);
    EXPECT_EQ(Helper::EnumToDisplayName(Mode::Vertical), "Vertical");
}
