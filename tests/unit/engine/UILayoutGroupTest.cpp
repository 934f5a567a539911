/*
 * Checks where the vertical, horizontal and grid layout groups place their children, and how a
 * fitter resizes the group. Each test adds a layout to the fixture's 400x300 group, gives it
 * children and calls UpdateAllLayouts, which must run again after a setting changes before
 * positions are read. Results are compared as rectangles measured from the group's top left
 * corner.
 */
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace eng;
using namespace uitest;

namespace {

// Rectangles relative to the group's top left, y down, so the tables read like the screen.
Rect FromTopLeft(RectTransform* group, RectTransform* child) {
    // World rectangles have y up and start at the bottom, so the tops are compared. A group from
    // 390 to 690 and a child from 645 to 685 give 690 - 685 = 5.
    Rect g = group->WorldRect(), c = child->WorldRect();
    return {c.x - g.x, (g.y + g.h) - (c.y + c.h), c.w, c.h};
}

void ExpectRect(Rect a, Rect b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.w, b.w, 1e-3) << what;
    EXPECT_NEAR(a.h, b.h, 1e-3) << what;
}

struct LayoutFixture : ::testing::Test {
    TestWorld w;
    GameObject* canvas = nullptr;
    RectTransform* group = nullptr;
    void SetUp() override {
        w.EmptyScene();
        canvas = MakeCanvas();
        group = MakeRect("Group", canvas, {0, 0}, {400, 300});
    }
    RectTransform* Child(const std::string& name, Vec2 size) {
        return MakeRect(name, group->gameObject(), {0, 0}, size);
    }
};

TEST_F(LayoutFixture, VerticalWithPaddingSpacingAlignmentAndSkippedChildren) {
    auto* v = group->gameObject()->AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom: the inner width is 400 - 10 - 20 = 370.
    v->padding = {10, 20, 5, 0};
    v->spacing = 8;
    v->childAlignment = TextAnchor::UpperCenter;
    RectTransform* a = Child("A", {100, 40});
    RectTransform* hidden = Child("Hidden", {100, 40});
    hidden->gameObject()->SetActive(false);
    RectTransform* ignored = Child("Ignored", {10, 10});
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    RectTransform* b = Child("B", {200, 60});
    Canvas::UpdateAllLayouts();
    // Inner width 370 from x 10: A centred at 10 + (370 - 100) / 2.
    ExpectRect(FromTopLeft(group, a), {145, 5, 100, 40}, "A");
    // B starts at 5 + 40 + 8 = 53, so the hidden and ignored children take neither height nor
    // spacing.
    ExpectRect(FromTopLeft(group, b), {95, 53, 200, 60}, "B");
    // The widest child plus side padding is 200 + 30; the heights are 5 + 40 + 8 + 60.
    EXPECT_EQ(v->PreferredSize(), (Vec2{230, 113}));
    // Control sizes: children stretched across, flexible ones share the leftover height.
    v->childAlignment = TextAnchor::UpperLeft;
    v->childControlWidth = v->childControlHeight = true;
    v->childForceExpandWidth = true;
    b->gameObject()->AddComponent<LayoutElement>()->flexibleHeight = 1;
    Canvas::UpdateAllLayouts();
    ExpectRect(FromTopLeft(group, a), {10, 5, 370, 40}, "A controlled");
    // A has no flexible height and stays at 40, so B gets its own 60 plus the 187 left over.
    ExpectRect(FromTopLeft(group, b), {10, 53, 370, 300 - 53}, "B takes the rest");
}

TEST_F(LayoutFixture, HorizontalReversedAndCentred) {
    auto* h = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childAlignment = TextAnchor::MiddleCenter;
    h->reverseArrangement = true;
    RectTransform* a = Child("A", {50, 20});
    RectTransform* b = Child("B", {70, 40});
    Canvas::UpdateAllLayouts();
    // 130 wide in 400: starts at 135; reversed, B comes first.
    ExpectRect(FromTopLeft(group, b), {135, 130, 70, 40}, "B");
    // A follows B at 135 + 70 + 10. Each child is centred on its own height: (300 - 20) / 2 = 140
    // here, 130 for B.
    ExpectRect(FromTopLeft(group, a), {215, 140, 50, 20}, "A");
}

TEST_F(LayoutFixture, GridFillsRowsAndTheFitterGrowsTheContent) {
    auto* g = group->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    g->padding = {5, 5, 5, 5};
    std::vector<RectTransform*> cells;
    // The children are 1x1 on purpose: the grid has to give them its cell size.
    for (int i = 0; i < 7; ++i) cells.push_back(Child("Cell" + std::to_string(i), {1, 1}));
    Canvas::UpdateAllLayouts();
    // Flexible: (400 - 10 + 10) / 110 = 3 columns.
    int cols, rows;
    g->GridShape(7, cols, rows);
    // One spacing is added back because the last column has no gap after it. 400 / 110 rounds down
    // to 3, and 7 cells then need 3 rows.
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 3);
    ExpectRect(FromTopLeft(group, cells[0]), {5, 5, 100, 50}, "first");
    ExpectRect(FromTopLeft(group, cells[4]), {115, 60, 100, 50}, "second row");
    ExpectRect(FromTopLeft(group, cells[6]), {5, 115, 100, 50}, "last");
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    // The fitter makes the group as tall as its rows, growing down from its top pivot.
    group->pivot = {0.5f, 1};
    auto* fit = group->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::UpdateAllLayouts();
    // Two columns put 7 cells in 4 rows, with 3 gaps between them and padding at both ends.
    EXPECT_NEAR(group->size().y, 5 + 4 * 50 + 3 * 5 + 5, 1e-3);
    // The starting corner mirrors the columns inside the block of cells, which stays at the left
    // padding: the first cell is at 5 + 110 = 115, not against the group's right edge.
    ExpectRect(FromTopLeft(group, cells[0]), {115, 5, 100, 50}, "upper right start");
    ExpectRect(FromTopLeft(group, cells[1]), {5, 5, 100, 50}, "then leftwards");
    // Empty groups are fine.
    for (auto* c : cells) c->gameObject()->SetActive(false);
    Canvas::UpdateAllLayouts();
    // With no active cells just the top and bottom padding remains, 5 + 5, with no negative
    // spacing.
    EXPECT_NEAR(group->size().y, 10, 1e-3);
}

}  // namespace
