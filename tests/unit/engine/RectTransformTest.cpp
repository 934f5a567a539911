/*
 * Checks where UI rectangles land on a 1920 x 1080 canvas and how that canvas maps to the screen.
 * The tests build small hierarchies with the kit's MakeCanvas and MakeRect, set anchors, pivots,
 * rotation or scale, and compare the resulting rectangles and points with values worked out by
 * hand. Most queries are made straight after the fields are set, without stepping a frame. Canvas
 * y grows upward while screen y grows downward, which matters when reading the expected numbers.
 */
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/ui/CanvasScaler.h"

using namespace eng;
using namespace uitest;

namespace {

// A failure is reported at a line in this helper, so the text passed in is what tells which case
// or point was wrong.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

// The size is the anchor span times the parent's size, plus sizeDelta. The pivot sits at its
// fraction of the anchor span, plus pos, and the corner is the pivot less pivot * size. For the
// last row the size is (400 - 100, 200 + 0) = (300, 200), the pivot is (760 + 5, 640 - 5) = (765,
// 635), and the corner is (765, 635 - 200) = (765, 435).
TEST(RectTransformTest, AnchorMathTable) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    // A 400 x 200 parent whose bottom left is at canvas (760, 440).
    RectTransform* parent = MakeRect("Parent", canvas, {0, 0}, {400, 200});
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Rect expected;  // canvas-space rectangle
    } cases[] = {
        {"centred point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {920, 535, 100, 50}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {1100, 600, 50, 30}},
        {"stretch with inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {770, 460, 380, 160}},
        {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 40}, {760, 445, 400, 40}},
        {"stretch, pivot off centre", {0, 0}, {1, 1}, {0, 1}, {5, -5}, {-100, 0}, {765, 435, 300, 200}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect(c.what, parent->gameObject(), c.pos, c.sizeDelta);
        // MakeRect takes only position and size, so anchors and pivot are set afterwards.
        // WorldRect has to work from the current fields, as no layout pass runs in between.
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        Rect r = rt->WorldRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.what;
        EXPECT_NEAR(r.h, c.expected.h, 1e-3) << c.what;
        // Moving the pivot to a canvas point and back is exact.
        Vec2 p = rt->position();
        rt->SetPosition(p + Vec2{7, -3});
        // The parent is neither turned nor scaled, so a canvas offset goes into anchoredPosition
        // unchanged: in the first row (10, 20) becomes (17, 17).
        ExpectNear(rt->anchoredPosition, c.pos + Vec2{7, -3}, c.what);
    }
}

TEST(RectTransformTest, WorldCornersFollowRotationAndScale) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Parent", canvas, {0, 0}, {400, 200});
    parent->gameObject()->transform().localRotation = 90;
    parent->gameObject()->transform().localScale = {2, 2};
    RectTransform* child = MakeRect("Child", parent->gameObject(), {50, 0}, {20, 10});
    Vec2 c[4];
    child->GetWorldCorners(c);
    // Child centre: 50 right of the parent's centre, turned 90° and doubled: 100 up.
    ExpectNear(child->position(), {960, 640}, "centre");
    ExpectNear(c[0], {970, 620}, "bottom left");  // (40,-5) in the parent, turned: (5,40), doubled
    // Corners keep their names from the child's own frame, so its top right ends up on the left:
    // (60, 5) turned is (-5, 60), doubled (-10, 120), added to (960, 540).
    ExpectNear(c[2], {950, 660}, "top right");
    // The turned child covers x 950 to 970 and y 620 to 660. Had the rotation been ignored for its
    // own box, it would cover x 940 to 980 and y 630 to 650, and both of these answers would flip.
    EXPECT_TRUE(child->ContainsCanvasPoint({960, 655}));
    EXPECT_FALSE(child->ContainsCanvasPoint({975, 640}));
    // The layout pass keeps the Transforms in step, so world queries on them agree.
    Canvas::UpdateAllLayouts();
    EXPECT_NEAR(child->gameObject()->transform().position().x, 960, 1e-3);
    EXPECT_NEAR(child->gameObject()->transform().position().y, 640, 1e-3);
}

