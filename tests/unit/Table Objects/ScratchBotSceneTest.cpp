// The scratch bot in the booted game scene: what it takes, how fast it works, the finished tickets
// the player opens, and the cards that travel with the items through a save.
#include "Achievements/AchievementManager.h"
#include "General/StaticData.h"
#include "General/SuperJackpotManager.h"
#include "Perks/PerkManager.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "unit/Table Objects/GadgetSceneFixture.h"

namespace {

class ScratchBotScene : public GadgetScene {
protected:
    ScratchBot* bot = nullptr;

    void SetUp() override {
        GadgetScene::SetUp();
        Buy("Scratch Bot");
        bot = ScratchBot::Current();
        ASSERT_NE(bot, nullptr);
        ASSERT_TRUE(bot->gameObject()->activeInHierarchy());
        ClearPlayed();
    }
    eng::Vec2 BotPoint() {
        const eng::Vec3 p = bot->transform().position();
        return {p.x, p.y};
    }
    float WarningAlpha() { return bot->ticketTooHardWarningLabel.Get()->settings.color.a; }
    // Opens an item with a click and puts the card back with a click on the free felt.
    void OpenAndClose(TableItem* item) {
        const eng::Vec3 p = item->transform().position();
        Click({p.x, p.y});
        ASSERT_NE(OpenTicket(), nullptr);
        Player::Current()->HideTicket();
        w.Step(2);
        ASSERT_EQ(OpenTicket(), nullptr);
    }
};

// What the bot takes when offered, checked in order; only a too-hard ticket shows the warning.
TEST_F(ScratchBotScene, TryAddTicketByCase) {
    struct Case {
        const char* id;
        int capacity;
        bool expected;
        bool warning;
    } cases[] = {
        {"Loan", 3, false, false},
        {"Act 1 Catalog", 3, false, false},
        {"Upgrade Catalog", 3, false, false},
        {"Gold Vein", 3, false, true},    // hardness 3 against strength 0: d = -3
        {"Cherry Drop", 3, true, false},  // d = -2, taken at a quarter of the speed
        {"Pocket Change", 3, true, false},
        {"Pocket Change", 0, false, false},  // full; the warning is not even asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " capacity " + std::to_string(c.capacity));
        bot->capacity = c.capacity;
        TableItem* item = Put(c.id, {0.5f, -0.5f});
        ASSERT_NE(item, nullptr);
        w.StepSeconds(1);
        ASSERT_FLOAT_EQ(WarningAlpha(), 0);
        EXPECT_EQ(bot->TryAddTicket(item), c.expected);
        EXPECT_EQ(WarningAlpha() == 1, c.warning);
        EXPECT_EQ(item->col.enabled, !c.expected) << "a taken item can no longer be picked up";
        w.StepSeconds(2.5f);
        // Empty the bot again for the next case.
        Player::Current()->RemoveTableItem(item);
        w.Step();
    }
}

TEST_F(ScratchBotScene, ItemsBeingPulledInFillTheCapacityButNotTheLabel) {
    Buy("Scratch Bot Capacity");
    ASSERT_EQ(bot->Capacity(), 2);
    TableItem* a = Put("Pocket Change", {0.5f, -0.5f});
    TableItem* b = Put("Pocket Change", {0.8f, -0.5f});
    TableItem* c = Put("Pocket Change", {1.1f, -0.5f});
    ASSERT_TRUE(bot->TryAddTicket(a));
    ASSERT_TRUE(bot->TryAddTicket(b));
    EXPECT_EQ(bot->GetCurrentTicketCount(), 0);
    EXPECT_EQ(bot->capacityLabel.Get()->Text(), "0<space=9>/<space=9>2") << "still being pulled in";
    EXPECT_FALSE(bot->TryAddTicket(c)) << "two on their way fill a bot of two";
    EXPECT_FLOAT_EQ(WarningAlpha(), 0);
    w.StepSeconds(0.5f);
    EXPECT_EQ(bot->GetCurrentTicketCount(), 2);
    EXPECT_EQ(bot->capacityLabel.Get()->Text(), "2<space=9>/<space=9>2");

    // A ticket thrown away while it waits frees its place.
    eng::Weak<TableItem> cw(c);
    Player::Current()->RemoveTableItem(b);
    w.Step();
    EXPECT_EQ(bot->GetCurrentTicketCount(), 1);
    EXPECT_TRUE(bot->TryAddTicket(c));
}

TEST_F(ScratchBotScene, ADroppedTicketComesOutScratchedAndOpensRevealed) {
    TableItem* item = Put("Pocket Change", {0.3f, -0.3f});
    eng::Weak<TableItem> itemW(item);
    Drop(item, BotPoint());
    ASSERT_FALSE(Gone(itemW));
    EXPECT_FALSE(item->col.enabled);
    // About 8 s of work at strength 0 against hardness 0, plus the pull-in.
    w.StepSeconds(4);
    EXPECT_TRUE(bot->particles.front().Get()->IsPlaying()) << "flakes fly in the middle of the work";
    w.StepSeconds(3.5f);
    EXPECT_FALSE(bot->particles.front().Get()->IsPlaying()) << "and stop, once, near its end";
    EXPECT_FALSE(item->AutoScratched);
    EXPECT_LT(item->spriteRenderer.Get()->color.a, 0.01f) << "its covered face has faded out";
    ASSERT_TRUE(w.StepUntil([&] { return item->AutoScratched; }, 1.5f));
    ASSERT_EQ(bot->ScratchedTickets.size(), 1u);
    EXPECT_EQ(bot->ScratchedTickets.back().Get(), item);
    EXPECT_TRUE(item->col.enabled);
    EXPECT_EQ(bot->capacityLabel.Get()->Text(), "0<space=9>/<space=9>1");
    const eng::Vec3 at = item->transform().position();
    EXPECT_NEAR(at.y, bot->endPos.Get()->transform().position().y, 1e-4f);

    Click({at.x, at.y - 0.4f});
    Ticket* card = OpenTicket();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->AutoScratched);
    for (SymbolSlot* slot : card->Symbols()) EXPECT_TRUE(slot->revealed);
}

