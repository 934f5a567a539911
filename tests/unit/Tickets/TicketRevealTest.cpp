// What a card does when its windows reveal: highlights, the cash-out button, jackpots and the
// Final Chance outcome.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/GlobalEvents.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

// Listens to the global events and counts them, so the tests can tell how often a reveal was
// announced and not just how the card ended up.
class TicketReveal : public TicketFixture {
protected:
    GlobalEvents* events = nullptr;
    eng::SubscriptionBag subs;
    int revealed = 0, jackpots = 0;
    std::vector<bool> finalChance;

    // The base SetUp goes first because it empties the scene; an event hub created before it would
    // be gone. The bag holds the subscriptions for as long as the fixture lives.
    void SetUp() override {
        TicketFixture::SetUp();
        events = eng::GameObject::Create("Events")->AddComponent<GlobalEvents>();
        subs += events->OnSymbolSlotRevealed.Subscribe([this](SymbolSlot*, Ticket*) { ++revealed; });
        subs += events->OnJackpot.Subscribe([this](Ticket*) { ++jackpots; });
        subs += events->OnFinalChanceScratched.Subscribe([this](bool died) { finalChance.push_back(died); });
    }
    // A card of `n` windows holding exactly `symbols` (one per window).
    Ticket* CardWith(TicketData* type, const std::vector<const SymbolData*>& symbols) {
        // The list needs at least one symbol. The type gets just the first, so the draw in
        // UpdateData has something to place; the loop then overwrites each window with the wanted
        // symbol, which takes chance out of the result.
        type->symbols = {symbols.front()};
        Ticket* t = Card(static_cast<int>(symbols.size()));
        t->UpdateData(type);
        const auto slots = t->Symbols();
        for (size_t i = 0; i < slots.size(); ++i) slots[i]->UpdateData(symbols[i], t);
        w.Step();
        return t;
    }
    const SymbolData* Sym(const std::string& ticket, const std::string& id, double value, int count,
                          SymbolType type) {
        return Symbol(ticket, id, value, count, 0, std::vector<float>(7, 1), type);
    }
};

}  // namespace

TEST_F(TicketReveal, TheCashOutButtonFollowsTheValueAndTheLastWindow) {
    // Worth nothing: no button until the card is done, then it offers 0.
    TicketData* type = Type("Plain");
    const SymbolData* blank = Sym("Plain", "Blank", 0, 1, SymbolType::Dud);
    Ticket* t = CardWith(type, {blank, blank});
    // With one window still covered, a value of 0 offers nothing. The last reveal is what brings
    // up the button.
    t->Symbols()[0]->Reveal();
    EXPECT_FALSE(t->CanCashOut());
    t->Symbols()[1]->Reveal();
    EXPECT_TRUE(t->CanCashOut());
    EXPECT_EQ(t->cashOutButtonText, "$<space=2>0");
    EXPECT_EQ(revealed, 2);

    // A revealed loss shows the button at once.
    TicketData* lossType = Type("Loss");
    // The second window stays covered here: a value other than 0 is enough to show the button
    // early.
    Ticket* loss = CardWith(lossType, {Sym("Loss", "Shark", -5, 1, SymbolType::Bad), blank});
    loss->Symbols()[0]->Reveal();
    EXPECT_TRUE(loss->CanCashOut());
    EXPECT_EQ(loss->cashOutButtonText, "$<space=2>-5");
}

// Three outcomes are told apart by the event: a losing card reports true for died, the winning
// card reports false, and the super winning card raises nothing.
TEST_F(TicketReveal, AFinalChanceCardDecidesOnEveryFullRevealAndNeverOffersCashOut) {
    w.log().Clear();
    TicketData* lost = Type("Final Chance_2");
    const SymbolData* skull = Sym("Final Chance_2", "Skull", 0, 1, SymbolType::Bad);
    Ticket* t = CardWith(lost, {skull, skull});
    // One of two windows is not a full reveal, so no outcome may be raised yet.
    t->Symbols()[0]->Reveal();
    EXPECT_TRUE(finalChance.empty());
    t->Scratch();
    EXPECT_FALSE(t->CanCashOut());
    // Scratch() reveals both again: the outcome is raised on each full reveal (the soul check needs it).
    ASSERT_GE(finalChance.size(), 1u);
    for (bool died : finalChance) EXPECT_TRUE(died);
    // No soul machine and no prestige manager here: the death cannot start, and says so.
    EXPECT_TRUE(w.log().Contains("no prestige manager"));

    // The list is emptied before each new card, so its size counts that card's events alone.
    finalChance.clear();
    TicketData* win = Type(Ticket::FINAL_CHANCE_WIN_ID);
    Ticket* good = CardWith(
        win, {Sym(Ticket::FINAL_CHANCE_WIN_ID, "SuperJPC_Final Chance", 0, 1, SymbolType::SuperJackpot)});
    good->Scratch();
    ASSERT_EQ(finalChance.size(), 1u);
    EXPECT_FALSE(finalChance[0]);
    EXPECT_FALSE(good->CanCashOut());

    finalChance.clear();
    TicketData* super = Type(Ticket::SUPER_FINAL_CHANCE_WIN_ID);
    CardWith(super, {Sym(Ticket::SUPER_FINAL_CHANCE_WIN_ID, "Star", 0, 1, SymbolType::SuperJackpot)})
        ->Scratch();
    EXPECT_TRUE(finalChance.empty());
}

