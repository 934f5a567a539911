/*
 * Exercises the phone at two levels. The first pair of tests calls the phone's own methods and
 * reads the handset's transform, the "shake" tween and the recorded sounds. The others load the
 * Game scene, work out where the phone lies on the screen and send pointer or key events, so the
 * table's pointer rules take part. There a call is queued on the dialogue manager or prompted by a
 * click on the idle phone; it rings, is picked up by another click, and has to be finished before
 * the next request can be judged.
 */
#include <string>
#include <vector>

#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "unit/Dialogue/CallDriver.h"
#include "unit/Dialogue/DialogueFixture.h"

namespace {

using V = std::vector<std::string>;
using PhoneTest = DialogueFixture;

TEST_F(PhoneTest, RingsInCyclesOfLiftShakeAndPauseAndStopsBackAtRest) {
    eng::GameObject* handset = phone->phone.Get();
    ASSERT_NE(handset, nullptr);
    // The rest pose has to be read before ringing moves the handset, since the later height checks
    // are measured from it.
    const eng::Vec3 rest = handset->transform().localPosition;
    phone->StartRinging();
    w.StepSeconds(0.5f);
    EXPECT_NEAR(handset->transform().localPosition.y, rest.y + phone->liftHeight, 1e-3f);
    EXPECT_TRUE(eng::Tweens::IsTweeningId("shake"));
    EXPECT_EQ(Plays("phoneRinging"), 1u);
    phone->StartRinging();  // already ringing: nothing new
    w.StepSeconds(1.0f);
    EXPECT_EQ(Plays("phoneRinging"), 1u);
    // Down again and quiet for the pause, then the next ring at 2.45 s.
    EXPECT_NEAR(handset->transform().localPosition.y, rest.y, 1e-3f);
    EXPECT_FALSE(eng::Tweens::IsTweeningId("shake"));
    EXPECT_EQ(handset->transform().localRotation, 0);
    // This brings the clock to 2.5 s, just past the 2.45 s at which the second ring is due.
    w.StepSeconds(1.0f);
    EXPECT_EQ(Plays("phoneRinging"), 2u);

    // The stop falls at 2.6 s, inside the second ring. No frame runs between the stop and the
    // checks after it, so the handset must be set back to rest at once and exactly, not tweened
    // there.
    w.StepSeconds(0.1f);
    phone->ForceStopRinging();
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_EQ(handset->transform().localPosition.y, rest.y);
    EXPECT_EQ(handset->transform().localRotation, 0);
    EXPECT_FALSE(eng::Tweens::IsTweeningId("shake"));
    // Unlike the pose, the volume falls over stepped time, so it is checked after a short wait.
    w.StepSeconds(0.3f);
    EXPECT_EQ(phone->ringingSoundSource.Get()->volume(), 0) << "the ring faded out";
    // Five seconds cover two full 2.45 s cycles, so a ring loop that survived the stop would raise
    // the count.
    w.StepSeconds(5);
    EXPECT_EQ(Plays("phoneRinging"), 2u);
    // Ringing again starts at the ring volume.
    phone->StartRinging();
    EXPECT_GT(phone->ringingSoundSource.Get()->volume(), 0);
    phone->ForceStopRinging();
}

TEST_F(PhoneTest, APickupRunsTheCallOnceAndThePhoneGoesBackWhenTold) {
    int picked = 0;
    phone->PickupCall();  // not ringing
    EXPECT_EQ(Plays("phonePickup"), 0u);
    phone->StartCall([&] { ++picked; });
    w.Step();
    phone->PickupCall();
    // The first pickup ended the ringing, so the second is ignored just like the pickup before the
    // call: one callback, one sound.
    phone->PickupCall();
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(Plays("phonePickup"), 1u);
    EXPECT_TRUE(phone->IsHandsetLifted());
    EXPECT_FALSE(phone->IsRinging());
    phone->PutPhoneBack();
    EXPECT_FALSE(phone->IsHandsetLifted());
    EXPECT_EQ(Plays("phonePutDown"), 1u);
}

// The phone on the real table, clicked through the pointer.
class PhoneOnTheTable : public ::testing::Test {
protected:
    eng::TestWorld w;
    Player* player = nullptr;
    Phone* phone = nullptr;
    DialogueManager* dm = nullptr;

