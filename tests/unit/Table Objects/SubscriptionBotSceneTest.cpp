// The subscription bot in the booted game scene: a click opens the ticket chooser, a choice makes
// it buy that ticket at each buy event of its cycle, it rests while the table is full or the chooser
// is open, the chooser lists tickets unlocked after it was built, and nothing of it is saved.
#include <gtest/gtest.h>

#include <string>

#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "GameSceneGadgetKit.h"
#include "General/StaticData.h"
#include "Table Objects/Subscription Bot/AutoBuyerSubPanel.h"
#include "Table Objects/Subscription Bot/AutoBuyerUI.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace {

class SubscriptionBotScene : public GameSceneGadgetKit {
protected:
    SubscriptionBot* bot = nullptr;
    AutoBuyerUI* chooser = nullptr;

    void SetUp() override {
        GameSceneGadgetKit::SetUp();
        Buy("Subscription Bot");
        bot = SubscriptionBot::Current();
        chooser = AutoBuyerUI::Current();
        ASSERT_TRUE(bot->gameObject()->activeInHierarchy());
        ASSERT_NE(chooser, nullptr);
        PlayerWallet::Current()->SetMoney(1000);
    }
    void ClickBot() {
        const eng::Vec3 p = bot->transform().position();
        ClickWorld({p.x, p.y});
    }
    AutoBuyerSubPanel* EntryFor(const std::string& id) {
        for (const auto& weak : chooser->subPanels)
            if (AutoBuyerSubPanel* e = weak.Get(); e && e->Ticket() && e->Ticket()->id == id) return e;
        return nullptr;
    }
    // Opens the chooser with a click on the bot and picks the entry with the pointer.
    void Choose(AutoBuyerSubPanel* entry) {
        ClickBot();
        ASSERT_TRUE(AutoBuyerUI::IsActive());
        w.StepSeconds(0.5f);  // slid in
        ClickAt(ScreenOf(entry->gameObject()));
        ASSERT_TRUE(w.StepUntil([] { return !AutoBuyerUI::IsActive(); }, 1));
        w.Step();
    }
    int Items() { return Player::Current()->TableItemCount(); }
};

TEST_F(SubscriptionBotScene, AChoiceBuysThatTicketAtEachBuyEventOfItsCycle) {
    EXPECT_EQ(bot->CurrentTicket(), nullptr);
    EXPECT_TRUE(bot->IsPaused());
    EXPECT_EQ(bot->ticketImage.Get()->sprite, bot->NoTicketSprite());
    ClearPlayed();
    ClickBot();
    EXPECT_TRUE(PlayedClipOf("buttonClick"));
    EXPECT_TRUE(AutoBuyerUI::IsActive());
    EXPECT_TRUE(Player::PanelOverlayActive()) << "the table ignores the pointer under the chooser";
    w.StepSeconds(0.5f);
    AutoBuyerSubPanel* dayJob = EntryFor("Day Job");
    ASSERT_NE(dayJob, nullptr);
    EXPECT_TRUE(dayJob->gameObject()->activeInHierarchy());
    ClickAt(ScreenOf(dayJob->gameObject()));
    ASSERT_TRUE(w.StepUntil([] { return !AutoBuyerUI::IsActive(); }, 1));
    ASSERT_NE(bot->CurrentTicket(), nullptr);
    EXPECT_EQ(bot->CurrentTicket()->id, "Day Job");
    EXPECT_NE(bot->ticketImage.Get()->sprite, bot->NoTicketSprite());

    // The cycle starts from its beginning once the chooser is gone: the first buy comes at 1.2 s.
    const int before = Items();
    w.StepSeconds(1.1f);
    EXPECT_EQ(Items(), before);
    w.StepSeconds(0.2f);
    EXPECT_EQ(Items(), before + 1);
    w.StepSeconds(2.0f);
    EXPECT_EQ(Items(), before + 2);

    // Buying Speed doubles the rate.
    bot->ProcessingSpeedMult = 2;
    w.StepSeconds(2.0f);
    EXPECT_EQ(Items(), before + 4);
}

