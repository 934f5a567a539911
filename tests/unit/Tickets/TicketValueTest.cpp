/*
 * Checks what a scratch card pays and how its multiplier is worked out and shown. Tests make
 * symbols with S and lay them on a card with Holding. They then read the payout from GetValue, the
 * jackpot flag from HasJackpot and the factor from GetMult. Level, loans and perk come from save
 * data that a test changes between reads. The label text is checked on its own, without a card.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/StaticData.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

class TicketValue : public TicketFixture {
protected:
    TicketData* type = nullptr;
    void SetUp() override {
        TicketFixture::SetUp();
        // The last argument is the growth per level: at level 2 it gives 1.5 * 1.5 = 2.25.
        type = Type("Value", 0, 0, 0.6f, 1.5f);
    }
    // A card holding exactly these symbols, all revealed unless listed in `covered`.
    Ticket* Holding(const std::vector<const SymbolData*>& symbols, const std::vector<int>& covered = {}) {
        Ticket* t = Card(static_cast<int>(symbols.size()));
        // The type is shared by the whole test, so its symbol list is replaced on each call and
        // fits the card just made.
        type->symbols = symbols;
        t->UpdateData(type);
        t->GenerateCustom(symbols);
        auto slots = t->Symbols();
        // `covered` holds slot positions, which follow the order of `symbols`.
        for (size_t i = 0; i < slots.size(); ++i)
            if (std::find(covered.begin(), covered.end(), static_cast<int>(i)) == covered.end())
                slots[i]->Reveal();
        return t;
    }
    // `needed` is how many copies make one paying set. For a Mult symbol `value` is a factor, not
    // a sum of money.
    const SymbolData* S(const char* id, double value, int needed, SymbolType type_ = SymbolType::Small) {
        return Symbol("Value", id, value, needed, 0, std::vector<float>(7, 1), type_);
    }
};

}  // namespace

TEST_F(TicketValue, SetsMultsAndJackpotsAsATable) {
    const SymbolData* three = S("Three", 10, 3);
    const SymbolData* ten = S("Ten", 10, 1);
    const SymbolData* x2 = S("x2", 2, 1, SymbolType::Mult);
    const SymbolData* half = S("Half", 0.5, 1, SymbolType::Mult);
    const SymbolData* x3 = S("x3", 3, 1, SymbolType::Mult);
    const SymbolData* loss = S("Loss", -4, 1, SymbolType::Bad);
    const SymbolData* jp = S("JP", 100, 2, SymbolType::Jackpot);
    const SymbolData* sjp = S("SJP", 1000, 1, SymbolType::SuperJackpot);
    const SymbolData* boom = S("Boom", 7, 1, SymbolType::SelfDestruct);
    struct Case {
        const char* what;
        std::vector<const SymbolData*> symbols;
        double value;
        bool jackpot;
    };
    // Only whole sets pay: five copies of a 3-set give 5 / 3 = 1 set, six give two. Copies of one
    // factor add up before multiplying, so three x2 make 10 * (2 + 2 + 2) = 60, not 80, while
    // different factors multiply: 10 * 2 * 3 = 60.
    const std::vector<Case> cases = {
        {"3 of 3", {three, three, three}, 10, false},
        {"4 of 3", {three, three, three, three}, 10, false},
        {"5 of 3", {three, three, three, three, three}, 10, false},
        {"6 of 3", {three, three, three, three, three, three}, 20, false},
        {"2 of 3", {three, three}, 0, false},
        {"one factor per symbol", {ten, x2, x2, x2}, 60, false},
        {"different factors multiply", {ten, x2, x3}, 60, false},
        {"factor below 1 does nothing", {ten, half}, 10, false},
        {"no paying set, factors only", {x2, x3}, 0, false},
        {"a loss is multiplied too", {loss, x2}, -8, false},
        {"jackpot set", {jp, jp, ten}, 110, true},
        {"half a jackpot", {jp, ten}, 10, false},
        {"super jackpot is no jackpot", {sjp}, 1000, false},
        {"self-destruct pays like any other", {boom, ten}, 17, false},
    };
    for (const Case& c : cases) {
        Ticket* t = Holding(c.symbols);
        // Starts as the opposite of the expected flag, so the check fails if GetValue leaves it
        // unwritten.
        bool hasJackpot = !c.jackpot;
        EXPECT_DOUBLE_EQ(t->GetValue(&hasJackpot, false, false), c.value) << c.what;
        EXPECT_EQ(hasJackpot, c.jackpot) << c.what;
        EXPECT_EQ(t->HasJackpot(false), c.jackpot) << c.what;
    }
}

TEST_F(TicketValue, CoveredSlotsCountOnlyWhenAskedTo) {
    const SymbolData* ten = S("Ten", 10, 1);
    const SymbolData* x2 = S("x2", 2, 1, SymbolType::Mult);
    // Slot 0 stays revealed and the three factors are covered: without them the card pays 10, with
    // them 10 * 6 = 60.
    Ticket* t = Holding({ten, x2, x2, x2}, {1, 2, 3});
    EXPECT_DOUBLE_EQ(t->GetValue(nullptr, false, false), 10);  // the player's cash-out
    EXPECT_DOUBLE_EQ(t->GetValue(nullptr, true, false), 60);   // an auto-scratched card's cash-out
    // The value override of the first slot holding a symbol speaks for all its copies.
    t->Symbols()[0]->UseValueOverride = true;
    // The override replaces the symbol's 10 before the factors apply: 25 * 6 = 150.
    t->Symbols()[0]->ValueOverride = 25;
    EXPECT_DOUBLE_EQ(t->GetValue(nullptr, true, false), 150);
}

TEST_F(TicketValue, LevelGrowthSuperBaseAndLoanShark) {
    const SymbolData* ten = S("Ten", 10, 1);
    Ticket* t = Holding({ten});
    SetLevel("Value", 2);
    EXPECT_FLOAT_EQ(t->GetMult(false), 2.25f);
    EXPECT_DOUBLE_EQ(t->GetValue(nullptr, false, false), 22.5);

    // A super card grows with its base ticket's level and growth.
    auto* registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
    // Base grows by 2 per level, so level 3 gives 2 * 2 * 2 = 8. The super type's own growth of
    // 1.1 plays no part in that.
    registry->ticketData.Set("Base", TicketData("Base", "", 1, 0, 0, 0.6f, 10, 1.5f, 2.0f, 1));
    save->layerOne.ticketProgressionDict.Set("Base", TicketProgressionData("Base"));
    SetLevel("Base", 3);
    TicketData* super = Type("Super_Base", 0, 0, 0.6f, 1.1f);
    super->symbols = {ten};
    Ticket* s = Card(1);
    s->UpdateData(super);
    EXPECT_FLOAT_EQ(s->GetMult(false), 8.0f);

    // Loan Shark: the number of loans when there are two or more.
    perks->ActivatePerk(PerkType::LoanShark, 1);
    // Back at level 0 growth gives a factor of 1, so what remains comes from the loans alone.
    SetLevel("Value", 0);
    save->layerOne.loans.emplace_back("Income reduction", 0, 1, 1, 100);
    EXPECT_FLOAT_EQ(t->GetMult(false), 1.0f);
    save->layerOne.loans.emplace_back("Income reduction", 1, 2, 1, 100);
    save->layerOne.loans.emplace_back("Income reduction", 2, 3, 1, 100);
    EXPECT_FLOAT_EQ(t->GetMult(false), 3.0f);
}

TEST(TicketMultLabel, TextAsATable) {
    struct Case {
        float ticketMult, machineMult;
        const char* text;
    };
    // The ticket's factor is shown as its distance from 1 in percent, and a factor of exactly 1
    // drops its part. Halves round to the even number: 12.5 becomes 12 and 37.5 becomes 38. The
    // machine part keeps its leading space even when it stands alone.
    const Case cases[] = {
        {1.25f, 1.5f, "+25% x1.5"},
        {0.8f, 1, "-20%"},
        {1.125f, 1, "+12%"},
        {1.375f, 1, "+38%"},
        {1, 1, ""},
        {1, 2, " x2"},
        {0, 1, "-100%"},
        {1, 1.1f, " x1.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ticket::MultLabelText(c.ticketMult, c.machineMult), c.text) << c.ticketMult;
}

TEST_F(TicketValue, LabelShowsAndPunchesOnChange) {
    Ticket* t = Holding({S("Ten", 10, 1)});
    t->multLabelPunchCount = 0;
    // Zero differs from the card's real factor of 1, so the next GetMult(true) sees a change. The
    // call after that finds the same factor and must not punch again.
    t->lastTicketMult = 0;
    t->GetMult(true);
    EXPECT_FALSE(t->multLabelEnabled);     // 1 and 1: nothing to show
    EXPECT_EQ(t->multLabelPunchCount, 1);  // but the first update always punches
    t->GetMult(true);
    EXPECT_EQ(t->multLabelPunchCount, 1);
}