    void SetUp() override {
        // The scenes have to be registered before one can be loaded by name.
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
        // The table is rebuilt from the save over several frames, and the save manager may not
        // exist in the first of them, hence the null test inside the wait.
        ASSERT_TRUE(
            w.StepUntil([] { return SaveManager::Current() && !SaveManager::Current()->IsRebuilding(); }, 5));
        w.StepSeconds(1);
        player = Player::Current();
        phone = Phone::Current();
        dm = DialogueManager::Current();
        ASSERT_TRUE(player && phone && dm);
        // Calls the new game brings by itself are answered first, so that ringing and requests
        // seen in a test come from that test.
        calls::AnswerAll(w, dm);
        w.StepSeconds(1);
    }
    // The current save is reached through a static, so it is cleared to keep one test's money and
    // heard dialogues out of the next.
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    eng::Vec2 PhoneOnScreen() const {
        const eng::Vec3 p = phone->transform().position();
        return eng::Camera::Main()->WorldToScreenPoint(eng::Vec2{p.x, p.y});
    }
    // Move, press and release each get a frame of their own, so the input code sees them as
    // separate events. The target is the phone's root, not the handset, so a lifted handset does
    // not shift it.
    void ClickPhone() {
        const eng::Vec2 at = PhoneOnScreen();
        w.PointerMove(at);
        w.Step();
        w.PointerDown(at);
        w.Step();
        w.PointerUp(at);
        w.Step();
    }
    // The player's list holds weak references, so an entry may be null, and an item marked for
    // destruction can still resolve. Both are skipped to count loans that are really on the table.
    int Loans() const {
        int n = 0;
        for (auto& weak : player->TableItems())
            if (TableItem* item = weak.Get(); item && !item->IsMarkedForDestroy() && item->Id() == "Loan")
                ++n;
        return n;
    }
};

TEST_F(PhoneOnTheTable, TheIdlePhoneCallsTheLenderOnceMoneyTroubleHasBeenHeard) {
    SaveData* save = SaveData::Current();
    ASSERT_NE(save, nullptr);
    // Having no money is not enough: until "moneyTrouble" is among the dialogues played, the click
    // requests nothing.
    save->layerOne.money = 0;
    ClickPhone();
    EXPECT_TRUE(calls::Requested(dm).empty());

    save->dialoguesPlayed.push_back("moneyTrouble");
    ClickPhone();
    // The request is recorded at once, while the ringing may take some seconds to follow.
    EXPECT_EQ(calls::Requested(dm), V{"bankrupt"});
    ASSERT_TRUE(w.StepUntil([&] { return phone->IsRinging(); }, 6));
    // A click on the ringing phone picks up.
    ClickPhone();
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_TRUE(DialogueManager::IsActive());
    calls::Finish(dm);
    // The loan arrives some time after the call has ended, so it is waited for.
    ASSERT_TRUE(w.StepUntil([&] { return Loans() == 1; }, 3));

    w.StepSeconds(6);
    ClickPhone();
    // Same click, but now a loan lies on the table, so the lender's answer changes.
    EXPECT_EQ(calls::Requested(dm), V{"tooManyLoans"});
    calls::AnswerAll(w, dm);
    w.StepSeconds(6);
    // The loan is still there, yet money in hand turns the answer to "notBankrupt": money is
    // judged before the number of loans.
    save->layerOne.money = 50;
    ClickPhone();
    EXPECT_EQ(calls::Requested(dm), V{"notBankrupt"});
    EXPECT_EQ(Loans(), 1);
}

TEST_F(PhoneOnTheTable, NeitherSpaceNorAClickPicksUpUnderAPanelAndOnlyAClickOverAnOpenTicket) {
    dm->QueueDialogue("notBankrupt", false, nullptr, false);
    ASSERT_TRUE(w.StepUntil([&] { return phone->IsRinging(); }, 6));
    // The flag is set by hand here and cleared again before Escape, so that the later assertion on
    // it proves the pause menu itself raised it.
    player->panelOverlayActive = true;
    w.PressKey(eng::Key::Space);
    EXPECT_TRUE(phone->IsRinging());
    player->panelOverlayActive = false;
    // Nor a click on it under the pause menu (the table's pointer rule).
    w.PressKey(eng::Key::Escape);
    ASSERT_TRUE(Player::PanelOverlayActive());
    ClickPhone();
    EXPECT_TRUE(phone->IsRinging());
    w.PressKey(eng::Key::Escape);

    ItemSpawner* spawner = ItemSpawner::Current();
    TableItem* item = spawner->SpawnTableItem("Day Job", spawner->GetTableItemSprite("Day Job"), false);
    ASSERT_NE(item, nullptr);
    item->transform().SetPosition(eng::Vec3{0, 0, 0});
    player->OpenTicket(item, false);
    w.Step();
    ASSERT_TRUE(player->IsTicketOpen());
    // One ringing call serves the whole test, so the click that answers it has to come last. Over
    // an open ticket Space is still refused while the pointer is let through.
    w.PressKey(eng::Key::Space);
    EXPECT_TRUE(phone->IsRinging());
    ClickPhone();
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_TRUE(DialogueManager::IsActive());
}

TEST_F(PhoneOnTheTable, AClickOnTheLiftedHandsetPicksUp) {
    dm->QueueDialogue("notBankrupt", false, nullptr, false);
    ASSERT_TRUE(w.StepUntil([&] { return phone->IsRinging(); }, 6));
    w.StepSeconds(0.4f);
    // After 0.4 s of ringing the handset is off its rest. The aim is taken from the handset's own
    // current position, slightly below its centre, so the clickable area has to follow it upward.
    const eng::Vec3 handset = phone->phone.Get()->transform().position();
    const eng::Vec2 at = eng::Camera::Main()->WorldToScreenPoint(eng::Vec2{handset.x, handset.y - 0.1f});
    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.Step();
    w.PointerUp(at);
    w.Step();
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_TRUE(DialogueManager::IsActive());
}

TEST_F(PhoneOnTheTable, ThePhoneSitsRightOfTheFeltAndTheSpeechPanelClearOfTheShop) {
    const eng::Vec3 p = phone->transform().position();
    EXPECT_GT(p.x, 2.4f);
    const eng::Vec2 screen = PhoneOnScreen();
    EXPECT_GT(screen.x, 0);
    EXPECT_LT(screen.x, 1920);
    EXPECT_GT(screen.y, 0);
    EXPECT_LT(screen.y, 1080);

    dm->QueueDialogue("notBankrupt", false, nullptr, false);
    ASSERT_TRUE(w.StepUntil([&] { return phone->IsRinging(); }, 6));
    eng::RectTransform* panel = dm->panel.Get();
    ASSERT_NE(panel, nullptr);
    eng::Canvas* canvas = panel->gameObject()->GetComponentInParent<eng::Canvas>();
    const eng::Rect canvasRect = canvas->GetComponent<eng::RectTransform>()->WorldRect();
    // The panel flies in from wholly below the screen's bottom edge, not from a nudge away.
    ClickPhone();
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
    // Canvas y grows upward, so y + h is the panel's top edge. The 40 units of slack allow for the
    // rise during the frames that ClickPhone steps after the pickup.
    EXPECT_LE(panel->WorldRect().y + panel->WorldRect().h, canvasRect.y + 40);
    w.StepSeconds(1);
    const eng::Rect panelRect = panel->WorldRect();
    EXPECT_GE(panelRect.y, canvasRect.y);
    EXPECT_LE(panelRect.x + panelRect.w, canvasRect.x + canvasRect.w);
    eng::GameObject* hud = nullptr;
    if (eng::Engine* e = eng::Engine::Instance())
        for (eng::Canvas* c : e->FindAll<eng::Canvas>())
            if (c->gameObject()->name() == "Table HUD") hud = c->gameObject();
    ASSERT_NE(hud, nullptr);
    eng::GameObject* shop = hud->Find("ShopPanel");
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(panelRect.Overlaps(shop->GetComponent<eng::RectTransform>()->WorldRect()));
    // Readable: a good part of the screen's width.
    EXPECT_GT(panelRect.w, canvasRect.w * 0.5f);

    // And leaves the screen whole when the call ends.
    calls::Finish(dm);
    w.StepSeconds(0.3f);
    // At this moment the panel may be gone already or still sliding; if it is still active, its
    // lower edge must have left the canvas.
    if (panel->gameObject()->activeInHierarchy()) {
        EXPECT_LT(panel->WorldRect().y, canvasRect.y) << "on its way down";
    }
    w.StepSeconds(1);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
    // The hidden panel must be parked with its top edge at or under the canvas's bottom, which is
    // where the next call's flight starts.
    EXPECT_LE(panel->WorldRect().y + panel->WorldRect().h, canvasRect.y);
}

}  // namespace
