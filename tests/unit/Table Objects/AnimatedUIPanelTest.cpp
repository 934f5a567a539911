/*
 * Exercises AnimatedUIPanel, which brings a panel in and out together with a dimming backdrop,
 * either by scaling it or, when an outside anchor is wired, by sliding it. Build creates the
 * objects and wires them to the controller, so it has to run before a test touches the fixture's
 * pointers, which are null until then. Tests then call Show or Hide and step simulated time,
 * reading scale, position, alpha and active state at chosen moments. Checks placed right after a
 * call, with no step between, pin down what the call does by itself.
 */
#include <gtest/gtest.h>

#include "Table Objects/Subscription Bot/AnimatedUIPanel.h"
#include "unit/UI/UIKitFixture.h"

using namespace eng;

namespace {

struct AnimatedUIPanelTest : UIKitFixture {
    GameObject* panel = nullptr;
    Image* backdrop = nullptr;
    AnimatedUIPanel* animated = nullptr;

    // A panel authored at scale 0.9 and x 100 with a backdrop at 0.7; with `slide`, an anchor 2000
    // units to the right.
    void Build(bool slide) {
        backdrop = Box("Backdrop", {}, {1920, 1080});
        backdrop->color = Color(0, 0, 0, 0.7f);
        auto* rt = Rect("Panel", {100, 0}, {600, 400});
        panel = rt->gameObject();
        panel->transform().localScale = {0.9f, 0.9f};
        // The panel starts off, so a later active state can only come from Show.
        panel->SetActive(false);
        animated = GameObject::Create("Controller", canvas)->AddComponent<AnimatedUIPanel>();
        animated->panel = panel;
        animated->panelTransform = rt;
        animated->blackBG = backdrop;
        if (slide) animated->outsideScreenPos = Rect("Outside", {2100, 0}, {10, 10});
    }
    RectTransform* PanelRect() { return RectTransform::Of(panel); }
};

TEST_F(AnimatedUIPanelTest, FirstFrameHidesTheBackdropAndShowScalesUpToTheAuthoredScale) {
    Build(false);
    // One frame alone must take the backdrop from its authored 0.7 to 0, while its object stays
    // active.
    w.Step();
    EXPECT_FLOAT_EQ(backdrop->color.a, 0);
    EXPECT_TRUE(backdrop->gameObject()->activeSelf());
    EXPECT_FALSE(backdrop->raycastTarget) << "the backdrop only dims, it does not catch the pointer";

    animated->Show();
    EXPECT_TRUE(animated->IsShown);
    EXPECT_TRUE(panel->activeSelf());
    // Read before any step: Show itself has to drop the scale from 0.9 to 0, or the panel would
    // flash at full size.
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0);
    w.StepSeconds(0.2f);
    EXPECT_GT(backdrop->color.a, 0);
    // 0.2 + 0.3 gives 0.5 s since Show, by which time scale and alpha must sit exactly on the
    // authored values.
    w.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.9f);
    EXPECT_FLOAT_EQ(backdrop->color.a, 0.7f);

    animated->Hide(false);
    EXPECT_FALSE(animated->IsShown);
    w.StepSeconds(0.2f);
    EXPECT_TRUE(panel->activeSelf()) << "still scaling out";
    w.StepSeconds(0.3f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(backdrop->color.a, 0);
}

TEST_F(AnimatedUIPanelTest, ShowBeforeTheFirstFrameStillUsesTheAuthoredValues) {
    Build(false);
    // No frame has run yet, so the 0.9 and 0.7 must be read before Show overwrites them with its
    // starting values.
    animated->Show();
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.9f);
    EXPECT_FLOAT_EQ(backdrop->color.a, 0.7f);
}

// Instant hides in the middle of a show, for both kinds of panel: off at once, transparent at once,
// and nothing still running brings them back.
TEST_F(AnimatedUIPanelTest, InstantHideDuringAShowStopsEverything) {
    for (bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "slide" : "scale");
        // The second pass builds a fresh set of objects and points the members at them; those of
        // the first pass stay on the canvas.
        Build(slide);
        w.Step();
        animated->Show();
        w.StepSeconds(0.1f);
        animated->Hide(true);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FLOAT_EQ(backdrop->color.a, 0);
        // A full second outlasts the 0.5 s show, so a tween that survived the hide would have had
        // time to bring the panel or backdrop back.
        w.StepSeconds(1);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FLOAT_EQ(backdrop->color.a, 0) << "the backdrop fade was killed";
        EXPECT_FALSE(Tweens::IsTweening(&panel->transform()));

        // A show after it runs from the start and lands exactly.
        animated->Show();
        w.StepSeconds(0.5f);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.9f);
        EXPECT_FLOAT_EQ(PanelRect()->anchoredPosition.x, 100);
        EXPECT_FLOAT_EQ(backdrop->color.a, 0.7f);
    }
}

TEST_F(AnimatedUIPanelTest, ShowDuringAHideKeepsThePanelOn) {
    for (bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "slide" : "scale");
        Build(slide);
        w.Step();
        animated->Show();
        w.StepSeconds(0.5f);
        animated->Hide(false);
        w.StepSeconds(0.2f);
        animated->Show();
        // The hide was 0.2 s in when Show interrupted it. One second more goes well past its 0.5 s
        // end, where a leftover completion would switch the panel off.
        w.StepSeconds(1);
        EXPECT_TRUE(panel->activeSelf()) << "the hide's end must not switch the re-shown panel off";
        EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.9f);
        EXPECT_FLOAT_EQ(PanelRect()->anchoredPosition.x, 100);
        EXPECT_FLOAT_EQ(backdrop->color.a, 0.7f);
    }
}

TEST_F(AnimatedUIPanelTest, SlidingPanelMovesBetweenTheAnchorAndItsPlaceWithoutScaling) {
    Build(true);
    w.Step();
    animated->Show();
    EXPECT_FLOAT_EQ(PanelRect()->anchoredPosition.x, 2100);
    w.StepSeconds(0.1f);
    float x = PanelRect()->anchoredPosition.x;
    EXPECT_LT(x, 2100);
    EXPECT_GT(x, 100);
    w.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(PanelRect()->anchoredPosition.x, 100);
    // Sliding leaves the authored scale alone, so it reads 0.9 here and not 1.
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.9f);

    animated->Hide(false);
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(PanelRect()->anchoredPosition.x, 2100);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AnimatedUIPanelTest, PanelWithoutBackdropOrRectangleStillShowsAndHides) {
    auto* bare = Rect("Bare")->gameObject();
    bare->SetActive(false);
    auto* p = GameObject::Create("Controller", canvas)->AddComponent<AnimatedUIPanel>();
    // Only the panel is wired; blackBG and panelTransform stay unset, and Show and Hide have to
    // cope with that. The scale was never authored here, so the show ends at 1.
    p->panel = bare;
    w.Step();
    p->Show();
    w.StepSeconds(0.5f);
    EXPECT_TRUE(bare->activeSelf());
    EXPECT_FLOAT_EQ(bare->transform().localScale.x, 1);
    p->Hide(true);
    EXPECT_FALSE(bare->activeSelf());
}

}  // namespace