TEST_F(ScratchBotScene, ATooHardTicketDroppedOnTheBotFliesBackWithTheWarning) {
    TableItem* item = Put("Gold Vein", {0.3f, -0.3f});
    Drop(item, BotPoint());
    EXPECT_TRUE(item->col.enabled);
    EXPECT_FLOAT_EQ(WarningAlpha(), 1);
    EXPECT_EQ(TimesPlayed("error"), 1);
    EXPECT_TRUE(item->isMoving) << "thrown back off the bot";
    w.StepSeconds(2);
    EXPECT_FLOAT_EQ(WarningAlpha(), 0) << "faded after its delay";
}

TEST_F(ScratchBotScene, ATicketFinishesOnlyPastItsWork) {
    // Steps that add up exactly.
    w.SetFrameDelta(0.25f);
    bot->processingDuration = 1;
    TableItem* item = Put("Pocket Change", {0.3f, -0.3f});
    ASSERT_TRUE(bot->TryAddTicket(item));
    ASSERT_TRUE(w.StepUntil([&] { return bot->CurrentTicket() == item; }, 2));
    w.Step(4);
    EXPECT_FLOAT_EQ(bot->Progress(), 1);
    EXPECT_FALSE(item->AutoScratched) << "reaching the work is not enough";
    w.Step();
    EXPECT_TRUE(item->AutoScratched);
}

