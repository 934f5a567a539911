/*
 * Checks a button that acts only after being held down for a set time, and the bar that shows the
 * progress. The fixture wires button, bar, looping sound and action counter together, then presses
 * and releases with a simulated pointer. Held time fills the bar; reaching the duration fires the
 * action and resets the hold, while a release, a disabled button or a hidden object cancels it.
 * The last tests check the bar's fill calculation and redrawing by themselves.
 */
#include <gtest/gtest.h>

#include "UI/ButtonProgressBar.h"
#include "UI/ProgressBar.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "unit/UI/UIKitFixture.h"

using namespace eng;

namespace {

struct HoldButtonTest : UIKitFixture {
    ButtonProgressBar* hold = nullptr;
    ProgressBar* bar = nullptr;
    Image* mask = nullptr;
    Button* button = nullptr;
    AudioSource* holdSound = nullptr;
    int fired = 0;
    // Held by the fixture so that the subscription lasts through the test.
    Subscription sub;

    void SetUp() override {
        UIKitFixture::SetUp();
        AddAudio({"done"});
        auto* face = Box("Hold", {}, {300, 100});
        button = face->gameObject()->AddComponent<Button>();
        mask = Box("Mask", {}, {280, 20}, face->gameObject());
        mask->type = Image::Type::Filled;
        // The mask lies over the button's face, so it must not catch the presses meant for the
        // button.
        mask->raycastTarget = false;
        bar = mask->gameObject()->AddComponent<ProgressBar>();
        bar->Mask = mask;
        holdSound = face->gameObject()->AddComponent<AudioSource>();
        holdSound->clip = Clip("hold");
        holdSound->loop = true;
        hold = face->gameObject()->AddComponent<ButtonProgressBar>();
        // Two seconds is the limit that the waits in the tests are measured against.
        hold->duration = 2;
        hold->progressBar = bar;
        hold->button = button;
        hold->audioSource = holdSound;
        hold->onActionSound = audio->GetClips("done").front();
        sub = hold->OnAction.Subscribe([this] { ++fired; });
        w.Step();
    }
    // Moves the pointer over the button's centre before pressing, then runs a frame so that the
    // press is handled.
    void Down() {
        w.PointerMove(Screen({}));
        w.PointerDown(Screen({}));
        w.Step();
    }
    void Up() {
        w.PointerUp(Screen({}));
        w.Step();
    }
};

TEST_F(HoldButtonTest, HoldingPastTheDurationFiresOnceAndResets) {
    EXPECT_FLOAT_EQ(bar->Current, 0);
    Down();
    EXPECT_TRUE(hold->isPressed);
    EXPECT_TRUE(holdSound->isPlaying());
    // One of two seconds is half a bar. The tolerance leaves room for the frame that Down has
    // already run.
    w.StepSeconds(1);
    EXPECT_NEAR(bar->Current, 0.5f, 0.02f);
    EXPECT_NEAR(mask->fillAmount, 0.5f, 0.02f);
    // Brings the hold to about 2.05 s, just past the limit.
    w.StepSeconds(1.05f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(hold->isPressed);
    EXPECT_FLOAT_EQ(hold->elapsedPressTime, 0);
    EXPECT_FLOAT_EQ(bar->Current, 0);
    EXPECT_FALSE(holdSound->isPlaying());
    EXPECT_EQ(Played().back(), "done");
    // Still holding: no second action until the pointer is pressed again.
    w.StepSeconds(3);
    EXPECT_EQ(fired, 1);
    // Only a release followed by a new press arms the button again.
    Up();
    Down();
    w.StepSeconds(2.1f);
    EXPECT_EQ(fired, 2);
}

TEST_F(HoldButtonTest, ReleasingEarlyCancelsAndEmptiesTheBar) {
    Down();
    w.StepSeconds(1.9f);
    Up();
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(bar->Current, 0);
    EXPECT_FLOAT_EQ(mask->fillAmount, 0);
    EXPECT_FALSE(hold->isPressed);
    // Would bring the total to 2.9 s if the released hold were still counting.
    w.StepSeconds(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(HoldButtonTest, HoldsCountRealTimeWhilePaused) {
    // At scale 0 game time stands still, so only a hold counted in real time can finish.
    Time::SetTimeScale(0);
    Down();
    w.StepSeconds(2.1f);
    EXPECT_EQ(fired, 1);
    // The time scale is global, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(HoldButtonTest, ANonInteractableButtonKeepsItsBarEmptyAndDropsTheHold) {
    Down();
    w.StepSeconds(1);
    button->SetInteractable(false);
    // Long enough to fire had the hold gone on.
    w.StepSeconds(3);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(bar->Current, 0);
    EXPECT_FALSE(hold->isPressed);
    EXPECT_FLOAT_EQ(hold->elapsedPressTime, 0);
    // Enabled again with the pointer still down: the old hold does not come back.
    button->SetInteractable(true);
    w.StepSeconds(3);
    EXPECT_EQ(fired, 0);

    // A canvas group above that says no counts the same.
    Up();
    // Placed on the canvas, an ancestor of the button, so the button's own interactable flag stays
    // true.
    auto* group = canvas->AddComponent<CanvasGroup>();
    Down();
    w.StepSeconds(1);
    group->interactable = false;
    w.StepSeconds(2);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(hold->isPressed);
    // A press on a button that is not interactable never starts a hold.
    Up();
    // The group still refuses interaction, so this press is turned away at the start and not
    // cancelled later.
    Down();
    EXPECT_FALSE(hold->isPressed);
}

TEST_F(HoldButtonTest, HidingTheButtonMidHoldResetsEverything) {
    Down();
    w.StepSeconds(1.5f);
    hold->gameObject()->SetActive(false);
    EXPECT_FALSE(hold->isPressed);
    EXPECT_FLOAT_EQ(hold->elapsedPressTime, 0);
    EXPECT_FLOAT_EQ(bar->Current, 0);
    w.Step();  // a stop takes effect at the next mix
    EXPECT_FALSE(holdSound->isPlaying());
    w.StepSeconds(1);
    hold->gameObject()->SetActive(true);
    // Longer than a full hold, so a press that survived the hiding would fire here.
    w.StepSeconds(3);
    EXPECT_EQ(fired, 0) << "shown again under a pointer that never let go";
}

TEST_F(HoldButtonTest, NeverFiresWithoutThePointerHeld) {
    // A press that reached the button but whose release never did (a lost up event).
    PointerEventData e;
    // Calls the handler directly while the simulated pointer is up. The hold begins, then is
    // dropped once the following frames find no pointer held.
    hold->OnPointerDown(e);
    EXPECT_TRUE(hold->isPressed);
    w.StepSeconds(3);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(hold->isPressed);
}

TEST_F(HoldButtonTest, ZeroDurationFiresOnTheFirstHeldFrame) {
    hold->duration = 0;
    Down();
    // Down has already run a frame, so a count of one also shows that continued holding does not
    // fire again.
    w.Step();
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(bar->Current, 0);
}

// ---- the fill bar

TEST(ProgressBarFill, TableOfRangesWithTheEmptyRangeGuarded) {
    struct Case {
        float current, minimum, maximum, fill;
    };
    // The fill is (current - minimum) / (maximum - minimum), kept within 0 and 1. A reversed range
    // works too: 5 in 10..0 is -5 / -10 = 0.5. An empty range is full once current reaches it and
    // empty below, and NaN or an infinite maximum gives 0.
    const Case cases[] = {
        {5, 0, 10, 0.5f}, {15, 10, 20, 0.5f}, {-1, 0, 10, 0},   {11, 0, 10, 1},  {3, 3, 3, 1},
        {2, 3, 3, 0},     {0, 0, 0, 1},       {5, 10, 0, 0.5f}, {NAN, 0, 10, 0}, {1, 0, INFINITY, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ProgressBar::FillFor(c.current, c.minimum, c.maximum), c.fill)
            << c.current << " in " << c.minimum << ".." << c.maximum;
}

TEST_F(HoldButtonTest, ProgressBarRedrawsEveryFrameAndOnRequestAndCollectsItsImages) {
    auto* bg = Box("Bar", {0, 300}, {400, 40});
    auto* fillImage = Box("Fill", {}, {400, 40}, bg->gameObject());
    auto* pb = bg->gameObject()->AddComponent<ProgressBar>();
    pb->Mask = fillImage;
    pb->Fill = fillImage;
    pb->color = Color(1, 0, 0, 1);
    pb->Minimum = 10;
    pb->Maximum = 30;
    pb->Current = 15;
    w.Step();
    // 15 in 10..30 is 5 / 20 = 0.25.
    EXPECT_FLOAT_EQ(fillImage->fillAmount, 0.25f);
    EXPECT_EQ(fillImage->color.g, 0);
    // The background's image and the fill's; the fill counts once although it serves as both Mask
    // and Fill.
    EXPECT_EQ(pb->images.size(), 2u);
    pb->Current = 30;
    // Redraws at once, with no frame run in between.
    pb->UpdateBar();
    EXPECT_FLOAT_EQ(fillImage->fillAmount, 1);
    // The range is now 10..10 with current at 30, so the bar stays full instead of dividing by
    // zero.
    pb->Maximum = pb->Minimum;  // a level bar at its cap
    w.Step();
    EXPECT_FLOAT_EQ(fillImage->fillAmount, 1);
}

}  // namespace
