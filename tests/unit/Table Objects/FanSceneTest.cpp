// The fan and the sticky mat in the booted game scene: what the fan moves, how items reach the bot's
// intake, the hand fan under the pointer and the electric fan's battery across reloads.
#include "Perks/PerkManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/RectTransform.h"
#include "unit/Table Objects/GadgetSceneFixture.h"

namespace {

// Sets up the three gadgets that work together here: the fan pushes items, the bot takes them in
// at its intake, and the mat holds items in place. The fan starts as the hand fan; MakeElectric
// switches it over.
class FanScene : public GadgetScene {
protected:
    Fan* fan = nullptr;
    ScratchBot* bot = nullptr;

    void SetUp() override {
        GadgetScene::SetUp();
        Buy("Scratch Bot");
        Buy("Fan");
        Buy("Sticky Mat");
        fan = Fan::Current();
        bot = ScratchBot::Current();
        ASSERT_TRUE(fan && fan->gameObject()->activeInHierarchy());
        ClearPlayed();
    }
    eng::Vec2 FanPoint() {
        const eng::Vec3 p = fan->transform().position();
        return {p.x + fan->boxCollider2D.offset.x, p.y + fan->boxCollider2D.offset.y};
    }
    eng::Vec2 Pos(TableItem* item) {
        const eng::Vec3 p = item->transform().position();
        return {p.x, p.y};
    }
    // The box is a corner plus a size, so half the size is added to reach the middle.
    eng::Vec2 MatCentre() {
        const eng::Rect box = StickyMat::Current()->WorldBox();
        return {box.x + box.w / 2, box.y + box.h / 2};
    }
    // The electric fan as a run with the perk starts it.
    void MakeElectric() {
        PerkManager::Current()->ActivatePerk(PerkType::ElectricFan, 1);
        fan->SetFanMode(true);
    }
    // The stop button belongs to the interface, not the table, so its centre goes through its
    // canvas to screen coordinates. The result is for the pointer calls directly; Click expects a
    // world point and would convert it again.
    eng::Vec2 StopButtonScreen() {
        eng::RectTransform* rect = eng::RectTransform::Of(fan->stopButton.Get()->gameObject());
        const eng::Rect r = rect->WorldRect();
        return rect->GetCanvas()->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
    }
};

// What the fan leaves where it is.
TEST_F(FanScene, CanBlowByItem) {
    struct Case {
        const char* what;
        const char* id;
        bool expected;
    } cases[] = {
        {"a loose ticket", "Pocket Change", true},
        {"a loan", "Loan", false},
        {"a catalog", "Act 1 Catalog", false},
        {"a super ticket", "Super_Pocket Change", false},
        {"a Day Job without Dishwasher", "Day Job", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableItem* item = Put(c.id, {0.5f, -0.3f});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(fan->CanBlow(item), c.expected);
        // Each item leaves the table before the next arrives, so no case is affected by an earlier
        // one.
        Player::Current()->RemoveTableItem(item);
        w.Step();
    }
    // From here one ticket is put into each blocking state in turn and restored before the next,
    // so every refusal has a single cause.
    TableItem* item = Put("Pocket Change", {0.5f, -0.3f});
    item->AutoScratched = true;
    EXPECT_FALSE(fan->CanBlow(item)) << "a finished ticket";
    item->AutoScratched = false;
    item->col.enabled = false;
    EXPECT_FALSE(fan->CanBlow(item)) << "held, or taken by the bot";
    item->col.enabled = true;
    item->gameObject()->SetActive(false);
    EXPECT_FALSE(fan->CanBlow(item)) << "its card is open";
    item->gameObject()->SetActive(true);
    item->transform().SetPosition(eng::Vec3{MatCentre(), 0});
    EXPECT_FALSE(fan->CanBlow(item)) << "on the sticky mat";
    // The ticket still lies at the mat's position, so only hiding the mat can change the answer.
    // The mat stays hidden for the rest of the test.
    StickyMat::Current()->gameObject()->SetActive(false);
    EXPECT_TRUE(fan->CanBlow(item)) << "a hidden mat holds nothing";
    PerkManager::Current()->ActivatePerk(PerkType::Dishwasher, 1);
    TableItem* dayJob = Put("Day Job", {0.5f, -0.3f});
    EXPECT_TRUE(fan->CanBlow(dayJob)) << "Dishwasher lets the Day Job go too";
}

TEST_F(FanScene, HoldingTheHandFanBlowsTicketsIntoTheBotAndOnlyTheOnesOffTheMat) {
    TableItem* loose = Put("Pocket Change", {0.8f, -0.2f});
    TableItem* stuck = Put("Pocket Change", MatCentre());
    const eng::Vec2 stuckAt = Pos(stuck);
    // Taken before the press, as the start of the distance check: half a second should bring the
    // ticket 0.5 * FanBlowSpeed() closer, with 0.05 of slack for whole frames and the press
    // itself.
    const float before = (bot->IntakePosition() - Pos(loose)).Length();
    Press(FanPoint());
    w.StepSeconds(0.5f);
    EXPECT_GT(fan->AnimatorSpeed(), 0);
    EXPECT_NEAR((bot->IntakePosition() - Pos(loose)).Length(), before - 0.5f * fan->FanBlowSpeed(), 0.05f);
    // A disabled collider is the sign that the bot has taken the ticket.
    ASSERT_TRUE(w.StepUntil([&] { return !loose->col.enabled; }, 5)) << "taken in at the intake";
    Release(FanPoint());
    EXPECT_EQ(fan->AnimatorSpeed(), 0);
    EXPECT_EQ(Pos(stuck), stuckAt);
    EXPECT_EQ(TimesPlayed("fanStart"), 0) << "the hand fan is quiet";
    // The fan only delivers; the bot still needs time to scratch the ticket, hence the long limit.
    ASSERT_TRUE(w.StepUntil([&] { return loose->AutoScratched; }, 12));
}

TEST_F(FanScene, AnItemJustInsideThePickupDistanceIsOfferedAndOneAtItStillMoves) {
    const eng::Vec2 intake = bot->IntakePosition();
    // 0.99 from the intake is inside the pickup distance of 1, while the item below sits at
    // exactly 1.0. The comparison is strict, so that one is moved and not yet offered.
    TableItem* near = Put("Pocket Change", {intake.x + 0.99f, intake.y - 0.0f});
    TableItem* at = Put("Clover Patch", {intake.x, intake.y - 1.0f});
    // Called directly with the pointer up, which gives exactly one blowing step and nothing before
    // or after it.
    fan->BlowItems();
    EXPECT_FALSE(near->col.enabled) << "offered and taken";
    EXPECT_TRUE(at->col.enabled);
    EXPECT_LT((intake - Pos(at)).Length(), 1.0f) << "moved one step closer";
}

TEST_F(FanScene, WithTheBotFullBlownItemsWaitAtTheIntakeAndGoInOneByOne) {
    const eng::Vec2 intake = bot->IntakePosition();
    // Both tickets are within reach, at about 0.71 and 0.85 from the intake, so distance is not
    // what keeps the second one out.
    TableItem* a = Put("Pocket Change", {intake.x + 0.5f, intake.y - 0.5f});
    TableItem* b = Put("Pocket Change", {intake.x + 0.6f, intake.y - 0.6f});
    fan->BlowItems();
    EXPECT_FALSE(a->col.enabled);
    EXPECT_TRUE(b->col.enabled) << "no room yet";
    ASSERT_TRUE(w.StepUntil([&] { return a->AutoScratched; }, 12));
    // Items are offered as part of blowing, and nobody holds the fan here, so the waiting ticket
    // needs another call to get in.
    fan->BlowItems();
    EXPECT_FALSE(b->col.enabled) << "taken once the place is free";
}

TEST_F(FanScene, TheHandFanStopsUnderThePauseMenuAndOverTheInterface) {
    // There is no release in this test: the fan must stop although the button is still held.
    Press(FanPoint());
    EXPECT_GT(fan->AnimatorSpeed(), 0);
    PauseMenu::Current()->Show();
    w.Step(2);
    EXPECT_EQ(fan->AnimatorSpeed(), 0);
}

TEST_F(FanScene, HoldingTheHandFanUnderAPanelDoesNotBlow) {
    // A panel of the interface lying over the fan takes the pointer.
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("Cover", {1920, 1080}, 0.5f, 100);
    eng::Image* cover =
        eng::UIFactory::CreateImage(canvas->gameObject(), "Cover Panel", "", {}, {4000, 4000});
    cover->raycastTarget = true;
    w.Step();
    TableItem* loose = Put("Pocket Change", {0.8f, -0.2f});
    const eng::Vec2 from = Pos(loose);
    Press(FanPoint());
    w.StepSeconds(0.5f);
    EXPECT_EQ(fan->AnimatorSpeed(), 0);
    EXPECT_EQ(Pos(loose), from);
}

TEST_F(FanScene, TheElectricFanRunsOnItsChargeUntilStoppedAndKeepsRunningUnderThePauseMenu) {
    MakeElectric();
    EXPECT_TRUE(fan->stopButton.Get()->gameObject()->activeInHierarchy());
    TableItem* loose = Put("Pocket Change", {0.8f, -0.2f});
    // A full click, release included. The hand fan would stop at the release, while the electric
    // one runs on; the tolerance below covers the charge used in those frames.
    Click(FanPoint());
    EXPECT_NEAR(Fan::ChargeLeft(), fan->BatteryCapacity(), 0.1f);
    EXPECT_EQ(TimesPlayed("fanStart"), 1);
    const eng::Vec2 from = Pos(loose);

    // Paused game: game time stands, so nothing moves, but the fan is not stopped either.
    PauseMenu::Current()->Show();
    w.Step(3);
    EXPECT_GT(fan->AnimatorSpeed(), 0);
    EXPECT_EQ(TimesPlayed("fanStop"), 0);
    PauseMenu::Current()->Hide();
    w.StepSeconds(0.5f);
    EXPECT_NE(Pos(loose), from);

    // The stop button keeps the charge; a click on the fan fills it again.
    const eng::Vec2 stopAt = StopButtonScreen();
    // Pressed by hand in screen coordinates. The first move and step let the interface see the
    // pointer over the button before it goes down.
    w.PointerMove(stopAt);
    w.Step();
    w.PointerDown(stopAt);
    w.Step();
    w.PointerUp(stopAt);
    w.Step();
    EXPECT_TRUE(Fan::IsPaused());
    EXPECT_EQ(fan->AnimatorSpeed(), 0);
    EXPECT_EQ(TimesPlayed("fanStop"), 1);
    const float kept = Fan::ChargeLeft();
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(Fan::ChargeLeft(), kept);
    Click(FanPoint());
    EXPECT_FALSE(Fan::IsPaused());
    EXPECT_NEAR(Fan::ChargeLeft(), fan->BatteryCapacity(), 0.1f);
    EXPECT_EQ(TimesPlayed("fanStart"), 2);

    // Run down, it stops by itself.
    w.StepSeconds(fan->BatteryCapacity() + 0.5f);
    EXPECT_EQ(Fan::ChargeLeft(), 0);
    EXPECT_EQ(fan->AnimatorSpeed(), 0);
    EXPECT_EQ(TimesPlayed("fanStop"), 2);
}

// A reloaded electric fan comes back as the run left it, without a sound.
TEST_F(FanScene, TheElectricFanAfterAReload) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "stopped" : "running");
        // The state is written before Reload so that the booting scene starts from it. The second
        // pass sets the charge to 12 again because the running fan of the first pass has drained
        // it.
        SaveData::Current()->boughtPrestigeUpgrades.Set("Electric Fan", 1);
        SaveData::Current()->layerOne.electricFanChargeLeft = 12;
        SaveData::Current()->layerOne.fanPaused = paused;
        Reload();
        ClearPlayed();
        w.Step(2);
        fan = Fan::Current();
        ASSERT_TRUE(fan->gameObject()->activeInHierarchy());
        ASSERT_TRUE(fan->IsElectric());
        // Running and stopped share the same checks: a running fan must animate and drop below 12,
        // and a stopped one must do neither.
        EXPECT_EQ(fan->AnimatorSpeed() > 0, !paused);
        EXPECT_EQ(TimesPlayed("fanStart") + TimesPlayed("fanStop"), 0);
        EXPECT_EQ(Fan::ChargeLeft() < 12, !paused) << "a running fan drains, a stopped one keeps";
    }
}

}  // namespace
