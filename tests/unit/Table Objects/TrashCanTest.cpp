// The trash can: drops, the open ticket (press, button, hotkey), refusals, the wreck, the lid and the
// refund roll.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Challenges/ChallengeManager.h"
#include "General/AudioManager.h"
#include "General/CameraZoomToFit.h"
#include "Perks/PerkManager.h"
#include "Player/PlayerInputHelper.h"
#include "Scenes/TableGadgets.h"
#include "unit/Dialogue/CallDriver.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "unit/Player/TableFixture.h"

namespace {

// Destruction may still be pending when a test looks, so an object that is only marked for it
// already counts as gone.
template <class T>
bool Gone(const eng::Weak<T>& weak) {
    return !weak.Get() || weak.Get()->IsMarkedForDestroy();
}

using Names = std::vector<std::string>;

class TrashCanFixture : public TableFixture {
protected:
    TrashCan* can = nullptr;
    AudioManager* audio = nullptr;
    PerkManager* perks = nullptr;
    // The last value is the refund chance in percent: the refund test below expects a roll of 0.5
    // to pass and 0.51 to fail.
    PerkData refund{"Refund", PerkType::Refund, "Refund chance %", 1, 0, 1, 50};
    PerkData hotkeys{"Hotkeys", PerkType::Hotkeys, "Hotkeys", 1, 0, 1, 1};
    int ticketsTrashed = 0;
    int itemsTrashed = 0;
    eng::SubscriptionBag subs;

    void SetUp() override {
        // The extra templates are registered before the base set-up runs, so both Final Chance ids
        // are known when the table is built.
        RegisterPlainTicketTemplates(w.scenes(), {"Final Chance", "Final Chance_Win"});
        TableFixture::SetUp();
        audio = eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        audio->audioFolder = "";
        std::vector<eng::ClipPtr> clips;
        for (const char* n : {"trash1", "no1", "trashCanDeath1", "cardPlace1", "cardSlide1"})
            clips.push_back(std::make_shared<eng::AudioClip>(n, 1, 48000, std::vector<float>(480, 0.1f)));
        audio->LoadClipGroups(clips);
        perks = eng::GameObject::Create("PerkManager")->AddComponent<PerkManager>();
        can = BuildTrashCan({2.95f, -1.45f});
        can->gameObject()->SetActive(true);
        // The bag keeps both subscriptions with the fixture. The handlers capture this, so they
        // must not outlive it.
        subs += GlobalEvents::Current()->OnTicketTrashed.Subscribe([this](Ticket*) { ++ticketsTrashed; });
        subs += GlobalEvents::Current()->OnTableItemTrashed.Subscribe([this](TableItem*) { ++itemsTrashed; });
        w.Step(2);
        // Throws away what the set-up played, so a test's first Played() holds only its own
        // sounds.
        Played();
    }

