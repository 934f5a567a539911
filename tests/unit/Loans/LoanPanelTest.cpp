// Taking loans from the "Loan" ticket, what they cost the player, paying them off and restoring them.
#include <gtest/gtest.h>

#include "General/BigNumFormatter.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "UI/ButtonProgressBar.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "unit/Dialogue/CallDriver.h"
#include "unit/Loans/LoanFixture.h"

namespace {

TEST(LoanSeverity, TopUpAgainstTheLastReachedGoal) {
    struct Case {
        double amount, goal;
        int severity;
    } cases[] = {
        {1000, 0, 3},  // 1000 / 5
        {10, 0, 1},    {10, 1e9, 1},         {10.5, 100, 1},      {100, 500, 1},
        {100, 499, 2}, {600, 600, 3},        {599, 600, 2},       {11, 0, 3},  // a goal under 5 counts as 5
        {20, 100, 1},  {20.0000002, 100, 1}, {20.000001, 100, 2},              // the bound is the float 0.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " against " << c.goal);
        EXPECT_EQ(LoanPanel::GetSeverity(c.amount, c.goal), c.severity);
    }
}

TEST_F(LoanFixture, CashingOutTheLoanTicketTakesALoanOfSixtyTimesTheTopUp) {
    OnlyKind("Income reduction");
    EXPECT_FALSE(TableButtonShown());
    CashOutLoan(-995);
    EXPECT_DOUBLE_EQ(wallet->Money(), 5);
    ASSERT_EQ(save->layerOne.loans.size(), 1u);
    const LoanGroupSave& loan = save->layerOne.loans[0];
    EXPECT_EQ(loan.id, "Income reduction");
    EXPECT_EQ(loan.index, 0);
    EXPECT_EQ(loan.loanNum, 1);
    EXPECT_EQ(loan.severity, 3);
    EXPECT_DOUBLE_EQ(loan.amount, 60000);
    EXPECT_EQ(save->loanCount, 1);
    EXPECT_TRUE(TableButtonShown());
    EXPECT_TRUE(eng::Tweens::IsTweening(&TableButton()->transform()));
    EXPECT_EQ(calls::Requested(dialogue).back(), "firstLoan");

    // The row tells the loan's number, its cost in the shipped words and the debt.
    ASSERT_TRUE(Row(0)->HasLoan());
    EXPECT_TRUE(Row(0)->gameObject()->activeSelf());
    EXPECT_EQ(Text(Row(0)->loanNumLabel), "Loan #1");
    EXPECT_EQ(Text(Row(0)->descriptionLabel), "Ticket income -30%");
    EXPECT_EQ(Text(Row(0)->amountLabel), BigNumFormatter::ToFormattedString(60000, false, 1));
    EXPECT_FALSE(Row(1)->gameObject()->activeSelf());

    // The running number lasts over runs: a new run starts its rows at one, its numbers do not.
    save->layerOne.loans.clear();
    w.Step(30);
    CashOutLoan(3);
    ASSERT_EQ(save->layerOne.loans.size(), 1u);
    EXPECT_EQ(save->layerOne.loans[0].loanNum, 2);
    EXPECT_EQ(save->layerOne.loans[0].severity, 1);
    EXPECT_DOUBLE_EQ(save->layerOne.loans[0].amount, 120);
}

TEST_F(LoanFixture, CashOutsThatTakeNoLoan) {
    OnlyKind("Wrong delivery");
    // Worth nothing: the money is already above the top-up.
    CashOutLoan(7);
    EXPECT_TRUE(save->layerOne.loans.empty());
    EXPECT_EQ(save->loanCount, 0);

    // Any other ticket pays without a loan.
    save->layerOne.money = 0;
    auto* events = GlobalEvents::Current();
    TableItem* item = Put("Pocket Change", {0, 0});
    player->OpenTicket(item, false);
    events->OnTicketCashedOut.Invoke(Open(), 100, true);
    EXPECT_TRUE(save->layerOne.loans.empty());
    w.Step(30);

    // A fourth loan: the money is still topped up, but no loan and no bounce.
    for (int i = 0; i < 3; ++i) loans->ActivateLoan("Wrong delivery", 1, 100);
    w.Step(60);
    ASSERT_FALSE(eng::Tweens::IsTweening(&TableButton()->transform()));
    CashOutLoan(0);
    EXPECT_DOUBLE_EQ(wallet->Money(), 5);
    EXPECT_EQ(save->layerOne.loans.size(), 3u);
    EXPECT_EQ(save->loanCount, 3);
    EXPECT_FALSE(eng::Tweens::IsTweening(&TableButton()->transform()));

    // Nor can anything else add a loan without a row to show it.
    loans->ActivateLoan("Income reduction", 3, 1);
    EXPECT_EQ(save->layerOne.loans.size(), 3u);
    EXPECT_EQ(save->loanCount, 3);
    EXPECT_TRUE(w.log().Contains("No free loan row"));
}

TEST_F(LoanFixture, QueriesSumTheLoansOfTheirKind) {
    struct Loan {
        const char* id;
        int severity;
    };
    struct Case {
        std::vector<Loan> taken;
        float multReduction;
        double priceMult;
        float speedMult;
    } cases[] = {
        {{}, 0, 1, 1},
        {{{"Income reduction", 1}, {"Income reduction", 3}}, 0.4f, 1, 1},
        {{{"Ticket price increase", 2}}, 0, 1.25, 1},
        {{{"Ticket price increase", 1}, {"Scratch bot slowed", 1}}, 0, 1.1, 0.85f},
        // Two halvings of the bot leave it a tenth of its speed, not stopped.
        {{{"Scratch bot slowed", 3}, {"Scratch bot slowed", 3}}, 0, 1, 0.1f},
        {{{"Wrong delivery", 3}, {"Smaller scratch size", 1}}, 0, 1, 1},
    };
    Ticket& ticket = AnyTicket();
    for (const Case& c : cases) {
        save->layerOne.loans.clear();
        for (int i = 0; i < LoanPanel::MAX_LOANS; ++i) Row(i)->UpdateData(std::nullopt);
        for (const Loan& l : c.taken) loans->ActivateLoan(l.id, l.severity, 100);
        SCOPED_TRACE(c.taken.size());
        EXPECT_NEAR(LoanPanel::GetTicketMultReduction(ticket), c.multReduction, 1e-6);
        EXPECT_NEAR(LoanPanel::GetTicketPriceMult(), c.priceMult, 1e-6);
        EXPECT_NEAR(LoanPanel::GetSpeedReductionMult(), c.speedMult, 1e-6);
        bot->speedMult = 2;
        EXPECT_NEAR(bot->SpeedMult(), 2 * c.speedMult, 1e-6);
    }
}

TEST_F(LoanFixture, WrongDeliveryChanceAndSwap) {
    // Kinds with the values the cases need: 1 in 2, 1 in 3 and 1 in 4.
    LoanData* kind = registry->GetLoanData("Wrong delivery");
    kind->lowValue = 2;
    kind->mediumValue = 3;
    kind->highValue = 4;
    std::vector<std::string> candidates;
    for (const auto& entry : registry->ticketData)
        if (entry.first != "Loan" && !Ticket::IsFinalChanceTicket(entry.first))
            candidates.push_back(entry.first);
    ASSERT_GE(candidates.size(), 6u);
    const std::string bought = candidates[5];

    struct Case {
        std::vector<int> severities;
        float roll;
        bool swapped;
    } cases[] = {
        {{}, 0, false},           {{3}, 0.24f, true},    {{3}, 0.25f, false},  // one in four
        {{1, 2}, 0.59f, true},    {{1, 2}, 0.6f, false},                       // 1/2 + 1/3 is capped at 0.6
        {{1, 1, 1}, 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.severities.size() << " loans, roll " << c.roll);
        save->layerOne.loans.clear();
        for (int i = 0; i < LoanPanel::MAX_LOANS; ++i) Row(i)->UpdateData(std::nullopt);
        for (int s : c.severities) loans->ActivateLoan("Wrong delivery", s, 100);
        eng::Random::ClearForcedValues();
        eng::Random::PushForcedValue(c.roll);
        const std::string got = LoanPanel::CheckModifyBoughtTicketID(bought);
        EXPECT_EQ(got != bought, c.swapped) << got;
        if (c.swapped) {
            EXPECT_TRUE(loans->wrongDeliveryIcon.Get()->gameObject()->activeSelf());
        }
    }

    // Swapped, the first three candidates and anything that is not one all become the first.
    save->layerOne.loans.clear();
    for (int i = 0; i < LoanPanel::MAX_LOANS; ++i) Row(i)->UpdateData(std::nullopt);
    loans->ActivateLoan("Wrong delivery", 1, 100);
    for (const std::string& id : {candidates[0], candidates[1], candidates[2], std::string("Final Chance")}) {
        eng::Random::PushForcedValue(0);
        EXPECT_EQ(LoanPanel::CheckModifyBoughtTicketID(id), candidates[0]) << id;
    }
    // The fifth candidate's swap is one of the first four, each of them in time.
    std::vector<int> seen(candidates.size(), 0);
    for (int i = 0; i < 400; ++i) {
        eng::Random::PushForcedValue(0);
        const std::string got = LoanPanel::CheckModifyBoughtTicketID(bought);
        for (size_t k = 0; k < candidates.size(); ++k)
            if (candidates[k] == got) ++seen[k];
    }
    for (size_t k = 0; k < candidates.size(); ++k) EXPECT_EQ(seen[k] > 0, k < 4) << candidates[k];
}

TEST_F(LoanFixture, PayingOffTheMiddleLoanMovesTheLastUp) {
    loans->ActivateLoan("Income reduction", 1, 100);
    loans->ActivateLoan("Scratch bot slowed", 2, 200);
    loans->ActivateLoan("Wrong delivery", 3, 300);
    save->layerOne.money = 250;
    wallet->RaiseMoneyUpdated();
    EXPECT_TRUE(Row(1)->payOffButton.Get()->button.Get()->IsInteractable());
    EXPECT_FALSE(Row(2)->payOffButton.Get()->button.Get()->IsInteractable());
    EXPECT_EQ(Row(2)->amountLabel.Get()->color, loans->cantAffordTextColor);
    EXPECT_EQ(Row(1)->amountLabel.Get()->color, (eng::Color{0, 0, 0, 1}));

    // Too little money: nothing at all happens.
    Row(2)->OnPayOff.Invoke(Row(2));
    EXPECT_EQ(save->layerOne.loans.size(), 3u);
    EXPECT_DOUBLE_EQ(wallet->Money(), 250);

    Row(1)->OnPayOff.Invoke(Row(1));
    EXPECT_DOUBLE_EQ(wallet->Money(), 50);
    ASSERT_EQ(save->layerOne.loans.size(), 2u);
    EXPECT_EQ(save->layerOne.loans[1].id, "Wrong delivery");
    EXPECT_EQ(save->layerOne.loans[1].index, 1);
    EXPECT_EQ(save->layerOne.loans[1].loanNum, 3);
    EXPECT_EQ(save->layerOne.loans[1].severity, 3);
    EXPECT_EQ(Row(1)->SaveData()->loanNum, 3);
    EXPECT_EQ(Text(Row(1)->loanNumLabel), "Loan #3");
    EXPECT_FALSE(Row(2)->HasLoan());
    EXPECT_FALSE(Row(2)->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(LoanPanel::GetSpeedReductionMult(), 1);
    EXPECT_EQ(Played().back(), "moneyLost");
    EXPECT_TRUE(TableButtonShown());

    // Exactly the debt pays it and leaves nothing; the last one hides the table button.
    save->layerOne.money = 300;
    Row(1)->OnPayOff.Invoke(Row(1));
    save->layerOne.money = 100;
    Row(0)->OnPayOff.Invoke(Row(0));
    EXPECT_DOUBLE_EQ(wallet->Money(), 0);
    EXPECT_TRUE(save->layerOne.loans.empty());
    EXPECT_FALSE(TableButtonShown());
}

TEST_F(LoanFixture, SmallerScratchSizeTakesFromTheCoinUntilPaidOff) {
    PlayerScratchTool* tool = scratching->scratchTool.Get();
    loans->ActivateLoan("Smaller scratch size", 3, 10);  // 2
    loans->ActivateLoan("Smaller scratch size", 1, 10);  // 1
    EXPECT_EQ(tool->SizeReduction, 3);
    save->layerOne.money = 10;
    Row(0)->OnPayOff.Invoke(Row(0));
    EXPECT_EQ(tool->SizeReduction, 1);
}

TEST_F(LoanFixture, RestoringAtCreationAppliesEachLoanOnceAndSavesNothing) {
    PlayerScratchTool* tool = scratching->scratchTool.Get();
    eng::GameObject::Destroy(loans->gameObject());
    w.Step();
    save->loanCount = 7;
    save->layerOne.loans = {LoanGroupSave("Smaller scratch size", 0, 5, 3, 40),
                            LoanGroupSave("Ticket price increase", 4, 6, 2, 50),  // row fixed up
                            LoanGroupSave("Income reduction", 2, 7, 9, 60)};      // no such severity
    loans = LoanPanelBuilder::Build();
    w.Step();
    EXPECT_EQ(tool->SizeReduction, 2);
    EXPECT_EQ(save->loanCount, 7);
    ASSERT_EQ(save->layerOne.loans.size(), 3u);
    EXPECT_EQ(save->layerOne.loans[1].index, 1);
    EXPECT_EQ(Row(1)->SaveData()->loanNum, 6);
    EXPECT_NEAR(LoanPanel::GetTicketPriceMult(), 1.25, 1e-6);
    // The broken one is shown and can be paid, but costs nothing meanwhile.
    EXPECT_TRUE(w.log().Contains("no value for severity 9"));
    EXPECT_FLOAT_EQ(LoanPanel::GetTicketMultReduction(AnyTicket()), 0);
    EXPECT_EQ(Text(Row(2)->descriptionLabel), "Ticket income -?%");
    EXPECT_TRUE(TableButtonShown());
}

TEST_F(LoanFixture, ThePanelOpensOverTheTableAndPaysOffByHolding) {
    loans->ActivateLoan("Income reduction", 1, 40);
    save->layerOne.money = 50;
    EXPECT_FALSE(LoanPanel::IsActive());
    EXPECT_FALSE(Player::PanelOverlayActive());
    loans->Show();
    w.StepSeconds(1);
    EXPECT_TRUE(LoanPanel::IsActive());
    EXPECT_TRUE(Player::PanelOverlayActive());
    EXPECT_NEAR(loans->blackscreen.Get()->color.a, 0.88f, 1e-4);
    EXPECT_TRUE(loans->blackscreen.Get()->raycastTarget);

    // A real hold on the row's button, through the event system.
    eng::Button* pay = Row(0)->payOffButton.Get()->button.Get();
    eng::Canvas* canvas = pay->gameObject()->GetComponentInParent<eng::Canvas>();
    const eng::Vec2 at =
        canvas->CanvasToScreen(pay->GetComponent<eng::RectTransform>()->WorldRect().Center());
    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.StepSeconds(1.0f);
    EXPECT_EQ(save->layerOne.loans.size(), 1u);
    w.StepSeconds(0.7f);
    w.PointerUp(at);
    w.Step();
    EXPECT_TRUE(save->layerOne.loans.empty());
    EXPECT_DOUBLE_EQ(wallet->Money(), 10);
    // The panel stays open until the player leaves it.
    EXPECT_TRUE(LoanPanel::IsActive());
    loans->Hide();
    EXPECT_FALSE(loans->blackscreen.Get()->raycastTarget);
    w.StepSeconds(0.5f);
    EXPECT_FALSE(LoanPanel::IsActive());
    EXPECT_NEAR(loans->blackscreen.Get()->color.a, 0, 1e-4);
}

}  // namespace

namespace {

TEST_F(LoanFixture, AQuickCloseAndOpenLeavesThePanelOpenWhereItBelongs) {
    loans->ActivateLoan("Income reduction", 1, 40);
    loans->Show();
    w.StepSeconds(1);
    eng::RectTransform* panel = eng::RectTransform::Of(loans->panel.Get());
    const eng::Vec2 open = panel->anchoredPosition;
    // Opened again while it still flies out: the fly-out's end must not switch it off.
    loans->Hide();
    w.StepSeconds(0.1f);
    loans->Show();
    w.StepSeconds(1);
    EXPECT_TRUE(LoanPanel::IsActive());
    EXPECT_NEAR(panel->anchoredPosition.x, open.x, 0.5f);
    EXPECT_NEAR(panel->anchoredPosition.y, open.y, 0.5f);
    EXPECT_NEAR(loans->blackscreen.Get()->color.a, 0.88f, 1e-4);
    EXPECT_TRUE(loans->blackscreen.Get()->raycastTarget);
    EXPECT_TRUE(loans->blackscreen.Get()->gameObject()->activeSelf());
}

}  // namespace