TEST(CanvasScalerTest, MatchWidthOrHeightAndScreenMapping) {
    // The width ratio counts at match 0 and the height ratio at match 1: 2560 / 1920 = 4/3 and
    // 1080 / 1080 = 1. Halfway is their geometric mean, sqrt(4/3 * 1), not the average. An empty
    // screen gives 1 instead of a zero scale.
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    } cases[] = {
        {{1280, 720}, 0, 2.0f / 3},
        {{1280, 720}, 1, 2.0f / 3},
        {{2560, 1080}, 0, 4.0f / 3},
        {{2560, 1080}, 1, 1.0f},
        {{2560, 1080}, 0.5f, std::sqrt(4.0f / 3)},
        {{0, 0}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        // No game object or canvas is needed here: the factor comes from the scaler's own settings
        // and the screen size passed in.
        CanvasScaler s;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFactorFor(c.screen), c.expected, 1e-4) << c.screen.x << "x" << c.screen.y;
    }
    TestWorld w(TestWorld::Options{1, 1.0f / 60, {1280, 720}});
    w.EmptyScene();
    GameObject* g = MakeCanvas();
    Canvas* canvas = g->GetComponent<Canvas>();
    EXPECT_NEAR(canvas->CanvasSize().x, 1920, 1e-2);
    EXPECT_NEAR(canvas->CanvasSize().y, 1080, 1e-2);
    // The middle of the screen's top edge: x is 640 / (2/3) = 960, and y is flipped, (720 - 0) /
    // (2/3) = 1080, the top of the canvas.
    Vec2 p = canvas->ScreenToCanvas({640, 0});
    EXPECT_NEAR(p.x, 960, 1e-2);
    EXPECT_NEAR(p.y, 1080, 1e-2);
    Vec2 back = canvas->CanvasToScreen(p);
    EXPECT_NEAR(back.x, 640, 1e-2);
    EXPECT_NEAR(back.y, 0, 1e-2);
}

}  // namespace

namespace {

TEST(CanvasTest, NestedCanvasSharesTheScaleAndDrawsAtItsOwnOrder) {
    TestWorld w(TestWorld::Options{1, 1.0f / 60, {1280, 720}});
    w.EmptyScene();
    GameObject* root = MakeCanvas("Root");
    RectTransform* holder = MakeRect("Holder", root, {100, 0}, {200, 200});
    auto* nested = holder->gameObject()->AddComponent<Canvas>();
    nested->sortingOrder = 5;
    EXPECT_TRUE(nested->IsNested());
    EXPECT_NEAR(nested->ScaleFactor(), 2.0f / 3, 1e-5);
    // The nested canvas answers in the root's coordinates, not relative to its holder, so the
    // screen's centre is still x = 960.
    Vec2 c = nested->ScreenToCanvas({640, 360});
    EXPECT_NEAR(c.x, 960, 1e-2);
    // The holder's centre is 100 canvas units right of the middle, which is 100 * 2/3, about 67
    // screen pixels.
    EXPECT_TRUE(holder->ContainsScreenPoint({640 + 100 * 2.0f / 3, 360}));
    auto* inner =
        MakeRect("Inner", holder->gameObject(), {0, 0}, {10, 10})->gameObject()->AddComponent<Graphic>();
    // The root does not draw the nested canvas's graphics; the nested one does, later.
    EXPECT_TRUE(root->GetComponent<Canvas>()->CollectGraphics().empty());
    ASSERT_EQ(nested->CollectGraphics().size(), 1u);
    EXPECT_EQ(nested->CollectGraphics()[0], inner);
    auto sorted = Canvas::AllSorted();
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[1], nested);
}

}  // namespace
