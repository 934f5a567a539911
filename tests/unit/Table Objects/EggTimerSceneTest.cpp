// The egg timer in the booted game scene: wound up by clicks, draining on game time, ringing when it
// runs out, speeding up the other gadgets, and keeping its charge across a reload.
#include <cmath>

#include "Table Objects/Egg Timer/EggTimer.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "engine/core/Time.h"
#include "unit/Table Objects/GadgetSceneFixture.h"

namespace {

// Buys the timer through the shop and clears the recorded sounds, so each test counts only what it
// caused itself.
class EggTimerScene : public GadgetScene {
protected:
    EggTimer* timer = nullptr;

    void SetUp() override {
        GadgetScene::SetUp();
        Buy("Egg Timer");
        timer = EggTimer::Current();
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(timer->gameObject()->activeInHierarchy());
        ClearPlayed();
    }
    // World point of the collider's centre. The offset is added as it is, which is right only
    // while the timer is neither scaled nor rotated.
    eng::Vec2 TimerPoint() {
        const eng::Vec3 p = timer->transform().position();
        return {p.x + timer->boxCollider2D.offset.x, p.y + timer->boxCollider2D.offset.y};
    }
    float BodyY() { return timer->body.Get()->transform().localPosition.y; }
};

TEST_F(EggTimerScene, ClicksWindItUpToItsCapacityAndItDrainsOnGameTime) {
    const float dt = w.FrameDelta();
    // A click takes three frames: move, press, release. The charge arrives with the press, so the
    // press and release frames drain it, which gives the 2 * dt below.
    Click(TimerPoint());
    // The press adds 1.5 s; every frame since then took its share.
    EXPECT_NEAR(EggTimer::ChargeLeft(), 1.5f - 2 * dt, 1e-4f);
    EXPECT_EQ(TimesPlayed("eggTimerWindUp"), 1);
    EXPECT_FLOAT_EQ(EggTimer::Multiplier(), 2);

    // 25 clicks at 1.5 s add 37.5 s, enough to reach the cap of 30 despite the drain between them.
    // The last press tops it up to 30 and two frames follow.
    for (int i = 0; i < 25; ++i) Click(TimerPoint());
    EXPECT_NEAR(EggTimer::ChargeLeft(), 30 - 2 * dt, 1e-4f)
        << "capped at the capacity, then drained as before";
    EXPECT_EQ(TimesPlayed("eggTimerWindUp"), 1) << "wound up once, from empty";

    // Paused, nothing drains.
    const float before = EggTimer::ChargeLeft();
    eng::Time::SetTimeScale(0);
    w.StepSeconds(1);
    // No step follows the reset, so the comparison sees only the paused second.
    eng::Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(EggTimer::ChargeLeft(), before);
}

TEST_F(EggTimerScene, RunningOutRingsOnceAndLiftsTheTimerASecondLater) {
    Click(TimerPoint());
    const float rest = BodyY();
    ASSERT_TRUE(w.StepUntil([] { return EggTimer::ChargeLeft() == 0; }, 3));
    EXPECT_EQ(TimesPlayed("eggTimerRinging"), 1);
    EXPECT_FLOAT_EQ(EggTimer::Multiplier(), 1);
    // Times count from the moment the charge hits 0: at 0.9 s the body still rests, at 1.3 s it is
    // fully lifted, and at 3.8 s it is back down and straight.
    w.StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(BodyY(), rest) << "the ring waits its start delay";
    w.StepSeconds(0.4f);
    EXPECT_NEAR(BodyY(), rest + timer->liftHeight, 1e-3f);
    EXPECT_NE(timer->body.Get()->transform().localRotation, 0) << "shaking while lifted";
    w.StepSeconds(2.5f);
    EXPECT_FLOAT_EQ(BodyY(), rest);
    EXPECT_FLOAT_EQ(timer->body.Get()->transform().localRotation, 0);
    EXPECT_EQ(TimesPlayed("eggTimerRinging"), 1);

    // A second ring in the middle of the first starts again from rest.
    timer->PlayRingAnimation();
    w.StepSeconds(1.5f);
    timer->PlayRingAnimation();
    // No step since the restart, so PlayRingAnimation itself must put the body back; otherwise the
    // second ring would take a lifted position as its rest.
    EXPECT_FLOAT_EQ(BodyY(), rest);
    EXPECT_FLOAT_EQ(timer->body.Get()->transform().localRotation, 0);
}

// The factor the other gadgets work at, for the timer's states.
TEST_F(EggTimerScene, MultiplierByState) {
    // While the timer is shown and charged the factor is 2 * multMultiplier, but at least 1: 2 *
    // 1.5 = 3, and 2 * 0.4 = 0.8 becomes 1. Empty or hidden, it is 1 whatever the charge or
    // multiplier says.
    struct Case {
        const char* what;
        bool shown;
        float charge;
        float multMultiplier;
        float expected;
    } cases[] = {
        {"charged", true, 5, 1, 2},
        {"empty", true, 0, 1, 1},
        {"warp speed", true, 5, 1.5f, 3},
        {"never below 1", true, 5, 0.4f, 1},
        {"hidden, charge saved", false, 5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timer->gameObject()->SetActive(c.shown);
        timer->MultMultiplier = c.multMultiplier;
        // The multiplier is read without a step after this, so no charge drains in between.
        EggTimer::SetChargeLeft(c.charge);
        EXPECT_FLOAT_EQ(EggTimer::Multiplier(), c.expected);
    }
}

TEST_F(EggTimerScene, ClicksUnderAnOpenPauseMenuDoNotWindIt) {
    PauseMenu* pause = PauseMenu::Current();
    ASSERT_NE(pause, nullptr);
    pause->Show();
    w.Step(2);
    // Makes sure the overlay is really up, so that an uncharged timer below means the click was
    // refused.
    ASSERT_TRUE(Player::PanelOverlayActive());
    Click(TimerPoint());
    EXPECT_EQ(EggTimer::ChargeLeft(), 0);
    EXPECT_EQ(TimesPlayed("eggTimerWindUp"), 0);
}

TEST_F(EggTimerScene, ASavedChargeComesBackWithoutAWindUp) {
    // Four clicks wind up 6 s. The frames of clicking and reloading cost a little, hence the check
    // for more than 5.
    for (int i = 0; i < 4; ++i) Click(TimerPoint());
    Reload();
    ClearPlayed();
    w.Step(2);
    // The reload builds the scene anew, so the old pointer must be replaced before use.
    timer = EggTimer::Current();
    ASSERT_TRUE(timer->gameObject()->activeInHierarchy()) << "the replayed upgrade shows it again";
    EXPECT_GT(EggTimer::ChargeLeft(), 5);
    EXPECT_FLOAT_EQ(EggTimer::Multiplier(), 2);
    EXPECT_EQ(TimesPlayed("eggTimerWindUp"), 0);
}

}  // namespace