TEST_F(ScratchBotScene, SpeedAndEfficiency) {
    struct Case {
        int difference;
        float factor;
    } table[] = {{-5, 0}, {-3, 0}, {-2, 0.25f}, {-1, 0.5f}, {0, 1}, {1, 1.5f}, {2, 2}, {7, 2}};
    for (const Case& c : table)
        EXPECT_FLOAT_EQ(ScratchBot::GetEfficiencyMult(c.difference), c.factor) << c.difference;

    bot->extraCapacity = 0.5f;
    bot->capacity = 3;
    EXPECT_EQ(bot->Capacity(), 3) << "an extra factor below 1 counts as 1";
    bot->extraStrength = -2;
    bot->strength = 1;
    EXPECT_EQ(bot->Strength(), -1);

    // The egg timer doubles the work while charged.
    EXPECT_FLOAT_EQ(bot->SpeedMult(), 1);
    Buy("Egg Timer");
    EggTimer::SetChargeLeft(10);
    EXPECT_FLOAT_EQ(bot->SpeedMult(), 2);

    // "Day Job" counts as hardness 0 with the Dishwasher perk, whatever its design hardness.
    StaticData::Current()->ticketData.Find("Day Job")->hardness = 5;
    EXPECT_EQ(ScratchBot::GetTicketHardness("Day Job"), 5);
    PerkManager::Current()->ActivatePerk(PerkType::Dishwasher, 1);
    EXPECT_EQ(ScratchBot::GetTicketHardness("Day Job"), 0);
}

// The card already drawn for a ticket id goes with the item that enters the bot, replacing whatever
// the item carried (a restored item carries its saved card).
TEST_F(ScratchBotScene, TheOpenedCardTravelsWithTheItemAndReplacesItsCache) {
    TableItem* first = Put("Pocket Change", {0.3f, -0.3f});
    OpenAndClose(first);
    Ticket* card = Player::Current()->ticketInstanceDict["Pocket Change"].Get();
    ASSERT_NE(card, nullptr);
    std::vector<const SymbolData*> drawn;
    for (SymbolSlot* slot : card->Symbols()) drawn.push_back(slot->Data());
    ASSERT_FALSE(drawn.empty());

    TableItem* restored = Put("Pocket Change", {-0.3f, -0.3f});
    restored->CachedSymbols = drawn;
    ASSERT_TRUE(bot->TryAddTicket(restored));
    EXPECT_EQ(restored->CachedSymbols, drawn) << "replaced, not appended";
    w.Step();
    EXPECT_EQ(Player::Current()->ticketInstanceDict.count("Pocket Change"), 0u) << "the card was put away";

    ASSERT_TRUE(w.StepUntil([&] { return restored->AutoScratched; }, 12));
    Click({restored->transform().position().x, restored->transform().position().y - 0.4f});
    Ticket* shown = OpenTicket();
    ASSERT_NE(shown, nullptr);
    std::vector<const SymbolData*> after;
    for (SymbolSlot* slot : shown->Symbols()) after.push_back(slot->Data());
    EXPECT_EQ(after, drawn) << "the finished ticket shows the card that went in";
}

TEST_F(ScratchBotScene, ASuperJackpotChanceSymbolSurvivesTheSave) {
    TableItem* item = Put("Pocket Change", {0.3f, -0.3f});
    OpenAndClose(item);
    Ticket* card = Player::Current()->ticketInstanceDict["Pocket Change"].Get();
    ASSERT_NE(card, nullptr);
    std::vector<const SymbolData*> symbols;
    for (SymbolSlot* slot : card->Symbols()) symbols.push_back(slot->Data());
    symbols.back() = PerkManager::SuperJackpotChanceSymbol("Pocket Change");
    ASSERT_TRUE(bot->TryAddTicket(item));
    item->CachedSymbols = symbols;
    ASSERT_TRUE(w.StepUntil([&] { return item->AutoScratched; }, 12));

    Reload();
    bot = ScratchBot::Current();
    ASSERT_EQ(bot->ScratchedTickets.size(), 1u) << "the finished ticket waits on the output again";
    TableItem* back = bot->ScratchedTickets.back().Get();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->CachedSymbols.size(), symbols.size());
    EXPECT_EQ(back->CachedSymbols.back(), PerkManager::SuperJackpotChanceSymbol("Pocket Change"));
    Click({back->transform().position().x, back->transform().position().y - 0.4f});
    Ticket* shown = OpenTicket();
    ASSERT_NE(shown, nullptr);
    // Opened finished, its chance symbol stages the super jackpot at once: the card is the one the
    // super ticket stands in for.
    if (SuperJackpotManager* sjp = SuperJackpotManager::Current(); sjp && sjp->originalTicket.Get()) {
        EXPECT_EQ(shown->Data()->id, "Super_Pocket Change");
        shown = sjp->originalTicket.Get();
    }
    EXPECT_EQ(shown->Symbols().back()->Data()->id, "SuperJPC_Generic") << "the same card, not a new draw";
}

}  // namespace

