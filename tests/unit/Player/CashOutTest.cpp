// The pool of ticket objects, cash-out, discard and trash, and the bankruptcy ladder.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Loans/LoanGroupSave.h"
#include "Prestige/PrestigeManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIFactory.h"
#include "unit/Dialogue/CallDriver.h"
#include "unit/Player/TableFixture.h"

namespace {

// A card belongs to the item id, not to the item, so hiding it keeps its scratches and opening the
// second item brings the same object back. Cashing it out removes the pool entry together with the
// item that was open. The first item stays behind and gets a fresh card.
TEST_F(TableFixture, ItemsOfOneIdShareTheirTicketUntilItIsCashedOut) {
    TableItem* first = Put("Pocket Change", {-1, 0});
    TableItem* second = Put("Pocket Change", {1, 0});
    player->OpenTicket(first, true);
    Ticket* ticket = Open();
    ASSERT_NE(ticket, nullptr);
    ticket->Symbols()[0]->Reveal();
    w.Step();
    player->HideTicket();
    EXPECT_FALSE(ticket->gameObject()->activeSelf());
    EXPECT_EQ(Open(), nullptr);

    // Opening through the second item also makes it the one that leaves the table on cash-out,
    // which is why the item left at the end is the first.
    player->OpenTicket(second, true);
    EXPECT_EQ(Open(), ticket);
    EXPECT_TRUE(ticket->Symbols()[0]->IsScratched());

    // Cash-out pays what the card shows, takes card and item off the table and zooms out.
    const double value = ticket->GetValue(nullptr, false, false);
    // Value and balance are both read before the cash-out, because that call changes the wallet
    // and gives up the card.
    const double before = wallet->Money();
    double announced = -1;
    auto sub = GlobalEvents::Current()->OnTicketCashedOut.Subscribe([&](Ticket* t, double amount, bool user) {
        EXPECT_EQ(t, ticket);
        EXPECT_TRUE(user);
        announced = amount;
    });
    // The last argument reaches the hub's subscribers as their bool, so the handler above expects
    // true.
    player->CashOutTicket(ticket, false, true);
    EXPECT_DOUBLE_EQ(announced, value);
    EXPECT_DOUBLE_EQ(wallet->Money(), Helper::Round(before + value));
    EXPECT_EQ(player->State, PlayerState::HoveringItems);
    EXPECT_EQ(Open(), nullptr);
    // With no pool entry left, the next opening of this id has to build a new card.
    EXPECT_TRUE(player->ticketInstanceDict.empty());
    w.Step();
    // The size is asserted first, since indexing an empty list on the next line would be
    // undefined.
    ASSERT_EQ(player->TableItemCount(), 1);
    EXPECT_EQ(player->TableItems()[0].Get(), first);

    player->OpenTicket(first, false);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Open()->Symbols()[0]->IsScratched());
}

// The cached symbols are read at the moment a card is made. When the pool already holds a card for
// the id, the item asking for it only receives that card, and its own cache is ignored.
TEST_F(TableFixture, CachedSymbolsFillOnlyANewCard) {
    const auto* symbols = registry->GetSymbols("Pocket Change");
    ASSERT_TRUE(symbols && !symbols->empty());
    const SymbolData* pick = symbols->back();
    TableItem* item = Put("Pocket Change", {0, 0});
    // One symbol for each of the three windows of the fixture's card template.
    item->CachedSymbols = {pick, pick, pick};
    Ticket* ticket = player->GetTicketInstance(item, true);
    ASSERT_NE(ticket, nullptr);
    for (SymbolSlot* s : ticket->Symbols()) EXPECT_EQ(s->Data(), pick);

    // An existing card is never redrawn from another item's cache.
    ticket->Symbols()[1]->Reveal();
    TableItem* other = Put("Pocket Change", {1, 0});
    other->CachedSymbols = {symbols->front(), symbols->front(), symbols->front()};
    EXPECT_EQ(player->GetTicketInstance(other, true), ticket);
    EXPECT_EQ(ticket->Symbols()[0]->Data(), pick);
    EXPECT_TRUE(ticket->Symbols()[1]->IsScratched());
}

