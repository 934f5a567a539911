// The credits panels: opening hides what they cover, Escape and the back button close only the main
// menu's credits, and the auto-scroller's end, hand-over to the player and content that fits.
#include <gtest/gtest.h>

#include "../UIKitFixture.h"
#include "UI/Credits/AutoScrolling.h"
#include "UI/Credits/CreditsMenu.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace {

// Builds bare credits panels and auto-scrolling views by hand, so the tests depend on the
// components and not on the real credits layout.
struct Credits : UIKitFixture {
    struct Panel {
        CreditsMenu* menu;
        eng::GameObject* panel;
        eng::GameObject* covered;
        eng::Button* back;
    };
    Panel Make(const std::string& name, bool final) {
        eng::GameObject* covered = Rect(name + " Buttons")->gameObject();
        eng::GameObject* panel = Rect(name + " Panel", {}, {1920, 1080})->gameObject();
        eng::Button* back =
            Box(name + " Back", {}, {100, 100}, panel)->gameObject()->AddComponent<eng::Button>();
        // The menu sits on an object of its own, so hiding the panel does not switch off the
        // component that has to show it again.
        auto* menu = Rect(name)->gameObject()->AddComponent<CreditsMenu>();
        menu->objectsToDisable = {covered};
        menu->creditsPanel = panel;
        menu->finalCredits = final;
        menu->backButton = back;
        return {menu, panel, covered, back};
    }

    eng::ScrollRect* scroll = nullptr;
    AutoScrolling* roll = nullptr;
    // Counts finish reports from every roll a test makes; a test with several rolls resets it
    // itself.
    int ends = 0;
    // A 400 high view over content `contentHeight` high, scrolled by an AutoScrolling.
    void MakeRoll(float contentHeight, bool final) {
        eng::RectTransform* view = Rect("Roll View", {}, {800, 400});
        // Kept inactive while it is wired up, so the components first become active with their
        // content, speed and callback in place.
        view->gameObject()->SetActive(false);
        scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
        eng::RectTransform* content = Rect("Content", {}, {0, contentHeight}, view->gameObject());
        // Anchored and pivoted at the top edge, the content hangs down from the view's top and
        // takes its width from the view, hence the zero width above.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        scroll->content = content;
        roll = view->gameObject()->AddComponent<AutoScrolling>();
        roll->scrollSpeed = 100;
        roll->accelerationTime = 1000;  // at full speed at once
        roll->finalCutscene = final;
        roll->OnFinishedScrolling = [this] { ++ends; };
        view->gameObject()->SetActive(true);
        w.Step();
    }
};

TEST_F(Credits, EscapeAndTheBackButtonCloseOnlyTheMainMenusCredits) {
    Panel menu = Make("Main Menu Credits", false);
    Panel final = Make("Final Credits", true);
    // The panels were created active; the first frame is what hides them.
    w.Step();
    EXPECT_FALSE(menu.panel->activeSelf());
    EXPECT_FALSE(final.panel->activeSelf());

    menu.menu->ShowCreditsPanel();
    final.menu->ShowCreditsPanel();
    EXPECT_TRUE(menu.panel->activeSelf());
    EXPECT_FALSE(menu.covered->activeSelf());
    // Both panels are open at this point, so one key press has to tell them apart.
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(menu.panel->activeSelf());
    EXPECT_TRUE(menu.covered->activeSelf());
    EXPECT_TRUE(final.panel->activeSelf());
    EXPECT_FALSE(final.covered->activeSelf());
    // Nothing closes the final credits half way, the back button's binding included.
    final.menu->CloseCreditsPanel();
    final.back->onClick.Invoke();
    EXPECT_TRUE(final.panel->activeSelf());

    // Opened a second time to close it by the other route, which also shows that Escape left the
    // menu usable.
    menu.menu->ShowCreditsPanel();
    menu.back->onClick.Invoke();
    EXPECT_FALSE(menu.panel->activeSelf());
    EXPECT_TRUE(menu.covered->activeSelf());
}

TEST_F(Credits, TheAutoScrollerReportsItsEndOnce) {
    MakeRoll(1400, false);  // 1000 px at 100 px/s
    // The position runs from 1 at the top to 0 at the bottom: 500 of 1000 px after five seconds is
    // 0.5.
    w.StepSeconds(5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 0.02f);
    EXPECT_EQ(ends, 0);
    // Eleven seconds in all, one past the end of the ten-second roll.
    w.StepSeconds(6);
    EXPECT_EQ(ends, 1);
    w.StepSeconds(3);
    EXPECT_EQ(ends, 1);
}

TEST_F(Credits, TheAutoScrollerHandsOverToADragAndTakesBackAfterItsDelay) {
    MakeRoll(1400, false);
    w.StepSeconds(2);
    roll->StopScrolling();  // drag begins
    const float held = scroll->verticalNormalizedPosition();
    // A stop alone starts no countdown, so waiting does not bring the roll back.
    w.StepSeconds(3);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), held);
    roll->SetTimeToBeginAutoScrolling();  // drag ends
    // Stops 0.1 s short of the delay, where the roll must still stand; the next second crosses it
    // and leaves about 0.9 s of movement.
    w.StepSeconds(roll->timeBeforeGoingToAutoScrolling - 0.1f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), held);
    w.StepSeconds(1);
    EXPECT_LT(scroll->verticalNormalizedPosition(), held);
    // A drag that begins before the delay is up keeps the roll stopped.
    roll->StopScrolling();
    roll->SetTimeToBeginAutoScrolling();
    // The second stop has to cancel the countdown begun just above, or the roll would move during
    // the wait below.
    roll->StopScrolling();
    const float again = scroll->verticalNormalizedPosition();
    w.StepSeconds(roll->timeBeforeGoingToAutoScrolling + 1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), again);
}

TEST_F(Credits, ContentThatFitsStaysStillAndAFinalRollOfItEndsOnce) {
    for (bool final : {false, true}) {
        SCOPED_TRACE(final);
        ends = 0;
        // Content as high as the view leaves 400 - 400 = 0 px to scroll. Only a final roll reports
        // an end then, since something waits for it. The first round's view stays in the scene, so
        // it must also stay silent during the second.
        MakeRoll(400, final);
        w.StepSeconds(2);
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
        EXPECT_EQ(ends, final ? 1 : 0);
    }
}

}  // namespace