    // What played since the last call.
    Names Played() {
        // Reads and clears in one go, so two calls never report the same sound and a check on an
        // empty list proves silence since the last call.
        Names names = eng::Audio::Get().Recorder().ClipNames();
        eng::Audio::Get().Recorder().Clear();
        Names out;
        for (const std::string& n : names)
            if (n != "cardPlace1" && n != "cardSlide1") out.push_back(n);
        return out;
    }
    eng::Vec2 CanPos() const {
        const eng::Rect box = can->WorldBox();
        return {box.x + box.w / 2, box.y + box.h / 2};
    }
    // Presses on an item, drags it to `to` (one frame there) and stops before the release.
    void DragTo(TableItem* item, eng::Vec2 to) {
        const eng::Vec3 p = item->transform().position();
        w.PointerMove(Screen({p.x, p.y}));
        w.Step();
        w.PointerDown(Screen({p.x, p.y}));
        w.Step();
        w.PointerMove(Screen(to));
        w.Step();
    }
    void Release(eng::Vec2 at) {
        w.PointerUp(Screen(at));
        w.Step();
    }
    // Records the purchase in the save as well as activating the perk, so both places agree that
    // it is owned. Data must outlive the perk, since a pointer to it is handed over; the fixture's
    // own fields do.
    void Activate(PerkData& data) {
        save->boughtPrestigeUpgrades.Set(data.id, 1);
        perks->ActivatePerk(data.type, 1, &data);
    }
    // Leaves the button down; the test has to release it itself before the next press.
    void PressOnCan() {
        w.PointerMove(Screen(CanPos()));
        w.Step();
        w.PointerDown(Screen(CanPos()));
        w.Step();
    }
};

TEST_F(TrashCanFixture, AHeldTicketOpensTheLidAndIsTrashedOnRelease) {
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    // A second item that must survive, so the count and identity checks show that only the dropped
    // one went.
    TableItem* other = Put("Clover Patch", {-1, 0});
    eng::Weak<TableItem> otherW(other);
    EXPECT_TRUE(can->IsClosed());
    DragTo(item, CanPos());
    EXPECT_EQ(player->State, PlayerState::HoldingItem);
    EXPECT_FALSE(can->IsClosed());
    Release(CanPos());
    EXPECT_TRUE(Gone(itemW));
    EXPECT_EQ(player->TableItemCount(), 1);
    EXPECT_EQ(player->TableItems()[0].Get(), other);
    EXPECT_EQ(player->State, PlayerState::HoveringItems);
    EXPECT_EQ(itemsTrashed, 1);
    // The item was never opened and so has no card: the item event fires and the ticket event does
    // not.
    EXPECT_EQ(ticketsTrashed, 0);
    EXPECT_EQ(Played(), Names{"trash1"});
    EXPECT_TRUE(can->IsClosed());

    // Moving off the can with an item closes the lid again; a drop beside it is a plain drop.
    DragTo(other, CanPos());
    EXPECT_FALSE(can->IsClosed());
    w.PointerMove(Screen({0, 0}));
    w.Step();
    EXPECT_TRUE(can->IsClosed());
    Release({0, 0});
    EXPECT_FALSE(Gone(otherW));
    EXPECT_EQ(player->TableItemCount(), 1);

    // An item lying over the can is opened by a click like anywhere else.
    other->transform().SetPosition(eng::Vec3{CanPos(), 0});
    // The item is moved on top of the can without a drag, so the click starts on the item and the
    // can must not take it.
    Click(CanPos());
    EXPECT_FALSE(Gone(otherW));
    EXPECT_NE(Open(), nullptr);
}

TEST_F(TrashCanFixture, APutBackTicketGoesWithItsCardAndAStoryItemComesBack) {
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    player->OpenTicket(item, false);
    Ticket* card = Open();
    eng::Weak<Ticket> cardW(card);
    ASSERT_NE(card, nullptr);
    w.Step();
    // Hiding puts the card away but keeps it in ticketInstanceDict, so the drop below has both an
    // item and a card to remove.
    player->HideTicket();
    w.Step();
    DragTo(item, CanPos());
    Release(CanPos());
    EXPECT_TRUE(Gone(cardW));
    EXPECT_TRUE(player->ticketInstanceDict.empty());
    // With a card behind the item the ticket event fires in place of the item event, so one throw
    // is never counted under both.
    EXPECT_EQ(ticketsTrashed, 1);
    EXPECT_EQ(itemsTrashed, 0);

    TableItem* catalog = Put("Act 1 Catalog", {0.5f, 0});
    eng::Weak<TableItem> catalogW(catalog);
    ASSERT_NE(catalog, nullptr);
    DragTo(catalog, CanPos());
    Release(CanPos());
    EXPECT_TRUE(Gone(catalogW));
    // The story item is destroyed like the rest, but the can asks for a dialogue call about it;
    // only the latest request matters here.
    const std::vector<std::string> requested = calls::Requested(dialogue);
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back(), "trashingStoryItem");
    // Asking whether a catalog is a ticket type is no missing-data error.
    EXPECT_FALSE(w.log().Contains(eng::LogType::Error, "with ID: Act 1 Catalog"));
}