TEST_F(TicketReveal, ASetFlashesEveryCopyOnceComplete) {
    TicketData* type = Type("Sets");
    const SymbolData* cherry = Sym("Sets", "Cherry", 10, 3, SymbolType::Small);
    Ticket* t = CardWith(type, {cherry, cherry, cherry, cherry});
    const auto slots = t->Symbols();
    slots[0]->Reveal();
    slots[1]->Reveal();
    // Half a second is far longer than the 0.07 s between flashes, so a highlight started too
    // early would have been counted by now.
    w.StepSeconds(0.5f);
    EXPECT_EQ(t->rewardSoundsPlayed, 0);  // two of three: nothing highlighted
    slots[2]->Reveal();
    // The first copy flashes at once in the match colour, the rest 0.07 s apart; the covered fourth too.
    EXPECT_EQ(t->rewardSoundsPlayed, 1);
    EXPECT_EQ(slots[0]->highlightColor, t->symbolMatchColor);
    // The three remaining copies follow within 3 x 0.07 = 0.21 s, which brings the count to four.
    w.StepSeconds(0.5f);
    EXPECT_EQ(t->rewardSoundsPlayed, 4);
    EXPECT_FALSE(slots[3]->IsScratched());
    // Revealing the fourth copy runs the whole highlight again: 4 + 4 = 8. The value does not
    // grow, as four copies still make one set of three, worth 10.
    slots[3]->Reveal();
    w.StepSeconds(0.5f);
    EXPECT_EQ(t->rewardSoundsPlayed, 8);
    // The value counts one set of three.
    EXPECT_EQ(t->cashOutButtonText, "$<space=2>10");
}

// A clean plate stays silent although it is worth 2, and keeps its background. A broken one swaps
// the background, plays the lose sound and flashes in the bad match colour.
TEST_F(TicketReveal, ADayJobPlateWashesQuietlyAndBreaksLoudly) {
    TicketData* dayJob = Type("Day Job");
    Ticket* clean = CardWith(dayJob, {Sym("Day Job", "Clean", 2, 1, SymbolType::Small)});
    clean->Symbols()[0]->Reveal();
    w.StepSeconds(0.3f);
    EXPECT_EQ(clean->rewardSoundsPlayed, 0);
    EXPECT_EQ(clean->bgSpriteName, "Day Job");

    Ticket* broken = CardWith(dayJob, {Sym("Day Job", "Broken", -2, 1, SymbolType::Bad)});
    broken->Symbols()[0]->Reveal();
    EXPECT_EQ(broken->bgSpriteName, "Day Job Broken");
    EXPECT_EQ(broken->loseSoundsPlayed, 1);
    EXPECT_EQ(broken->Symbols()[0]->highlightColor, broken->symbolBadMatchColor);
}

// Two separate rules: the jackpot event is raised once for each card, while the popup depends on
// whether the save already lists the type. The second card therefore raises the event but asks for
// no popup and adds no second entry.
TEST_F(TicketReveal, AJackpotCountsOncePerCardAndPopsUpOncePerRun) {
    TicketData* type = Type("Gold");
    const SymbolData* ring = Sym("Gold", "Ring", 100, 1, SymbolType::Jackpot);
    Ticket* first = CardWith(type, {ring});
    first->Symbols()[0]->Reveal();
    EXPECT_EQ(jackpots, 1);
    EXPECT_TRUE(first->IsJackpot);
    EXPECT_TRUE(first->jackpotPopupWanted);
    EXPECT_EQ(save->layerOne.jackpotsGotten, std::vector<std::string>{"Gold"});
    first->OnJackpot(false);  // the cash-out's own check: already counted
    EXPECT_EQ(jackpots, 1);

    Ticket* second = CardWith(type, {ring});
    second->Symbols()[0]->Reveal();
    EXPECT_EQ(jackpots, 2);
    EXPECT_FALSE(second->jackpotPopupWanted);
    EXPECT_EQ(save->layerOne.jackpotsGotten.size(), 1u);
}

TEST_F(TicketReveal, ScratchRevealsEveryWindowAgain) {
    TicketData* type = Type("Plain");
    const SymbolData* coin = Sym("Plain", "Coin", 3, 1, SymbolType::Small);
    Ticket* t = CardWith(type, {coin, coin, coin});
    t->Symbols()[0]->Reveal();
    EXPECT_EQ(revealed, 1);
    t->Scratch();
    // 1 + 3 = 4 events. The value does not count the repeated window twice: three coins of 3 make
    // 9.
    EXPECT_EQ(revealed, 4);  // the revealed one runs again
    EXPECT_TRUE(t->CanCashOut());
    EXPECT_EQ(t->cashOutButtonText, "$<space=2>9");
}

// The set is complete, so one flash has played and two are waiting. Hiding the card must drop
// those, so the count may not move in the half second that follows.
TEST_F(TicketReveal, HighlightsStopWithAHiddenCard) {
    TicketData* type = Type("Sets");
    const SymbolData* cherry = Sym("Sets", "Cherry", 10, 3, SymbolType::Small);
    Ticket* t = CardWith(type, {cherry, cherry, cherry});
    t->Scratch();
    const int started = t->rewardSoundsPlayed;
    t->gameObject()->SetActive(false);
    w.StepSeconds(0.5f);
    EXPECT_EQ(t->rewardSoundsPlayed, started);
}