namespace {

TEST_F(ScratchBotScene, TheHundredthFinishedTicketWaitingGrantsClickerMinigame) {
    w.SetFrameDelta(0.25f);
    bot->processingDuration = 0.5f;
    for (int i = 0; i < 98; ++i) bot->ScratchedTickets.emplace_back(Put("Pocket Change", {0.3f, -0.3f}));
    TableItem* a = Put("Pocket Change", {0.3f, -0.3f});
    ASSERT_TRUE(bot->TryAddTicket(a));
    ASSERT_TRUE(w.StepUntil([&] { return a->AutoScratched; }, 3));
    EXPECT_FALSE(AchievementManager::AchievementGotten("Clicker minigame")) << "99 waiting";
    TableItem* b = Put("Pocket Change", {0.3f, -0.3f});
    ASSERT_TRUE(bot->TryAddTicket(b));
    ASSERT_TRUE(w.StepUntil([&] { return b->AutoScratched; }, 3));
    EXPECT_TRUE(AchievementManager::AchievementGotten("Clicker minigame"));
}

// What the bot held when the run was saved: finished tickets wait on the output again, the rest
// comes back onto the table as plain tickets and the bot starts empty.
TEST_F(ScratchBotScene, AReloadKeepsFinishedTicketsAndEmptiesTheBot) {
    Buy("Scratch Bot Capacity");
    TableItem* done = Put("Pocket Change", {0.3f, -0.3f});
    ASSERT_TRUE(bot->TryAddTicket(done));
    ASSERT_TRUE(w.StepUntil([&] { return done->AutoScratched; }, 12));
    TableItem* working = Put("Clover Patch", {0.3f, -0.3f});
    ASSERT_TRUE(bot->TryAddTicket(working));
    w.StepSeconds(2);
    ASSERT_EQ(bot->CurrentTicket(), working);
    const eng::Vec3 donePos = done->transform().position();

    Reload();
    w.StepSeconds(1.5f);
    bot = ScratchBot::Current();
    ASSERT_EQ(bot->ScratchedTickets.size(), 1u);
    TableItem* back = bot->ScratchedTickets.front().Get();
    EXPECT_EQ(back->Id(), "Pocket Change");
    EXPECT_NEAR(back->transform().position().x, donePos.x, 1e-3f);
    EXPECT_NEAR(back->transform().position().y, donePos.y, 1e-3f);
    EXPECT_EQ(bot->GetCurrentTicketCount(), 0);
    EXPECT_EQ(bot->capacityLabel.Get()->Text(), "0<space=9>/<space=9>2");
    bool found = false;
    for (const auto& weak : Player::Current()->TableItems())
        if (TableItem* item = weak.Get(); item && item->Id() == "Clover Patch") {
            found = true;
            EXPECT_FALSE(item->AutoScratched);
            EXPECT_TRUE(item->col.enabled) << "a plain ticket on the table again";
        }
    EXPECT_TRUE(found);
}

}  // namespace
