/*
 * Drives the unlock popup through simulated time and checks its delay, animation, sounds and
 * callback, then checks how god rays turn. Popup tests mostly call Build for a popup with known
 * curves and a clean sound record, call Show, step the world and compare the popup's state with
 * the time passed. A few make their own popup to cover a missing sound manager or the standard
 * construction. The god ray test uses the plain UI fixture. Time scale is global, so tests that
 * pause set it back to 1.
 */
#include <gtest/gtest.h>

#include "General/HapticsManager.h"
#include "Particles/God Rays/GodRay.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "unit/UI/UIKitFixture.h"

using namespace eng;

namespace {

// Holds raw pointers to the scene objects that Build creates; they are null before it. icon and
// shadow stay null when Build is told to leave the icon out, and the popup is then given those
// nulls.
struct ItemUnlockPopupTest : UIKitFixture {
    ItemUnlockPopup* popup = nullptr;
    CanvasGroup* group = nullptr;
    Image *icon = nullptr, *shadow = nullptr;
    Label* label = nullptr;
    std::shared_ptr<Sprite> picture = std::make_shared<Sprite>();

    // A one-second popup: scale and alpha ramp linearly so the curve is visible in the numbers.
    void Build(bool withIcon = true, bool withParticles = false) {
        AddAudio({"rewardBig", "jackpot", "custom"});
        auto* panel = Rect("Panel", {}, {600, 600})->gameObject();
        group = panel->AddComponent<CanvasGroup>();
        if (withIcon) {
            icon = Box("Icon", {}, {200, 200}, panel);
            shadow = Box("Shadow", {}, {200, 200}, panel);
        }
        label = Rect("Label", {}, {400, 80}, panel)->gameObject()->AddComponent<Label>();
        popup = GameObject::Create("Popup", canvas)->AddComponent<ItemUnlockPopup>();
        popup->panel = group;
        popup->icon = icon;
        popup->shadow = shadow;
        popup->label = label;
        popup->animationDuration = 1;
        // Scale runs from 0 to 2 and alpha from 1 to 0.5 over the second. Halfway, the scale is 1
        // and the alpha 0.75.
        popup->animationCurve = AnimationCurve::Linear(0, 0, 1, 2);
        popup->alphaCurve = AnimationCurve::Linear(0, 1, 1, 0.5f);
        if (withParticles) {
            popup->particles = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
            // Without looping the burst ends by itself.
            popup->particles->settings.looping = false;
        }
        // One frame runs before the record is cleared, so the sounds a test counts come from its
        // own calls to Show.
        w.Step();
        ClearPlayed();
    }
};

TEST_F(ItemUnlockPopupTest, SequenceFromShowToTheCallback) {
    group = nullptr;
    Build();
    EXPECT_FLOAT_EQ(popup->panel->alpha, 0) << "invisible until shown";
    int calls = 0;
    popup->Show(picture, "New ticket!", 0.5f, [&] { ++calls; });
    // 0.4 s is short of the 0.5 s delay; the further 0.15 s makes 0.55 s and starts the popup.
    w.StepSeconds(0.4f);
    EXPECT_FALSE(popup->isPlaying) << "still waiting";
    EXPECT_TRUE(Played().empty());
    w.StepSeconds(0.15f);
    EXPECT_TRUE(popup->isPlaying);
    EXPECT_EQ(Played(), (std::vector<std::string>{"rewardBig"}));
    EXPECT_EQ(icon->sprite, picture);
    EXPECT_EQ(shadow->sprite, picture);
    EXPECT_EQ(label->text, "New ticket!");

    w.StepSeconds(0.5f);
    // Frames do not land exactly on the delay, so the expected scale and alpha are worked out from
    // the popup's own clock. With a duration of 1, elapsed time equals progress.
    float u = popup->elapsedTime;
    EXPECT_NEAR(group->transform().localScale.x, 2 * u, 1e-4f);
    EXPECT_NEAR(group->alpha, 1 - 0.5f * u, 1e-4f);

    // Paused: the popup stands still.
    Time::SetTimeScale(0);
    // Three seconds is longer than the rest of the animation, so a popup running on real time
    // would have finished here.
    w.StepSeconds(3);
    EXPECT_TRUE(popup->isPlaying);
    EXPECT_FLOAT_EQ(popup->elapsedTime, u);
    Time::SetTimeScale(1);

    w.StepSeconds(0.6f);
    EXPECT_FALSE(popup->isPlaying);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(popup->currentCallback);
    // More time after the end shows that the callback does not run again.
    w.StepSeconds(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(ItemUnlockPopupTest, ZeroOrNegativeDelayShowsInTheSameFrame) {
    Build();
    // No frame is stepped between Show and the checks, so the state must be set inside the call.
    // The second pass calls Show while the first popup still plays, which restarts it and plays
    // the sound again: two sounds in all.
    for (float delay : {0.0f, -1.0f}) {
        popup->Show(picture, "Now", delay, nullptr);
        EXPECT_TRUE(popup->isPlaying) << delay;
        EXPECT_FLOAT_EQ(popup->elapsedTime, 0);
        EXPECT_EQ(label->text, "Now");
    }
    EXPECT_EQ(Played().size(), 2u);
}

TEST_F(ItemUnlockPopupTest, ASecondShowReplacesTheCallbackAndRestartsTheAnimation) {
    Build();
    int first = 0, second = 0;
    popup->Show(picture, "One", 0, [&] { ++first; });
    w.StepSeconds(0.6f);
    // Passing null also replaces the earlier callback; it does not mean "keep the old one".
    popup->Show(picture, "Two", 0, nullptr);
    EXPECT_FLOAT_EQ(popup->elapsedTime, 0);
    w.StepSeconds(2);
    EXPECT_EQ(first, 0) << "the replaced callback never runs";
    EXPECT_FALSE(popup->isPlaying);

    // And a callback given by the later Show is the one that runs.
    popup->Show(picture, "Three", 0, [&] { ++first; });
    // This replaces "Three" before it has run a frame. The wait of 0.2 s plus 1 s of animation
    // ends well within the 2 s below.
    popup->Show(picture, "Four", 0.2f, [&] { ++second; });
    w.StepSeconds(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(label->text, "Four");
}

TEST_F(ItemUnlockPopupTest, CallbackMayShowThePopupAgain) {
    Build();
    int calls = 0;
    // Show is called from inside the popup's own ending. The popup must let go of the old callback
    // before running it, or clearing it afterwards would wipe out the one set here and calls would
    // stay 0.
    popup->Show(picture, "One", 0, [&] { popup->Show(picture, "Two", 0, [&] { ++calls; }); });
    // The first popup ends at about 1 s, so the chained one is about 0.1 s in. Another 1.1 s takes
    // it past its end.
    w.StepSeconds(1.1f);
    EXPECT_TRUE(popup->isPlaying) << "the chained show is running";
    EXPECT_EQ(label->text, "Two");
    w.StepSeconds(1.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ItemUnlockPopupTest, SoundsForJackpotCustomAndTheHaptic) {
    Build();
    auto* haptics = GameObject::Create("Haptics")->AddComponent<HapticsManager>();
    (void)haptics;
    // The cast gives null if the haptics device is not the recording one, and the assertion stops
    // the test before it is used.
    auto* motor = dynamic_cast<RecordingHaptics*>(&Audio::Get().HapticsDevice());
    ASSERT_NE(motor, nullptr);
    popup->jackpot = true;
    popup->Show(picture, "Jackpot", 0, nullptr);
    EXPECT_EQ(Played(), (std::vector<std::string>{"jackpot"}));
    EXPECT_EQ(motor->Played(), (std::vector<std::string>{"jackpot"}));
    // jackpot is still true here, so this shows that the popup's own clip takes the place of the
    // jackpot sound as well as its haptic.
    popup->customSound = audio->GetClips("custom").front();
    popup->Show(picture, "Custom", 0, nullptr);
    EXPECT_EQ(Played().back(), "custom");
    EXPECT_EQ(motor->Played().size(), 1u) << "a popup with its own clip plays no jackpot haptic";
    EXPECT_FLOAT_EQ(Audio::Get().Recorder().Plays().back().volume, 1);
}

TEST_F(ItemUnlockPopupTest, WithoutIconOrParticlesItStillShowsTextAndSound) {
    Build(false, false);
    // The picture is null as well as both images, so Show must check each before touching it.
    popup->Show(nullptr, "Plain", 0, nullptr);
    EXPECT_EQ(label->text, "Plain");
    EXPECT_EQ(Played(), (std::vector<std::string>{"rewardBig"}));
    EXPECT_TRUE(popup->isPlaying);
}

TEST_F(ItemUnlockPopupTest, NoPictureHidesTheIconAndParticlesBurst) {
    Build(true, true);
    popup->Show(nullptr, "No picture", 0, nullptr);
    EXPECT_FALSE(icon->enabled());
    EXPECT_FALSE(shadow->enabled());
    EXPECT_TRUE(popup->particles->IsPlaying());
    // A popup is reused, so a picture must switch the images back on after a Show without one hid
    // them.
    popup->Show(picture, "Picture", 0, nullptr);
    EXPECT_TRUE(icon->enabled());
}

TEST_F(ItemUnlockPopupTest, ZeroDurationEndsOnTheFirstFrameWithoutDividingByZero) {
    Build();
    // Progress as elapsed time over duration would be 0/0 or x/0 here, and the NaN or infinity
    // would end up in the scale checked below.
    popup->animationDuration = 0;
    int calls = 0;
    popup->Show(picture, "Quick", 0, [&] { ++calls; });
    w.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(popup->isPlaying);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_TRUE(std::isfinite(group->transform().localScale.x));
}

TEST_F(ItemUnlockPopupTest, NoSoundManagerIsNotAnError) {
    // Build is skipped because it adds audio. This popup also has no label, icon or shadow, and it
    // must still reach its callback.
    auto* panel = Rect("Panel")->gameObject();
    auto* g = panel->AddComponent<CanvasGroup>();
    auto* p = GameObject::Create("Popup", canvas)->AddComponent<ItemUnlockPopup>();
    p->panel = g;
    p->animationDuration = 0.5f;
    int calls = 0;
    p->Show(nullptr, "Quiet", 0, [&] { ++calls; });
    w.StepSeconds(0.6f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ItemUnlockPopupTest, StandardPopupIsBuiltFromTheKit) {
    AddAudio({"rewardBig"});
    auto* built = ItemUnlockPopup::Create(canvas, "Reward");
    w.Step();
    int calls = 0;
    built->Show(picture, "Built", 0, [&] { ++calls; });
    // Create sets its own duration, so the wait is taken from the popup instead of the one second
    // used by Build.
    w.StepSeconds(built->animationDuration + 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(built->panel->GetComponent<GodRay>(), nullptr);
}

// ---- god rays

TEST_F(UIKitFixture, GodRayTurnsWorldLayersOnGameTimeAndUILayersOnRealTime) {
    auto* holder = GameObject::Create("Rays", canvas);
    auto* world = GameObject::Create("World")->AddComponent<SpriteRenderer>();
    auto* ui = Box("UIRay", {}, {100, 100}, holder);
    auto* uiSecond = Box("UIRay2", {}, {100, 100}, holder);
    auto* rays = holder->AddComponent<GodRay>();
    rays->layers = {world};
    rays->imageLayers = {ui, uiSecond};
    rays->layerSpeeds = {10};  // the second layer has no speed: it stands still
    // Speed 10 times multiplier 2 gives a turn of 20 per second, the value expected below.
    rays->speedMultiplier = 2;
    w.Step();
    float worldStart = world->transform().localRotation, uiStart = ui->transform().localRotation;
    w.StepSeconds(1);
    EXPECT_NEAR(world->transform().localRotation - worldStart, 20, 0.5f);
    EXPECT_NEAR(ui->transform().localRotation - uiStart, 20, 0.5f);
    EXPECT_FLOAT_EQ(uiSecond->transform().localRotation, 0);

    // With game time stopped, the world layer must hold its angle while the UI layer still gains
    // 20 in one real second.
    Time::SetTimeScale(0);
    worldStart = world->transform().localRotation;
    uiStart = ui->transform().localRotation;
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(world->transform().localRotation, worldStart);
    EXPECT_NEAR(ui->transform().localRotation - uiStart, 20, 0.5f) << "UI rays turn in the paused menus";
    Time::SetTimeScale(1);

    // The component sits on the holder, so switching that off stops the turning. After it is back
    // on, half a second adds 20 x 0.5 = 10, with no catching up for the hidden time.
    holder->SetActive(false);
    uiStart = ui->transform().localRotation;
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(ui->transform().localRotation, uiStart);
    holder->SetActive(true);
    w.StepSeconds(0.5f);
    EXPECT_NEAR(ui->transform().localRotation - uiStart, 10, 0.5f) << "turning again once shown";
}

}  // namespace

namespace {

TEST_F(ItemUnlockPopupTest, APopupLeftSwitchedOffIsSwitchedOnToShow) {
    Build();
    // The popup advances with the frames its object receives, so Show has to switch the object on
    // or the delay would never run out. 0.2 s + 1 s ends within the 1.5 s stepped.
    popup->gameObject()->SetActive(false);
    int calls = 0;
    popup->Show(picture, "Hidden", 0.2f, [&] { ++calls; });
    w.StepSeconds(1.5f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