// The jackpot is found during the cash-out itself when nothing found it earlier. Its event comes
// first, then the hub's cash-out, and the card's own event comes last.
TEST_F(TableFixture, AJackpotCashedUnseenStillCountsAndTheCardHearsItsOwnCashOut) {
    const SymbolData* jackpot = nullptr;
    for (const SymbolData* s : *registry->GetSymbols("Pocket Change"))
        if (s->type == SymbolType::Jackpot) jackpot = s;
    ASSERT_NE(jackpot, nullptr);
    // A finished card of the scratch bot, cashed by the cat: no window was ever revealed on screen.
    TableItem* item = Put("Pocket Change", {0, 0});
    item->AutoScratched = true;
    item->CachedSymbols = {jackpot, jackpot, jackpot};
    Ticket* ticket = player->GetTicketInstance(item, false);
    ASSERT_NE(ticket, nullptr);
    // Still false here, so the jackpot event recorded below can only come from the cash-out.
    ASSERT_FALSE(ticket->IsJackpot);
    // All three handlers append to one list, so comparing the list checks their order as well as
    // their number.
    std::vector<std::string> heard;
    auto onJackpot = GlobalEvents::Current()->OnJackpot.Subscribe(
        [&](Ticket* t) { heard.push_back("jackpot " + t->Data()->id); });
    auto onHub = GlobalEvents::Current()->OnTicketCashedOut.Subscribe(
        [&](Ticket*, double, bool) { heard.push_back("hub cash-out"); });
    auto onCard = ticket->OnCashedOut.Subscribe([&] { heard.push_back("card cash-out"); });
    // Between frames the card is destroyed at once, so it hears its cash-out before it goes.
    player->CashOutTicket(ticket, true, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"jackpot Pocket Change", "hub cash-out", "card cash-out"}));
    const auto& gotten = save->layerOne.jackpotsGotten;
    EXPECT_NE(std::find(gotten.begin(), gotten.end(), "Pocket Change"), gotten.end());
}

// The order of the spawns matters: the Day Job goes first to show that it does not use up the
// flag, and the third card shows that the flag is given once. The saved firstTicketOpened is what
// later spawns are measured against.
TEST_F(TableFixture, TheRunsFirstCardOtherThanADayJobIsTheFirstTicketOfThePrestige) {
    Ticket* job = spawner->SpawnTicket("Day Job");
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->IsFirstTicketOpenedThisPrestige);
    EXPECT_FALSE(save->layerOne.firstTicketOpened);
    Ticket* first = spawner->SpawnTicket("Pocket Change");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsFirstTicketOpenedThisPrestige);
    EXPECT_TRUE(save->layerOne.firstTicketOpened);
    Ticket* second = spawner->SpawnTicket("Clover Patch");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsFirstTicketOpenedThisPrestige);
}

// Discarding must compare the card object with the pool's entry and not just the id. Matching by
// id alone would drop the pooled card when a stray of the same id goes.
TEST_F(TableFixture, DiscardLeavesAnEntryOfAnotherCardAlone) {
    TableItem* item = Put("Pocket Change", {0, 0});
    Ticket* pooled = player->GetTicketInstance(item, false);
    ASSERT_NE(pooled, nullptr);
    // A stray card of the same id that the pool never held (a sequence's own copy).
    Ticket* stray = spawner->SpawnTicket("Pocket Change");
    ASSERT_NE(stray, nullptr);
    player->DiscardTicket(stray, false, false);
    // The count is checked before the lookup, because operator[] on a missing key would insert an
    // empty entry.
    ASSERT_EQ(player->ticketInstanceDict.count("Pocket Change"), 1u);
    EXPECT_EQ(player->ticketInstanceDict["Pocket Change"].Get(), pooled);
    // A frame passes so that pending destruction is carried out; the pooled card must still be
    // there after it.
    w.Step();
    EXPECT_EQ(player->GetTicketInstance(item, false), pooled);
}

