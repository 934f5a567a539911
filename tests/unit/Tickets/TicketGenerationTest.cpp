/*
 * Runs tickets through Ticket::UpdateData in a headless world and checks which symbols land in the
 * slots. Each test registers a type through the fixture, gives it symbols with seven chance
 * weights, builds a card and reads the slots back after a draw. What decides a draw is shared
 * state that has to be set first: the player's luck, the save's jackpots and levels, the perks,
 * and the queue of forced random values. Where a rule is about odds, the tests force the draw or
 * repeat it over many cards.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Perks/PerkManager.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

// Adds two helpers to the fixture: ColumnProbe turns the chosen chance column into a symbol id,
// and Ids reads the ids back in slot order, so a test can compare them with a plain list of
// strings.
class TicketGeneration : public TicketFixture {
protected:
    // One symbol per chance column: the symbol named c<k> weighs 1 only in column k.
    TicketData* ColumnProbe(int baseLuck) {
        TicketData* t = Type("Probe", 0, baseLuck);
        for (int k = 0; k < 7; ++k) {
            std::vector<float> chances(7, 0.0f);
            chances[static_cast<size_t>(k)] = 1;
            // The type keeps pointers into symbolStore. That store is a deque, so adding the next
            // symbol leaves the earlier pointers valid. The maximum count of 0 means no cap, which
            // lets one symbol fill all the slots.
            t->symbols.push_back(
                Symbol("Probe", "c" + std::to_string(k), 1, 1, 0, chances, SymbolType::Small));
        }
        return t;
    }
    std::vector<std::string> Ids(Ticket* ticket) {
        std::vector<std::string> out;
        // A slot without data gives an empty string, so the list keeps one entry per slot and a
        // missing symbol shows up as a mismatch.
        for (SymbolSlot* s : ticket->Symbols()) out.push_back(s->Data() ? s->Data()->id : "");
        return out;
    }
};

}  // namespace

// The cases follow one formula: luck is scratchLuck minus luckReduction, floored at -3; the margin
// is that minus base luck; the column is margin + 3, held within 0 to 6. For {-1, -3, 9}: -3 - 9 =
// -12, floored to -3, minus -1 gives -2, so column 1.
TEST_F(TicketGeneration, LuckMarginPicksTheChanceColumn) {
    struct Case {
        int baseLuck, scratchLuck, luckReduction;
        const char* expected;
    };
    const Case cases[] = {
        {2, 0, 0, "c1"},    // margin -2: the "-2chance" column
        {0, 0, 0, "c3"},    // margin 0: the middle
        {5, 0, 0, "c0"},    // margin -5: the first
        {0, 4, 0, "c6"},    // margin +4: the last
        {0, 1, 5, "c0"},    // luck never below -3
        {-1, -3, 9, "c1"},  // -3 after the floor against base luck -1: margin -2
    };
    for (const Case& c : cases) {
        ticketStore.clear();
        symbolStore.clear();
        TicketData* t = ColumnProbe(c.baseLuck);
        // Both luck inputs must be in place before UpdateData, because the column is chosen during
        // that draw.
        scratching->_scratchLuck = c.scratchLuck;
        scratching->LuckReduction = c.luckReduction;
        Ticket* ticket = Card(3);
        ticket->UpdateData(t);
        // In the chosen column a single symbol has weight, so all three slots must agree; a mixed
        // result would mean the slots used different columns.
        EXPECT_EQ(Ids(ticket), std::vector<std::string>(3, c.expected))
            << "base " << c.baseLuck << " luck " << c.scratchLuck << " reduction " << c.luckReduction;
    }
}

// The symbol set is built so that no slot runs dry. Four of the six slots accept a multiplier
// while x2 is capped at two, so the uncapped x3 covers the rest; Plain does the same for the
// NotMult slots once Once has been placed.
TEST_F(TicketGeneration, SlotTypesCapsAndZeroWeightsHoldOverManyCards) {
    TicketData* t = Type("Mixed");
    const SymbolData* once = Symbol("Mixed", "Once", 5, 1, 1, std::vector<float>(7, 50), SymbolType::Small);
    const SymbolData* plain = Symbol("Mixed", "Plain", 1, 3, 0, std::vector<float>(7, 10), SymbolType::Small);
    const SymbolData* never =
        Symbol("Mixed", "Never", 1, 1, 0, std::vector<float>(7, 0), SymbolType::Jackpot);
    const SymbolData* mult = Symbol("Mixed", "x2", 2, 1, 2, std::vector<float>(7, 30), SymbolType::Mult);
    const SymbolData* mult3 = Symbol("Mixed", "x3", 3, 1, 0, std::vector<float>(7, 1), SymbolType::Mult);
    t->symbols = {once, plain, never, mult, mult3};
    Ticket* ticket = Card({SymbolSlotType::OnlyMult, SymbolSlotType::Default, SymbolSlotType::NotMult,
                           SymbolSlotType::Default, SymbolSlotType::NotMult, SymbolSlotType::OnlyMult});
    for (int card = 0; card < 300; ++card) {
        ticket->UpdateData(t);
        // The tally starts afresh for each card, since the caps hold per card and not over the
        // run. Looking up a symbol that was not drawn adds a zero, so the checks below need no
        // presence test.
        std::map<const SymbolData*, int> counts;
        for (SymbolSlot* s : ticket->Symbols()) {
            ASSERT_NE(s->Data(), nullptr);
            ++counts[s->Data()];
            if (s->SlotType() == SymbolSlotType::OnlyMult) {
                EXPECT_EQ(s->Data()->type, SymbolType::Mult);
            }
            if (s->SlotType() == SymbolSlotType::NotMult) {
                EXPECT_NE(s->Data()->type, SymbolType::Mult);
            }
        }
        EXPECT_LE(counts[once], 1);
        EXPECT_LE(counts[mult], 2);
        EXPECT_EQ(counts[never], 0);
    }
    // With x3 and Plain uncapped, each slot type has a candidate left at all times, so the
    // fallback warning must not appear in any of the 300 draws.
    EXPECT_FALSE(w.log().Contains("No symbol fits"));
}

// Covers three steps of giving way: a slot type with no match draws from the other symbols, a type
// with all its symbols capped repeats its first one, and a type without symbols leaves the card
// alone.
TEST_F(TicketGeneration, AnEmptyFilterFallsBackInsteadOfLeavingTheSlotEmpty) {
    TicketData* t = Type("NoMult");
    t->symbols = {Symbol("NoMult", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small)};
    Ticket* ticket = Card({SymbolSlotType::OnlyMult, SymbolSlotType::Default});
    ticket->UpdateData(t);
    EXPECT_TRUE(w.log().Contains("No symbol fits slot type 1 on ticket NoMult"));
    EXPECT_EQ(Ids(ticket), (std::vector<std::string>{"A", "A"}));

    // Every symbol capped before the last slot: the type's first symbol, cap ignored.
    TicketData* capped = Type("Capped");
    // The cap of 1 is used up by the first slot, so the second and third both have to take the
    // fallback.
    capped->symbols = {Symbol("Capped", "Only", 1, 1, 1, std::vector<float>(7, 1), SymbolType::Small)};
    Ticket* three = Card(3);
    three->UpdateData(capped);
    EXPECT_EQ(Ids(three), (std::vector<std::string>{"Only", "Only", "Only"}));

    // No symbols at all: the slots keep what they had, and the luck column answers the middle.
    TicketData* empty = Type("Empty");
    // The same card is reused on purpose: its slots already hold Only, which makes "unchanged"
    // visible.
    three->UpdateData(empty);
    EXPECT_EQ(Ids(three), (std::vector<std::string>{"Only", "Only", "Only"}));
    EXPECT_EQ(three->GetLuckIndex(), 3);
}

// Forced values are taken in order: one draw for each of the three slots, then the roll for the
// super jackpot chance. A change in the number of draws per card would shift the roll to another
// value.
TEST_F(TicketGeneration, SuperJackpotChanceOnlyAfterTheTypesJackpot) {
    TicketData* t = Type("Lucky");
    t->symbols = {Symbol("Lucky", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small)};
    Ticket* ticket = Card({SymbolSlotType::OnlyMult, SymbolSlotType::Default, SymbolSlotType::Default});
    auto hasSjpc = [&] {
        for (SymbolSlot* s : ticket->Symbols())
            if (s->Data() && s->Data()->id == "SuperJPC_Generic") return true;
        return false;
    };
    // No jackpot yet this run: never, even with a draw of 0.
    eng::Random::PushForcedValue(0.5f);  // the OnlyMult slot's fallback draw
    eng::Random::PushForcedValue(0.5f);
    eng::Random::PushForcedValue(0.5f);
    eng::Random::PushForcedValue(0.0f);
    ticket->UpdateData(t);
    EXPECT_FALSE(hasSjpc());
    // If the roll was skipped, its forced 0 is still queued and would feed a later draw, so the
    // queue is emptied.
    eng::Random::ClearForcedValues();

    save->layerOne.jackpotsGotten.push_back("Lucky");
    SymbolChance sc;
    // The per-card chance is shared among the slots: 5 per mille / 4 slots = 1.25. The SuperLucky
    // perk doubles it to 2.5.
    ASSERT_TRUE(PerkManager::TryGetSuperJackpotChanceChance("Lucky", 4, sc));
    EXPECT_FLOAT_EQ(sc.chance, 1.25f);
    EXPECT_EQ(sc.data->type, SymbolType::SuperJackpot);
    EXPECT_EQ(sc.data->maxCount, 1);
    perks->ActivatePerk(PerkType::SuperLucky, 1);
    ASSERT_TRUE(PerkManager::TryGetSuperJackpotChanceChance("Lucky", 4, sc));
    EXPECT_FLOAT_EQ(sc.chance, 2.5f);
    perks->DeactivatePerk(PerkType::SuperLucky);

    // The per-card chance is 5 per mille: a draw of 0.0049 places it, 0.005 does not.
    for (float r : {0.005f, 0.0049f}) {
        eng::Random::PushForcedValue(0.5f);
        eng::Random::PushForcedValue(0.5f);
        eng::Random::PushForcedValue(0.5f);
        eng::Random::PushForcedValue(r);
        ticket->UpdateData(t);
        eng::Random::ClearForcedValues();
        EXPECT_EQ(hasSjpc(), r < 0.005f) << r;
    }
    EXPECT_TRUE(ticket->HasSuperJackpot());

    // Over many seeded cards it lands on every slot, the mult-only one included.
    std::vector<int> placed(3, 0);
    // At 5 per mille, 20000 cards give about 100 placements, ample for three slots. The loop stops
    // as soon as each slot has been hit, and the limit keeps a slot that is never chosen from
    // hanging the test.
    int cards = 0;
    while (cards < 20000 && std::count(placed.begin(), placed.end(), 0) > 0) {
        ticket->UpdateData(t);
        ++cards;
        auto slots = ticket->Symbols();
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i]->Data()->id == "SuperJPC_Generic") ++placed[i];
    }
    EXPECT_EQ(std::count(placed.begin(), placed.end(), 0), 0);
}

// Broken and the ring hold 90 of the 100 weight, so 50 clean draws in a row show that level 0
// overrides the weights.
TEST_F(TicketGeneration, DayJobAtLevelZeroIsAllClean) {
    TicketData* t = Type("Day Job");
    const SymbolData* clean =
        Symbol("Day Job", "Clean", 1, 1, 0, std::vector<float>(7, 10), SymbolType::Small);
    const SymbolData* broken =
        Symbol("Day Job", "Broken", -1, 1, 0, std::vector<float>(7, 50), SymbolType::Bad);
    const SymbolData* ring =
        Symbol("Day Job", "Gold Ring_DJ", 50, 1, 0, std::vector<float>(7, 40), SymbolType::Jackpot);
    t->symbols = {clean, broken, ring};
    save->layerOne.jackpotsGotten.push_back("Day Job");
    Ticket* ticket = Card(1);
    for (int i = 0; i < 50; ++i) {
        ticket->UpdateData(t);
        EXPECT_EQ(ticket->Symbols()[0]->Data(), clean);
    }
    // From level 1: the ring's weight goes to Clean, Broken keeps its own without Soft Hands.
    SetLevel("Day Job", 2);
    // Clean ends at 10 + 40 = 50 and the ring has no entry of its own. The jackpot recorded above
    // would allow a super chance entry elsewhere, yet the list has just two.
    const auto chances = PerkManager::GetSymbolChances(*ticket);
    ASSERT_EQ(chances.size(), 2u);
    EXPECT_EQ(chances[0].data, clean);
    EXPECT_FLOAT_EQ(chances[0].chance, 50);
    EXPECT_EQ(chances[1].data, broken);
    EXPECT_FLOAT_EQ(chances[1].chance, 50);
}

// Both refusals, a list of one symbol for two slots and a null type, must log and leave the
// earlier draw in place.
TEST_F(TicketGeneration, CustomListOfTheWrongLengthChangesNothing) {
    TicketData* t = Type("Two");
    const SymbolData* a = Symbol("Two", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small);
    t->symbols = {a};
    Ticket* ticket = Card(2);
    ticket->UpdateData(t);
    const SymbolData* b = Symbol("Two", "B", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small);
    ticket->GenerateCustom({b});
    EXPECT_EQ(w.log().Count("Tried to generate custom ticket with incorrect amount of symbols!"), 1u);
    EXPECT_EQ(Ids(ticket), (std::vector<std::string>{"A", "A"}));
    ticket->UpdateData(nullptr);
    EXPECT_TRUE(w.log().Contains("Tried to generate ticket when data is null"));
    EXPECT_EQ(Ids(ticket), (std::vector<std::string>{"A", "A"}));
}

// The Final Chance test ignores case and matches anywhere in the id, but needs the space. The
// super test is stricter: the id must start with "Super_", case and underscore included.
TEST(TicketIds, FinalChanceAndSuperRules) {
    EXPECT_TRUE(Ticket::IsFinalChanceTicket("Final Chance"));
    EXPECT_TRUE(Ticket::IsFinalChanceTicket("Super_FINAL CHANCE_Win"));
    EXPECT_FALSE(Ticket::IsFinalChanceTicket("FinalChance"));
    EXPECT_TRUE(Ticket::IsSuperJackpotTicket("Super_Loan"));
    EXPECT_FALSE(Ticket::IsSuperJackpotTicket("Super"));
    EXPECT_FALSE(Ticket::IsSuperJackpotTicket("super_Loan"));
    EXPECT_STREQ(Ticket::FINAL_CHANCE_WIN_ID, "Final Chance_Win");
    EXPECT_STREQ(Ticket::SUPER_FINAL_CHANCE_WIN_ID, "Super_Final Chance_Win");
}