TEST_F(SubscriptionBotScene, AtTheTableLimitItRestsRewoundAndRunsAgainFromTheStartWhenAPlaceFrees) {
    bot->maxTicketCount = Items() + 2;
    Choose(EntryFor("Day Job"));
    const int start = Items();
    ASSERT_TRUE(w.StepUntil([&] { return Items() == start + 2; }, 5));
    w.StepSeconds(3);
    EXPECT_EQ(Items(), bot->maxTicketCount) << "no buy past the limit";
    EXPECT_TRUE(bot->IsPaused());
    EXPECT_FLOAT_EQ(bot->animator.Get()->StateTime(), 0);
    // One item fewer: the bot runs from the start of its cycle, so the next buy is 1.2 s away.
    Player::Current()->RemoveTableItem(Player::Current()->TableItems().back().Get());
    w.Step();
    EXPECT_EQ(Items(), bot->maxTicketCount - 1);
    w.StepSeconds(1.1f);
    EXPECT_EQ(Items(), bot->maxTicketCount - 1);
    w.StepSeconds(0.2f);
    EXPECT_EQ(Items(), bot->maxTicketCount);
}

TEST_F(SubscriptionBotScene, TheLimitIsTheDefaultTwoHundredForEveryPurchase) {
    EXPECT_EQ(SubscriptionBot::MaxTicketCount(), 200);
    while (Items() < 199) Put("Day Job", {0.3f, 0.1f});
    EXPECT_TRUE(Player::Current()->CanBuyTickets(1));
    EXPECT_FALSE(Player::Current()->CanBuyTickets(2));
    Choose(EntryFor("Day Job"));
    w.StepSeconds(1.3f);
    EXPECT_EQ(Items(), 200);
    EXPECT_TRUE(bot->IsPaused());
    w.StepSeconds(3);
    EXPECT_EQ(Items(), 200);
}

TEST_F(SubscriptionBotScene, AnUnaffordableTicketIsRefusedByItsRowAndTheBotKeepsCycling) {
    Choose(EntryFor("Day Job"));
    PlayerWallet::Current()->SetMoney(0.4);
    const int before = Items();
    ClearPlayed();
    w.StepSeconds(1.3f);
    EXPECT_EQ(Items(), before);
    EXPECT_TRUE(PlayedClipOf("error"));
    EXPECT_FALSE(bot->IsPaused());
    PlayerWallet::Current()->SetMoney(1000);
    w.StepSeconds(2);
    EXPECT_EQ(Items(), before + 1);
}

TEST_F(SubscriptionBotScene, TheNoTicketEntryStopsItAndAClickWithAnOpenTicketDoesNothing) {
    Choose(EntryFor("Day Job"));
    EXPECT_FALSE(bot->IsPaused());
    Choose(chooser->firstPanel.Get());
    EXPECT_EQ(bot->CurrentTicket(), nullptr);
    EXPECT_TRUE(bot->IsPaused());
    EXPECT_EQ(bot->ticketImage.Get()->sprite, bot->NoTicketSprite());
    const int before = Items();
    w.StepSeconds(3);
    EXPECT_EQ(Items(), before);

    TableItem* item = Put("Day Job", {0.3f, 0.1f});
    Player::Current()->OpenTicket(item, false);
    ASSERT_TRUE(Player::Current()->IsTicketOpen());
    ClickBot();
    EXPECT_FALSE(AutoBuyerUI::IsActive());
}

TEST_F(SubscriptionBotScene, ARowUnlockedAfterTheChooserWasBuiltIsListedAtTheNextOpening) {
    ShopPanel* row = nullptr;
    for (const auto& weak : TicketShop::Current()->shopPanelList)
        if (ShopPanel* r = weak.Get(); r && r->IsLocked) {
            row = r;
            break;
        }
    ASSERT_NE(row, nullptr);
    AutoBuyerSubPanel* entry = EntryFor(row->Data.id);
    ASSERT_NE(entry, nullptr);
    ClickBot();
    EXPECT_FALSE(entry->gameObject()->activeInHierarchy());
    Choose(chooser->firstPanel.Get());
    row->SetLocked(false);
    ClickBot();
    EXPECT_TRUE(entry->gameObject()->activeInHierarchy());
}

// The choice is not saved, and a load clears it without a sound; a cycle rewound at the load never
// reaches its buy event by itself.
TEST_F(SubscriptionBotScene, AReloadForgetsTheChoiceQuietlyAndBuysNothing) {
    Choose(EntryFor("Day Job"));
    ClearPlayed();
    Reload();
    bot = SubscriptionBot::Current();
    EXPECT_TRUE(bot->gameObject()->activeInHierarchy());
    EXPECT_EQ(bot->CurrentTicket(), nullptr);
    EXPECT_FALSE(PlayedClipOf("buttonClick"));
    const int before = Items();
    w.StepSeconds(4);
    EXPECT_EQ(Items(), before);
}

}  // namespace