// The loan tops the balance up to 5 and pays nothing above that, so the payment is the larger of 0
// and 5 minus the money held. With 3 it pays 2, with 7 it pays 0 and the balance stays 7, and with
// 0 it pays the full 5.
TEST_F(TableFixture, ALoanPaysUpToFive) {
    struct Case {
        double money, paid, after;
    } cases[] = {{3, 2, 5}, {7, 0, 7}, {0, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        save->layerOne.money = c.money;
        TableItem* loan = Put("Loan", {0, 0});
        player->OpenTicket(loan, false);
        ASSERT_NE(Open(), nullptr);
        // No payment can be -1, so a cash-out that raises no event fails the comparison.
        double announced = -1;
        auto sub = GlobalEvents::Current()->OnTicketCashedOut.Subscribe(
            [&](Ticket*, double amount, bool) { announced = amount; });
        player->CashOutTicket(Open(), false, true);
        EXPECT_DOUBLE_EQ(announced, c.paid);
        EXPECT_DOUBLE_EQ(wallet->Money(), c.after);
        // Lets the cashed item and card go before the next case puts down another loan of the same
        // id.
        w.Step();
    }
}

// Which event a trashed item raises depends on its card. If the card is open, neither event comes
// and the card stays in play; if it is closed in the pool, the ticket event comes; without a card,
// the item event does.
TEST_F(TableFixture, TrashingTheOpenTicketsItemLeavesTheCardAlone) {
    TableItem* item = Put("Pocket Change", {0, 0});
    player->OpenTicket(item, false);
    Ticket* open = Open();
    int trashedTickets = 0, trashedItems = 0;
    auto a = GlobalEvents::Current()->OnTicketTrashed.Subscribe([&](Ticket*) { ++trashedTickets; });
    auto b = GlobalEvents::Current()->OnTableItemTrashed.Subscribe([&](TableItem*) { ++trashedItems; });
    player->DropTableItemInTrash(item, true);
    w.Step();
    EXPECT_EQ(Open(), open);
    EXPECT_EQ(trashedTickets, 0);
    EXPECT_EQ(trashedItems, 0);
    EXPECT_EQ(player->TableItemCount(), 0);

    // A closed card in the pool goes with its item; an item never opened raises the item event.
    TableItem* second = Put("Clover Patch", {0, 0});
    // Makes a card for the pool without opening it, so the drop that follows has a closed card to
    // take along.
    player->GetTicketInstance(second, false);
    player->DropTableItemInTrash(second, false);
    // The same id again, but no card was ever made for this item, so the item counter rises and
    // the ticket counter stays at 1.
    TableItem* third = Put("Clover Patch", {0, 0});
    third->AutoScratched = true;
    player->DropTableItemInTrash(third, false);
    EXPECT_EQ(trashedTickets, 1);
    EXPECT_EQ(trashedItems, 1);
}

TEST_F(TableFixture, ATrashedCatalogComesBackAfterItsCall) {
    TableItem* catalog = Put("Act 1 Catalog", {0, 0});
    ASSERT_NE(catalog, nullptr);
    player->DropTableItemInTrash(catalog, false);
    w.Step();
    // The table stays empty until the call has been answered; the catalog is not put back by the
    // drop itself.
    EXPECT_EQ(player->TableItemCount(), 0);
    EXPECT_EQ(calls::AnswerAll(w, dialogue), std::vector<std::string>{"trashingStoryItem"});
    ASSERT_EQ(player->TableItemCount(), 1);
    EXPECT_EQ(player->TableItems().back().Get()->Id(), "Act 1 Catalog");
}

// The ladder after a loss: money, what lies on the table and the loans held decide the call.
TEST_F(TableFixture, TheBankruptcyLadder) {
    // Each row lists the inputs from money to finalChanceBought, then the expected results, then
    // optionally another item id and coin strength. Three or more loans end the run whatever lies
    // on the table. Below that, a playable card leads to moneyTrouble and a table without one to
    // the lender's rescue.
    struct Case {
        double money;
        int items;
        int loans;
        // Matters at two loans: unwarned, the row gets totalBankruptcyWarning ahead of its usual
        // call; already warned, it gets the usual call alone.
        bool warned;
        // With the final chance bought, an empty table and no money do not count as bankruptcy,
        // and no call is made.
        bool finalChanceBought;
        bool bankrupt;
        // In the order they are queued, so a row with two names also checks which one comes first.
        std::vector<std::string> calls;
        // Loan items on the table after the calls have been answered; in these rows only the
        // bankrupt call brings one.
        int loanItems;
        int deaths;
        // What lies on the table, and the coin's strength (Gold Vein needs 1 to be scratched).
        std::string item = "Pocket Change";
        int coin = 0;
    } cases[] = {
        {1, 0, 0, false, false, false, {}, 0, 0},
        {0, 0, 0, false, false, true, {"bankrupt"}, 1, 0},
        {-3, 2, 0, false, false, true, {"moneyTrouble"}, 0, 0},
        {0, 0, 0, false, true, false, {}, 0, 0},
        {0, 1, 2, false, false, true, {"totalBankruptcyWarning", "moneyTrouble"}, 0, 0},
        {0, 0, 2, true, false, true, {"bankrupt"}, 1, 0},
        {0, 3, 3, false, false, true, {"totalBankruptcy"}, 0, 1},
        {0, 0, 4, true, false, true, {"totalBankruptcy"}, 0, 1},
        // A card the coin is too weak for (and no scratch bot) brings no money back: the lender comes.
        {-3, 1, 0, false, false, true, {"bankrupt"}, 1, 0, "Gold Vein"},
        {-3, 1, 0, false, false, true, {"moneyTrouble"}, 0, 0, "Gold Vein", 1},
        {0, 1, 3, true, false, true, {"totalBankruptcy"}, 0, 1, "Gold Vein"},
        // Money that buys a Day Job is no bankruptcy, with or without a card to play.
        {1, 1, 0, false, false, false, {}, 0, 0, "Gold Vein"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // Iterates over a copy, so removing items from the player's own list cannot invalidate the
        // loop.
        for (auto weak : std::vector<eng::Weak<TableItem>>(player->TableItems()))
            player->RemoveTableItem(weak.Get());
        player->TableItems().clear();
        w.Step();
        // A new manager for each row, because isDying set by one row would otherwise carry over
        // into the next.
        auto* prestige = eng::GameObject::Create("Prestige")->AddComponent<PrestigeManager>();
        save->layerOne.money = c.money;
        // Only the number of loans varies between rows; the entries themselves are default ones.
        save->layerOne.loans.assign(static_cast<size_t>(c.loans), LoanGroupSave{});
        save->layerOne.bankruptcyWarningGiven = c.warned;
        // A call such as moneyTrouble is not repeated once heard, so the record is wiped or later
        // rows would stay silent.
        save->dialoguesPlayed.clear();
        progression->boughtFinalChance = c.finalChanceBought;
        // A rescue still marked as pending would keep the next bankrupt row from asking for its
        // own.
        player->rescuePending = false;
        scratching->scratchTool.Get()->Strength = c.coin;
        for (int i = 0; i < c.items; ++i) ASSERT_NE(Put(c.item, {0, 0}), nullptr);
        dialogue->ClearQueue(true);
        dialogue->ResetDialogueCooldown();

        EXPECT_EQ(player->CheckDefeat(), c.bankrupt);
        // CheckDefeat only queues the calls, so the queue is compared before anything is answered.
        EXPECT_EQ(calls::Requested(dialogue), c.calls);
        // What the calls bring comes when they end.
        EXPECT_EQ(calls::AnswerAll(w, dialogue), c.calls);
        int loanItems = 0;
        for (auto& weak : player->TableItems())
            if (weak.Get() && weak.Get()->Id() == "Loan") ++loanItems;
        EXPECT_EQ(loanItems, c.loanItems);
        // Gives the end of the run time to begin after its call; the rows without a death wait
        // just as long, so a late one would show.
        w.StepSeconds(1.1f);
        EXPECT_EQ(prestige->isDying, c.deaths == 1);
        // One of the two rows with two loans starts unwarned, so there the flag must have been set
        // by the warning.
        if (c.loans == 2) {
            EXPECT_TRUE(save->layerOne.bankruptcyWarningGiven);
        }
        eng::GameObject::Destroy(prestige->gameObject());
        w.Step();
    }
}

// Repeated checks must not stack up calls, neither while moneyTrouble waits nor while the rescue
// rings.
TEST_F(TableFixture, MoneyTroubleIsHeardOnceAndARescueIsNotQueuedTwice) {
    save->layerOne.money = 0;
    Put("Pocket Change", {0, 0});
    player->CheckDefeat();
    player->CheckDefeat();
    EXPECT_EQ(calls::Requested(dialogue), std::vector<std::string>{"moneyTrouble"});
    EXPECT_EQ(calls::AnswerAll(w, dialogue), std::vector<std::string>{"moneyTrouble"});
    // Heard: the next bankruptcy with items on the table stays quiet.
    player->CheckDefeat();
    EXPECT_EQ(calls::AnswerAll(w, dialogue), std::vector<std::string>{"moneyTrouble"});
    EXPECT_FALSE(dialogue->currentDialogue);

    // Emptying the table moves the next check from moneyTrouble to the rescue.
    for (auto weak : std::vector<eng::Weak<TableItem>>(player->TableItems()))
        player->RemoveTableItem(weak.Get());
    w.Step();
    player->CheckDefeat();
    w.Step();
    // Ringing: a second bankruptcy does not ask for a second rescue.
    player->CheckDefeat();
    EXPECT_EQ(calls::Requested(dialogue), std::vector<std::string>{"bankrupt"});
    EXPECT_TRUE(dialogue->IsRinging());
    // The loan is put down when the call ends, not when it is requested, so the table is still
    // empty while the phone rings.
    EXPECT_EQ(player->TableItemCount(), 0);
    EXPECT_EQ(calls::AnswerAll(w, dialogue), std::vector<std::string>{"bankrupt"});
    EXPECT_EQ(player->TableItemCount(), 1);
    // Cleared once the loan has arrived, so a later bankruptcy can ask for a rescue again.
    EXPECT_FALSE(player->rescuePending);
}

// The call is withdrawn if money comes back before it is answered, and that withdrawal must not
// block a later request. Once answered, it starts the death, after which further checks queue
// nothing.
TEST_F(TableFixture, ATotalBankruptcyCallHungUpOnIsAskedForAgainAndEndsTheRunOnce) {
    auto* prestige = eng::GameObject::Create("Prestige")->AddComponent<PrestigeManager>();
    save->layerOne.loans.assign(3, LoanGroupSave{});
    save->layerOne.money = 0;
    player->CheckDefeat();
    ASSERT_TRUE(w.StepUntil([&] { return phone->IsRinging(); }, 6));
    // Money back while it rings: the lender hangs up.
    save->layerOne.money = 5;
    w.Step();
    EXPECT_TRUE(calls::Requested(dialogue).empty());
    save->layerOne.money = 0;
    // Two checks in a row, yet the queue below holds a single request.
    player->CheckDefeat();
    player->CheckDefeat();
    EXPECT_EQ(calls::Requested(dialogue), std::vector<std::string>{"totalBankruptcy"});
    EXPECT_EQ(calls::AnswerAll(w, dialogue), std::vector<std::string>{"totalBankruptcy"});
    w.StepSeconds(1.1f);
    EXPECT_TRUE(prestige->isDying);
    player->CheckDefeat();
    EXPECT_TRUE(calls::Requested(dialogue).empty());
}

TEST_F(TableFixture, TheWallet) {
    int raised = 0;
    // Counts wallet changes only; the direct writes to the save in this test bypass the wallet and
    // raise nothing.
    auto sub = wallet->OnMoneyUpdated.Subscribe([&] { ++raised; });
    save->layerOne.money = 1;
    wallet->AddMoney(0, "x");
    EXPECT_EQ(raised, 0);
    // 1 + 2.5 = 3.5 becomes 4: the wallet keeps whole amounts.
    wallet->AddMoney(2.5, "x");
    EXPECT_DOUBLE_EQ(save->layerOne.money, 4);
    save->layerOne.money = 1;
    // 1 - 1.5 = -0.5 becomes -1, so halves round away from zero on the negative side too.
    wallet->AddMoney(-1.5, "x");
    EXPECT_DOUBLE_EQ(save->layerOne.money, -1);
    save->layerOne.money = 7;
    // The exact balance may be spent, leaving 0.
    EXPECT_TRUE(wallet->TrySubtract(7));
    EXPECT_DOUBLE_EQ(wallet->Money(), 0);
    EXPECT_FALSE(wallet->TrySubtract(1));
    // A negative amount is refused, as it would otherwise add money.
    EXPECT_FALSE(wallet->TrySubtract(-1));
    // The two additions and the one successful subtraction make three; adding zero and the refused
    // subtractions raise nothing.
    EXPECT_EQ(raised, 3);
    // Only earned money feeds the goal.
    progression->allGoals = {ProgressionGoalData(1000, {ProgressionRewardData("Dialogue", "x")})};
    progression->UpdateCurrentGoal();
    const double goal = save->GetTotalMoneyEarnedThisProgressionGoal();
    // The source name decides whether money counts as earned: a loan or a reward reaches the
    // wallet but not the goal, while a ticket id feeds both.
    wallet->AddMoney(5, "Loan");
    wallet->AddMoney(5, "Reward");
    EXPECT_DOUBLE_EQ(save->GetTotalMoneyEarnedThisProgressionGoal(), goal);
    wallet->AddMoney(5, "Pocket Change");
    EXPECT_DOUBLE_EQ(save->GetTotalMoneyEarnedThisProgressionGoal(), goal + 5);
    wallet->ForceSubtract(100);
    // Three additions of 5 to an empty wallet give 15, and 15 - 100 = -85. Unlike TrySubtract,
    // this call may push the balance below zero.
    EXPECT_DOUBLE_EQ(wallet->Money(), -85);
}

}  // namespace

namespace {

TEST_F(TableFixture, TheTableFullNoticeRestartsWhenShownAgain) {
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("HUD");
    eng::Label* label = eng::UIFactory::CreateLabel(canvas->gameObject(), "Full", "Full");
    label->gameObject()->SetActive(false);
    player->tableFullLabel = label;
    player->ShowTableFullPopup();
    EXPECT_TRUE(label->gameObject()->activeSelf());
    // By now the first showing has begun to fade, which gives the second call something to undo.
    w.StepSeconds(0.9f);
    EXPECT_LT(label->color.a, 1);
    player->ShowTableFullPopup();
    EXPECT_FLOAT_EQ(label->color.a, 1);
    // The first showing would be 1.2 seconds old here and well into its fade, so full alpha proves
    // that its animation was replaced.
    w.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(label->color.a, 1);  // the fade waits for its delay again
    // 0.3 + 1.5 = 1.8 seconds after the restart the notice has run out and hidden itself.
    w.StepSeconds(1.5f);
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_NEAR(label->transform().localScale.x, 1, 1e-4f);
}

}  // namespace