TEST_F(TrashCanFixture, AFinalChanceItemIsTrashedAndWrecksTheCanForTheRun) {
    TableItem* item = Put("Final Chance", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    ASSERT_NE(item, nullptr);
    // Taken before the wreck, because the can drifts away from this height while it fades.
    const eng::Vec3 start = can->transform().position();
    DragTo(item, CanPos());
    Release(CanPos());
    EXPECT_TRUE(Gone(itemW));
    EXPECT_EQ(Played(), (Names{"trash1", "trashCanDeath1"}));
    EXPECT_TRUE(TrashCan::IsDead());
    EXPECT_TRUE(save->layerOne.trashCanDead);
    EXPECT_FALSE(TrashCan::IsActive());
    eng::SpriteRenderer* closed = can->closedSR.Get();
    EXPECT_EQ(closed->sprite, can->deadSprite);
    EXPECT_TRUE(closed->enabled());
    EXPECT_FALSE(can->openSR.Get()->enabled());
    // The extra 0.1 s takes the check past the end of the fade and the move, so both have reached
    // their final values.
    w.StepSeconds(can->dieDuration + 0.1f);
    EXPECT_NEAR(closed->color.a, 0, 1e-4f);
    EXPECT_NEAR(can->transform().position().y, start.y + can->dieMoveDistance, 1e-4f);

    // The wreck ignores the pointer and every call.
    TableItem* next = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> nextW(next);
    DragTo(next, CanPos());
    Release(CanPos());
    EXPECT_FALSE(Gone(nextW));
    bool ran = false;
    // The wreck drops the call completely: the callback is not run either, so a caller cannot
    // count on it once the can is dead.
    can->PlayTrashingAnimation(0, 0.1f, [&] { ran = true; });
    can->TrashMundoTicket(next, 0, 0.1f);
    // TrashMundoTicket normally switches the collider off at once, so a collider still on shows
    // that the call was refused before it touched the item.
    EXPECT_TRUE(next->col.enabled);
    player->OpenTicket(next, false);
    can->TrashTicket(Open());
    w.StepSeconds(0.5f);
    EXPECT_FALSE(ran);
    EXPECT_NE(Open(), nullptr);
    EXPECT_EQ(Played(), Names{});
}

TEST_F(TrashCanFixture, AReloadWithAWreckedCanShowsTheWreckSilently) {
    can->gameObject()->SetActive(false);
    eng::GameObject::Destroy(can->gameObject());
    w.Step();
    // Set after the old can is destroyed and before the new one is built, so the new can finds the
    // flag when it starts, as it would after a load.
    save->layerOne.trashCanDead = true;
    can = BuildTrashCan({2.95f, -1.45f});
    can->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(can->closedSR.Get()->sprite, can->deadSprite);
    EXPECT_FALSE(TrashCan::IsActive());
    // The death sound belongs to the moment of the wreck; coming back as a wreck plays nothing.
    EXPECT_EQ(Played(), Names{});
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    can->TrashMundoTicket(item, 0.25f, 0.25f);
    w.StepSeconds(1);
    EXPECT_FALSE(Gone(itemW));
}

TEST_F(TrashCanFixture, ChallengesWithoutTrashingThrowDropsBackButTheButtonAndHotkeyStillWork) {
    // The perk is needed for the hotkey half of each round.
    Activate(hotkeys);
    for (const char* challenge : {"Zero waste", "Hard mode"}) {
        SCOPED_TRACE(challenge);
        save->activeChallenge = challenge;
        ASSERT_TRUE(ChallengeManager::CantUseTrashCan());
        TableItem* item = Put("Pocket Change", {0.5f, 0});
        eng::Weak<TableItem> itemW(item);
        DragTo(item, CanPos());
        EXPECT_TRUE(can->cantTrashOverlay.Get()->activeSelf());
        // The lid still opens for a ticket that will be refused; the overlay is what tells the
        // player no.
        EXPECT_FALSE(can->IsClosed());
        // Read before the release, so it is the point from which the item is thrown back.
        const eng::Vec3 before = item->transform().position();
        Release(CanPos());
        EXPECT_FALSE(Gone(itemW));
        EXPECT_EQ(Played(), Names{"no1"});
        EXPECT_TRUE(item->isMoving);
        w.StepSeconds(0.5f);
        const eng::Vec3 after = item->transform().position();
        // Away from the throw-back point, below right of the can: up and to the left.
        EXPECT_LT(after.x, before.x);
        EXPECT_GT(after.y, before.y);
        EXPECT_FALSE(can->cantTrashOverlay.Get()->activeSelf());

        // An open ticket: a press on the can refuses and leaves it open; the hotkey takes it.
        player->OpenTicket(item, false);
        Ticket* card = Open();
        eng::Weak<Ticket> cardW(card);
        ASSERT_NE(card, nullptr);
        PressOnCan();
        EXPECT_EQ(Played(), Names{"no1"});
        EXPECT_EQ(Open(), card);
        w.PointerUp(Screen(CanPos()));
        w.Step();
        // The release may have put the card away, so it is opened again if needed. The weak
        // reference is then set anew, as the card may be another instance.
        if (!Open()) player->OpenTicket(item, false);
        card = Open();
        cardW = card;
        ASSERT_NE(card, nullptr);
        // The challenge blocks drops and presses on the can but not the hotkey, so the card goes
        // and only the trash sound plays.
        w.PressKey(eng::Key::X);
        EXPECT_EQ(Open(), nullptr);
        EXPECT_TRUE(Gone(cardW));
        EXPECT_EQ(Played(), Names{"trash1"});
        // Lets the lid animation run out, so the next challenge starts with a closed lid and its
        // own sounds.
        w.StepSeconds(0.3f);
    }
    // Without a challenge the can is free again, which shows the refusal follows the save and is
    // not remembered by the can.
    save->activeChallenge.reset();
    EXPECT_FALSE(ChallengeManager::CantUseTrashCan());
}

TEST_F(TrashCanFixture, APressOnTheCanTrashesTheOpenTicketUnlessTheEndingHasStarted) {
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    TableItem* closedOne = Put("Clover Patch", {-1, 0});
    // Creates a card for the other item without opening it, so two cards exist and only one of
    // them is the open one.
    Ticket* pooled = player->GetTicketInstance(closedOne, false);
    eng::Weak<Ticket> pooledW(pooled);
    player->OpenTicket(item, false);
    Ticket* card = Open();
    eng::Weak<Ticket> cardW(card);
    ASSERT_NE(card, nullptr);
    // A card that is not the open one is not thrown away (nor the open card's item with it).
    can->TrashTicket(pooled);
    EXPECT_FALSE(Gone(pooledW));
    EXPECT_EQ(Open(), card);
    EXPECT_EQ(Played(), Names{});
    int trashedCard = 0;
    auto sub =
        GlobalEvents::Current()->OnTicketTrashed.Subscribe([&](Ticket* t) { trashedCard += t == card; });
    PressOnCan();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(Gone(cardW));
    EXPECT_TRUE(Gone(itemW));
    EXPECT_EQ(player->State, PlayerState::HoveringItems);
    EXPECT_EQ(trashedCard, 1);
    EXPECT_EQ(Played(), Names{"trash1"});
    w.PointerUp(Screen(CanPos()));
    w.Step();

    TableItem* win = Put("Final Chance_Win", {0.5f, 0});
    player->OpenTicket(win, false);
    Ticket* winCard = Open();
    ASSERT_NE(winCard, nullptr);
    // Scratching the winning card is what starts the ending; the assertion guards the rest of the
    // test, which would otherwise check an ordinary card.
    winCard->Scratch();
    ASSERT_TRUE(player->HasEndingStarted());
    PressOnCan();
    EXPECT_EQ(Open(), winCard);
    EXPECT_TRUE(can->cantTrashOverlay.Get()->activeSelf());
    // The press is refused with the sound, while the direct call further down is refused in
    // silence.
    EXPECT_EQ(Played(), Names{"no1"});
    // Nor by the card's button or the hotkey: the winning ticket must reach the ending.
    can->TrashTicket(winCard);
    EXPECT_EQ(Open(), winCard);
    EXPECT_EQ(Played(), Names{});
}

TEST_F(TrashCanFixture, TheHotkeyNeedsThePerkAndAnActiveCanAndPlaysTheLid) {
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    player->OpenTicket(item, false);
    w.Step();
    w.PressKey(eng::Key::X);
    EXPECT_NE(Open(), nullptr) << "no Hotkeys perk";
    Activate(hotkeys);
    can->gameObject()->SetActive(false);
    // The perk is active now, so a card that stays open can only be due to the inactive can.
    w.PressKey(eng::Key::X);
    EXPECT_NE(Open(), nullptr) << "the can is not out";
    can->gameObject()->SetActive(true);
    w.Step();
    // Key down and key up are sent as separate steps so the frame in between can be examined: the
    // card goes at once while the lid is still shut.
    w.KeyDown(eng::Key::X);
    w.Step();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(can->IsClosed()) << "the lid opens on the next frame";
    w.KeyUp(eng::Key::X);
    w.Step();
    EXPECT_FALSE(can->IsClosed());
    EXPECT_TRUE(can->isPlayingTrashingAnimation);
    // Long enough for the short lid animation to finish and give the lid back.
    w.StepSeconds(0.2f);
    EXPECT_TRUE(can->IsClosed());
    EXPECT_FALSE(can->isPlayingTrashingAnimation);
}

TEST_F(TrashCanFixture, TheLidAnimationRunsOnceAndAnOverlappingCallOnlyGetsItsCallback) {
    std::vector<std::string> calls;
    // Opens after 0.1 s and stays open for 0.2 s, so the lid is shut at 0.05 s, open at 0.15 s and
    // shut again from 0.3 s, when the callback runs.
    can->PlayTrashingAnimation(0.1f, 0.2f, [&] { calls.push_back("first"); });
    w.StepSeconds(0.05f);
    EXPECT_TRUE(can->IsClosed());
    w.StepSeconds(0.1f);
    EXPECT_FALSE(can->IsClosed());
    can->SetClosed(true);
    EXPECT_FALSE(can->IsClosed()) << "the running lid keeps its picture";
    // Called at 0.15 s, inside the first run. Its callback is due 0.05 s later, at 0.2 s, so at
    // 0.24 s only "second" has run. The lid still belongs to the first call and closes at 0.3 s,
    // before the last check at 0.34 s.
    can->PlayTrashingAnimation(0.02f, 0.03f, [&] { calls.push_back("second"); });
    w.StepSeconds(0.09f);
    EXPECT_EQ(calls, Names{"second"});
    EXPECT_FALSE(can->IsClosed());
    w.StepSeconds(0.1f);
    EXPECT_EQ(calls, (Names{"second", "first"}));
    EXPECT_TRUE(can->IsClosed());
    EXPECT_FALSE(can->isPlayingTrashingAnimation);
}

TEST_F(TrashCanFixture, TheCatsTicketIsTakenWhenItArrives) {
    TableItem* item = Put("Pocket Change", {0, 0});
    eng::Weak<TableItem> itemW(item);
    item->AutoScratched = true;
    can->TrashMundoTicket(item, 0.25f, 0.25f);
    // With its collider off the ticket cannot be picked up while it is on its way to the can.
    EXPECT_FALSE(item->col.enabled);
    // The lid opens after 0.25 s and the ticket is taken 0.25 s later, at 0.5 s. At 0.3 s the lid
    // is open and the ticket still there; at 0.55 s the ticket is gone and the lid shut.
    w.StepSeconds(0.3f);
    EXPECT_FALSE(can->IsClosed());
    EXPECT_FALSE(Gone(itemW));
    w.StepSeconds(0.25f);
    EXPECT_TRUE(Gone(itemW));
    EXPECT_EQ(player->TableItemCount(), 0);
    EXPECT_EQ(itemsTrashed, 1);
    EXPECT_TRUE(can->IsClosed());
}

TEST_F(TrashCanFixture, RefundComesOnlyForAScratchedOrFinishedTicketAndWithThePerksChance) {
    struct Case {
        const char* name;
        bool perk;
        bool autoScratched;
        bool scratchOne;
        float roll;
        bool comesBack;
    };
    // The boundary is inclusive: with a 50 percent chance a roll of 0.5 refunds and 0.51 does not.
    // The unscratched case uses roll 0, which would win if it were rolled at all, so it shows that
    // the state of the ticket is what stops it.
    const std::vector<Case> cases{
        {"no perk", false, false, true, 0.0f, false},
        {"unscratched", true, false, false, 0.0f, false},
        {"one slot, roll under the chance", true, false, true, 0.5f, true},
        {"one slot, roll over the chance", true, false, true, 0.51f, false},
        {"finished by the bot", true, true, false, 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Perks carry over between rounds of the loop, so they are cleared for the case without
        // one.
        perks->activePerks.clear();
        if (c.perk) Activate(refund);
        TableItem* item = Put("Pocket Change", {0.5f, 0});
        eng::Weak<TableItem> itemW(item);
        item->AutoScratched = c.autoScratched;
        player->OpenTicket(item, false);
        Ticket* card = Open();
        eng::Weak<Ticket> cardW(card);
        ASSERT_NE(card, nullptr);
        // The item was flagged before opening; the card is flagged as well, so both agree on
        // whether the bot finished it.
        card->AutoScratched = c.autoScratched;
        if (c.scratchOne) card->Symbols()[0]->Reveal();
        w.Step();
        // A value left in the queue would be used before this case's roll, so the queue is emptied
        // first and again after the call.
        eng::Random::ClearForcedValues();
        eng::Random::PushForcedValue(c.roll);
        const int before = player->TableItemCount();
        can->TrashTicket(card);
        eng::Random::ClearForcedValues();
        // One ticket leaves and a refund adds one: from a count of 1 the result is 1 with a refund
        // and 0 without.
        EXPECT_EQ(player->TableItemCount(), before - 1 + (c.comesBack ? 1 : 0));
        if (c.comesBack) {
            TableItem* back = player->TableItems().back().Get();
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->Id(), "Pocket Change");
            // The refund is a fresh ticket, so it must not inherit the finished state of the one
            // thrown away, or it could be refunded again unplayed.
            EXPECT_FALSE(back->AutoScratched);
            EXPECT_TRUE(back->isMoving) << "flies in from the top";
        }
        w.Step();
        for (auto& weak : player->TableItems())
            if (TableItem* t = weak.Get()) player->RemoveTableItem(t);
        w.Step();
    }
}

TEST_F(TrashCanFixture, ADroppedItemGetsTheRollOnlyThroughItsPutBackCard) {
    Activate(refund);
    TableItem* fresh = Put("Pocket Change", {0.5f, 0});
    // Roll 0 would win any refund, so an empty table afterwards means that no refund was given to
    // an unopened item.
    eng::Random::PushForcedValue(0);
    DragTo(fresh, CanPos());
    Release(CanPos());
    EXPECT_EQ(player->TableItemCount(), 0) << "never opened: nothing to refund";
    // The forced value may not have been used, and left in place it would decide the next roll.
    eng::Random::ClearForcedValues();

    TableItem* opened = Put("Pocket Change", {0.5f, 0});
    player->OpenTicket(opened, false);
    // One revealed symbol is enough to make the ticket eligible; the card is then put away with
    // that state kept.
    Open()->Symbols()[1]->Reveal();
    w.Step();
    player->HideTicket();
    w.Step();
    eng::Random::PushForcedValue(0);
    DragTo(opened, CanPos());
    Release(CanPos());
    eng::Random::ClearForcedValues();
    ASSERT_EQ(player->TableItemCount(), 1);
    // The count is again 1, so only the identity check tells a refunded ticket from one that was
    // never taken.
    EXPECT_NE(player->TableItems()[0].Get(), opened);
}

// Adds the camera zoom to the base set-up, because the card's button waits for the zoom and the
// can must zoom out again when the last card goes.
class TrashCanZoomFixture : public TrashCanFixture {
protected:
    CameraZoomToFit* fit = nullptr;
    void SetUp() override {
        TrashCanFixture::SetUp();
        fit = camera->gameObject()->AddComponent<CameraZoomToFit>();
        w.Step();
    }
    eng::Image* ButtonImage() { return can->trashButtonImage.Get(); }
    bool ButtonShown() { return ButtonImage()->gameObject()->activeSelf(); }
    // Centre of the button in screen pixels, converted through its canvas, so it can be passed
    // straight to the pointer.
    eng::Vec2 ButtonScreenPos() {
        eng::RectTransform* rect = eng::RectTransform::Of(ButtonImage()->gameObject());
        const eng::Rect r = rect->WorldRect();
        return rect->GetCanvas()->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
    }
};

TEST_F(TrashCanZoomFixture, TheOpenCardsButtonFadesInBesideItAndAClickTrashesIt) {
    EXPECT_FALSE(ButtonShown());
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    player->OpenTicket(item, false);
    Ticket* card = Open();
    eng::Weak<Ticket> cardW(card);
    ASSERT_NE(card, nullptr);
    // The object is switched on at once, but its image starts out transparent; that is why the
    // alpha is checked separately below.
    EXPECT_TRUE(ButtonShown());
    w.StepSeconds(0.3f);
    EXPECT_NEAR(ButtonImage()->color.a, 0, 1e-4f) << "waits for the zoom";
    w.StepSeconds(1.0f);
    EXPECT_NEAR(ButtonImage()->color.a, 1, 1e-4f);
    // Left of the card, on screen.
    const eng::Vec2 at = ButtonScreenPos();
    // The bounds are in world units, so the card's left edge goes through the camera before it can
    // be compared with the button's screen position.
    const eng::Vec2 cardLeft = camera->WorldToScreenPoint({card->boundsRect.x, card->boundsRect.y});
    EXPECT_LT(at.x, cardLeft.x);
    EXPECT_GT(at.x, 0);

    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.Step();
    w.PointerUp(at);
    w.Step();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(Gone(cardW));
    EXPECT_EQ(Played(), Names{"trash1"});
    EXPECT_NEAR(fit->targetOrthoSize, fit->baseOrthoSize, 1e-5f) << "zoomed out";
    // The button fades out before its object is switched off, so it is not hidden in the same
    // frame as the click.
    w.StepSeconds(0.3f);
    EXPECT_FALSE(ButtonShown());
}

TEST_F(TrashCanZoomFixture, NoButtonForAFinalChanceTicketOrWhileTheCanIsNotOut) {
    TableItem* chance = Put("Final Chance", {0.5f, 0});
    player->OpenTicket(chance, false);
    EXPECT_FALSE(ButtonShown());
    // The first card is put away so that the second half tests an ordinary ticket, which would get
    // a button if the can were out.
    player->HideTicket();
    w.Step();
    can->gameObject()->SetActive(false);
    TableItem* item = Put("Pocket Change", {-0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    player->OpenTicket(item, false);
    EXPECT_FALSE(ButtonShown());
}

TEST_F(TrashCanZoomFixture, TrashingAFinishedTicketWithMoreWaitingKeepsTheZoomAndOpensTheNext) {
    TableItem* first = Put("Pocket Change", {0.5f, 0});
    TableItem* second = Put("Clover Patch", {-0.5f, 0});
    for (TableItem* t : {first, second}) {
        t->AutoScratched = true;
        // The flag alone does not queue a ticket; it must also stand in the bot's list, from which
        // the next one to open is taken.
        bot->ScratchedTickets.emplace_back(t);
    }
    player->OpenNextAutoScratchedTicket();
    Ticket* card = Open();
    eng::Weak<Ticket> cardW(card);
    ASSERT_NE(card, nullptr);
    // The list is taken from its end: second was added last and opens first, which leaves first
    // waiting.
    ASSERT_EQ(player->CurrentActiveTableItem.Get(), second);
    const float zoomed = fit->targetOrthoSize;
    // A smaller orthographic size means a closer view, so this makes sure the camera is zoomed in
    // before the test checks that it stays so.
    ASSERT_LT(zoomed, fit->baseOrthoSize);
    can->TrashTicket(card);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(player->CurrentActiveTableItem.Get(), first);
    // The next card opens already finished, as the bot left it, so the player does not scratch it
    // again.
    EXPECT_TRUE(Open()->AllScratched);
    // The target size has not moved, so the view does not swing out and back in between two
    // waiting cards.
    EXPECT_NEAR(fit->targetOrthoSize, zoomed, 1e-5f);

    // The last one zooms out.
    can->TrashTicket(Open());
    EXPECT_EQ(Open(), nullptr);
    EXPECT_NEAR(fit->targetOrthoSize, fit->baseOrthoSize, 1e-5f);
}

}  // namespace
