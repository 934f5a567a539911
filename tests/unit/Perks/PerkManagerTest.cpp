/*
 * Puts perk records, purchase counts and cards in place by hand, then compares PerkManager's
 * answers with figures worked out in advance. A purchase leaves three traces: a record in the
 * registry, a count in the save and an entry in the manager's active list. Strength comes from the
 * record and the saved count, while the active list decides whether a perk applies at all. Tests
 * that loop over cases therefore switch perks off, and where a case may buy zero times they also
 * clear the saved counts. The fixtures build on one another: a weight lookup first, then a card
 * with three coins, then the manager that handles experience.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Progression/TicketProgressionManager.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "unit/Perks/PerkFixture.h"

namespace {

class Perks : public PerkFixture {
protected:
    // The weight of `id` in a list of chances, -1 when it was left out.
    static float Weight(const std::vector<SymbolChance>& chances, const std::string& id) {
        // Entries without symbol data are passed over. -1 lies outside the weights used here, so a
        // symbol that was left out can't be mistaken for one with weight 0.
        for (const SymbolChance& c : chances)
            if (c.data && c.data->id == id) return c.chance;
        return -1;
    }
};

TEST_F(Perks, StrengthIsValueTimesPurchasesOrAPercentageOfIt) {
    struct Case {
        float value;
        const char* description;
        int times;
        float strength;
    };
    // The description decides the scale: a percent sign after {x} makes the strength a fraction. 5
    // bought 3 times is 15, but 25 bought twice is 50%, so 0.5. The last row has a value that
    // isn't whole, and it comes through uncut.
    const Case cases[] = {
        {5, "Ticket level cap +{x}", 3, 15},
        {5, "Ticket level cap +{x}", 0, 0},
        {25, "{x}% of broken plates come out clean", 2, 0.5f},
        {25, "{x}% of broken plates come out clean", 0, 0},
        {1.5f, "x{x}", 1, 1.5f},
    };
    for (const Case& c : cases) {
        // Record writes no count when times is 0, so an old count would survive under the same id.
        // Without this clear the second row would still find the 3 purchases of the first and give
        // 15 instead of 0.
        save->boughtPrestigeUpgrades.clear();
        const PerkData* record = Record("Some Perk", PerkType::Experienced, c.value, c.times, c.description);
        EXPECT_FLOAT_EQ(PerkManager::GetPerkValue(record), c.strength) << c.description << " x" << c.times;
    }
    // A missing record counts as strength 0, so callers may pass on a failed lookup.
    EXPECT_EQ(PerkManager::GetPerkValue(nullptr), 0);
}

TEST_F(Perks, ActivationFindsTheRecordByItsReadableNameAndKeepsItWhenSwitchedOnAgain) {
    // Record, not Buy, because Buy would hand the record over itself. Here the perk is still off,
    // and the two-argument call below has to look the record up from the type.
    const PerkData* honest = Record("Honest Work", PerkType::HonestWork, 2, 1);
    perks->ActivatePerk(PerkType::HonestWork, 1);
    const PerkData* found = nullptr;
    ASSERT_TRUE(PerkManager::TryGetActivePerk(PerkType::HonestWork, &found));
    EXPECT_EQ(found, honest);

    // A second switch-on stores the count and nothing else.
    perks->ActivatePerk(PerkType::HonestWork, 3, nullptr);
    // One entry, not two: switching on a perk that is already on updates its count in place. The
    // null record passed along must not wipe the one found earlier.
    ASSERT_EQ(perks->activePerks.size(), 1u);
    EXPECT_EQ(perks->activePerks[0].count, 3);
    EXPECT_EQ(perks->activePerks[0].data, honest);

    // Without a record the perk is still on, with none.
    perks->ActivatePerk(PerkType::IgnoranceIsBliss, 1);
    EXPECT_TRUE(w.log().Contains("Could not find perk data with ID: Ignorance is Bliss"));
    // The return value only says that the perk is on. The record can still be null, so a caller
    // that needs it has to check both.
    EXPECT_TRUE(PerkManager::TryGetActivePerk(PerkType::IgnoranceIsBliss, &found));
    EXPECT_EQ(found, nullptr);

    EXPECT_FALSE(PerkManager::TryGetActivePerk(PerkType::Hotkeys, &found));
    EXPECT_EQ(found, nullptr);
    // Switching one perk off removes its entry, so the query fails again; the call further down
    // empties the whole list.
    perks->DeactivatePerk(PerkType::HonestWork);
    EXPECT_FALSE(PerkManager::TryGetActivePerk(PerkType::HonestWork));
    perks->ActivatePerk(PerkType::Hotkeys, 1, nullptr);
    perks->DeactivateAllPerks();
    EXPECT_TRUE(perks->activePerks.empty());
}

TEST_F(Perks, LevelCaps) {
    struct Case {
        PerkType perk;
        float value;
        int times;
        const char* ticket;
        int cap;
    };
    // The cap is 10 plus the strength, cut to a whole number: 5 x 3 gives 25, and 2.5 gives 12.
    // PlateMaster5000 ignores its value and lifts the cap to INT_MAX, but for the Day Job alone.
    // The Null row buys nothing and shows the plain cap.
    const Case cases[] = {
        {PerkType::Null, 0, 0, "Pocket Change", 10},
        {PerkType::Experienced, 5, 3, "Pocket Change", 25},
        {PerkType::Experienced, 2.5f, 1, "Pocket Change", 12},
        {PerkType::PlateMaster5000, 2, 1, "Day Job", INT_MAX},
        {PerkType::PlateMaster5000, 2, 1, "Pocket Change", 10},
    };
    for (const Case& c : cases) {
        // Perks stay on until they are switched off. Without this, Experienced from the earlier
        // rows would still be on when the last row expects the plain cap of 10.
        perks->DeactivateAllPerks();
        if (c.perk != PerkType::Null) Buy("Cap Perk", c.perk, c.value, c.times);
        EXPECT_EQ(PerkManager::GetTicketMaxLevel(c.ticket), c.cap)
            << c.ticket << " " << static_cast<int>(c.perk);
    }
    // Without a manager nothing changes the cap.
    eng::GameObject::Destroy(perks->gameObject());
    // The step lets the destruction take effect before the query. PlateMaster5000 was still on
    // from the last row, so with the manager alive the Day Job would have answered INT_MAX.
    w.Step();
    EXPECT_EQ(PerkManager::GetTicketMaxLevel("Day Job"), 10);
}

TEST_F(Perks, ExperienceFactorsAreCutToWholeNumbers) {
    TicketData* pocket = Type("Pocket Change");
    struct Case {
        float value;
        int times;
        int xp;
    };
    // Quick Learner: 1.5 bought once is x1, twice (3) is x3; below 1 no experience at all.
    const Case cases[] = {{1.5f, 1, 1}, {1.5f, 2, 3}, {0.5f, 1, 0}, {2, 2, 4}};
    // The cut comes after the multiplication: 1.5 x 2 is 3, whereas cutting 1.5 first would give
    // 2. Nothing is switched off between rows because each purchase overwrites both the record and
    // the count under the same id.
    for (const Case& c : cases) {
        Buy("Quick Learner", PerkType::QuickLearner, c.value, c.times);
        EXPECT_EQ(PerkManager::GetTicketXP(*pocket, 1, false, false), c.xp) << c.value << " x" << c.times;
    }
}

TEST_F(Perks, StartingCountsOnlyEverRise) {
    Upgrade("Scratch Bot", 0);
    Upgrade("Fan", 3);
    // The count given is a floor. Scratch Bot rises from 0 to 1, while Fan already has 3 and isn't
    // lowered to 1.
    PerkManager::SetUpgradeStartingCount("Scratch Bot", 1);
    PerkManager::SetUpgradeStartingCount("Fan", 1);
    EXPECT_EQ(Bought("Scratch Bot"), 1);
    EXPECT_EQ(Bought("Fan"), 3);
    // An id without a record in the save is ignored; -1 shows that no record was created for it.
    PerkManager::SetUpgradeStartingCount("No Such Upgrade", 2);
    EXPECT_EQ(Bought("No Such Upgrade"), -1);
}

TEST_F(Perks, GadgetPerksShowTheirGadgetAndCountItBought) {
    // The records have to exist before the perks are bought, because a starting count is not given
    // to an id that the save doesn't hold.
    for (const char* id :
         {"Scratch Bot", "Spell Book", "Scratch Bot Speed", "Scratch Bot Capacity", "Scratch Bot Strength"})
        Upgrade(id, 0);
    // Above the 2 that the booster will ask for, so this count has to come through unchanged.
    Upgrade("Scratch Bot Capacity", 3);
    auto* botObj = eng::GameObject::Create("Scratch Bot");
    // The bot starts inactive, so finding it active later proves that the perk switched it on.
    botObj->SetActive(false);
    botObj->AddComponent<ScratchBot>();
    auto* book = eng::GameObject::Create("Spell Book")->AddComponent<SpellBook>();

    Buy("Starter Kit", PerkType::StarterKit, 1);
    EXPECT_TRUE(botObj->activeSelf());
    EXPECT_EQ(Bought("Scratch Bot"), 1);

    Buy("Magic", PerkType::Magic, 1);
    EXPECT_TRUE(book->CanUse);
    EXPECT_EQ(Bought("Spell Book"), 1);

    // The booster raises the bot's tunings to its strength (1 x 2 bought), not the bot itself.
    Upgrade("Scratch Bot", 0);
    // Starter Kit is still on here. The bot's count staying at 0 shows that buying another perk
    // doesn't hand out the starter's count again.
    Buy("Booster Kit", PerkType::BoosterKit, 1, 2);
    EXPECT_EQ(Bought("Scratch Bot Speed"), 2);
    EXPECT_EQ(Bought("Scratch Bot Capacity"), 3);
    EXPECT_EQ(Bought("Scratch Bot Strength"), 2);
    EXPECT_EQ(Bought("Scratch Bot"), 0);
}

// The Day Job: plates "Clean", "Broken" and the ring "Gold Ring_DJ".
TEST_F(Perks, DayJobWeights) {
    // The seven equal numbers give each symbol the same base weight whichever of them is read: 60,
    // 40 and 10, a total of 110.
    TicketData* dayJob = Type("Day Job");
    const SymbolData* clean =
        Symbol("Day Job", "Clean", 1, 1, 0, std::vector<float>(7, 60), SymbolType::Small);
    const SymbolData* broken =
        Symbol("Day Job", "Broken", 0, 1, 0, std::vector<float>(7, 40), SymbolType::Bad);
    const SymbolData* ring =
        Symbol("Day Job", "Gold Ring_DJ", 5, 1, 0, std::vector<float>(7, 10), SymbolType::Small);
    dayJob->symbols = {clean, broken, ring};
    Ticket* card = Card(1);
    card->UpdateData(dayJob);

    struct Case {
        const char* what;
        int level;
        bool fineDining;
        int softHandsBought;        // 25 % each
        float clean, broken, ring;  // -1: left out
    };
    // Weight taken from a plate or the ring goes to Clean, so each row still adds up to 110. At
    // level 2 the ring's 10 moves over and Clean has 70. Soft hands at 2 x 25% also moves half of
    // the 40, giving 60 + 10 + 20 = 90. At 4 x 25%, as at level 0, all 40 move and Broken drops
    // out. Fine Dining leaves the ring its 10.
    const Case cases[] = {
        {"level 0 never breaks", 0, false, 0, 110, -1, -1},
        {"level 0 even with soft hands", 0, false, 2, 110, -1, -1},
        {"level 2 keeps its breaks", 2, false, 0, 70, 40, -1},
        {"soft hands 2 x 25%", 1, false, 2, 90, 20, -1},
        {"soft hands 4 x 25%", 3, false, 4, 110, -1, -1},
        {"fine dining keeps the ring", 2, true, 0, 60, 40, 10},
    };
    for (const Case& c : cases) {
        perks->DeactivateAllPerks();
        SetLevel("Day Job", c.level);
        if (c.fineDining) Buy("Fine Dining", PerkType::FineDining, 1);
        if (c.softHandsBought > 0) BuyPercent("Soft Hands", PerkType::SoftHands, 25, c.softHandsBought);
        const std::vector<SymbolChance> chances = PerkManager::GetSymbolChances(*card);
        EXPECT_FLOAT_EQ(Weight(chances, "Clean"), c.clean) << c.what;
        EXPECT_FLOAT_EQ(Weight(chances, "Broken"), c.broken) << c.what;
        EXPECT_FLOAT_EQ(Weight(chances, "Gold Ring_DJ"), c.ring) << c.what;
        // The answer is in the type's symbol order.
        ASSERT_FALSE(chances.empty());
        EXPECT_EQ(chances.front().data, clean) << c.what;
    }

    // The working list keeps every entry, the emptied ones too, and can be read and changed by id.
    EXPECT_FLOAT_EQ(perks->GetChance("Gold Ring_DJ"), 10);
    perks->SetChance("Broken", 5);
    EXPECT_FLOAT_EQ(perks->GetChance("Broken"), 5);
    EXPECT_EQ(perks->GetChance("Diamond"), 0);
    perks->SetChance("Diamond", 3);
    // The failed read and the failed write each log this, hence 2. The read answers 0 instead of
    // failing.
    EXPECT_EQ(w.log().Count("Could not find symbol chance for symbol ID: Diamond"), 2u);
}

TEST_F(Perks, ADayJobWithoutItsPlatesIsReportedAndDrawsAsItIs) {
    TicketData* dayJob = Type("Day Job");
    dayJob->symbols = {Symbol("Day Job", "Clean", 1, 1, 0, std::vector<float>(7, 60), SymbolType::Small)};
    Ticket* card = Card(1);
    card->UpdateData(dayJob);
    // With Broken and the ring missing no weight is moved, so Clean keeps its own 60 and the draw
    // still has a symbol to give.
    EXPECT_FLOAT_EQ(Weight(PerkManager::GetSymbolChances(*card), "Clean"), 60);
    EXPECT_TRUE(w.log().Contains("The Day Job ticket lacks one of the symbols Clean, Broken, Gold Ring_DJ"));
}

TEST_F(Perks, SuperLuckySetsTheBadAndSuperJackpotWeightsOfSuperTicketsOnly) {
    // Skull starts at 0 and Crown at 5, so a weight that was set can be told from one that was
    // scaled: no factor turns 0 into 250.
    auto symbols = [&](const std::string& ticket) {
        return std::vector<const SymbolData*>{
            Symbol(ticket, "Coin", 1, 1, 0, std::vector<float>(7, 30), SymbolType::Small),
            Symbol(ticket, "Skull", -1, 1, 0, std::vector<float>(7, 0), SymbolType::Bad),
            Symbol(ticket, "Crown", 100, 1, 0, std::vector<float>(7, 5), SymbolType::SuperJackpot)};
    };
    TicketData* super = Type("Super_Lucky");
    super->symbols = symbols("Super_Lucky");
    TicketData* plain = Type("Lucky");
    plain->symbols = symbols("Lucky");
    Ticket* superCard = Card(1);
    superCard->UpdateData(super);
    Ticket* plainCard = Card(1);
    plainCard->UpdateData(plain);

    // Without the perk a weight of 0 leaves the symbol out.
    EXPECT_FLOAT_EQ(Weight(PerkManager::GetSymbolChances(*superCard), "Skull"), -1);
    Buy("Super Lucky", PerkType::SuperLucky, 1);
    // The two weights are replaced, not added to: Crown becomes 750 rather than 755. Coin keeps
    // its 30.
    const auto lucky = PerkManager::GetSymbolChances(*superCard);
    EXPECT_FLOAT_EQ(Weight(lucky, "Coin"), 30);
    EXPECT_FLOAT_EQ(Weight(lucky, "Skull"), 250);
    EXPECT_FLOAT_EQ(Weight(lucky, "Crown"), 750);
    // The perk is still on and both types carry the same symbol figures, so only the kind of
    // ticket explains the unchanged weights.
    const auto ordinary = PerkManager::GetSymbolChances(*plainCard);
    EXPECT_FLOAT_EQ(Weight(ordinary, "Skull"), -1);
    EXPECT_FLOAT_EQ(Weight(ordinary, "Crown"), 5);
}

// Holds one type with a coin and a jackpot, and a card of that type on which no bonus depends on
// chance. Tests change the card or the save and then ask for its multiplier.
class TicketMult : public Perks {
protected:
    TicketData* type = nullptr;
    const SymbolData* coin = nullptr;
    const SymbolData* jackpot = nullptr;
    Ticket* card = nullptr;

    void SetUp() override {
        Perks::SetUp();
        type = Type("Pocket Change");
        coin = Symbol("Pocket Change", "Coin", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small);
        jackpot =
            Symbol("Pocket Change", "Jackpot", 100, 2, 0, std::vector<float>(7, 1), SymbolType::Jackpot);
        type->symbols = {coin, jackpot};
        card = FreshCard();
    }
    // Three covered coins, every window scratched well beyond its start.
    Ticket* FreshCard() {
        Ticket* t = Card(3);
        t->UpdateData(type);
        t->GenerateCustom({coin, coin, coin});
        for (SymbolSlot* slot : t->Symbols()) {
            // A scratched share of 0.5 above the start keeps these windows from counting as left
            // alone, so IgnoranceIsBliss adds nothing unless a row changes them.
            slot->StartScratchPercentage = 0;
            slot->ScratchPercentage = 0.5f;
        }
        return t;
    }
};

TEST_F(TicketMult, EachTermOnItsOwn) {
    struct Case {
        const char* what;
        PerkType perk;
        float percent;
        int times;
        // Runs after the perk is bought and the new card is made, so it can change either the card
        // or the save just before the query.
        std::function<void()> arrange;
        float mult;
    };
    // Returns a function instead of acting at once, because the table is built before the rows
    // run. It copies its arguments, since they are gone by the time it is called.
    auto level = [this](const char* id, int lvl, int xp = 0) {
        return [this, id, lvl, xp] {
            SetLevel(id, lvl);
            save->layerOne.ticketProgressionDict[id].xp = xp;
        };
    };
    // The answer is 1 plus the perk's share: muscle memory 5% x 2 gives 1.1, smart investment 2% x
    // level 5 gives 1.1. Beginner's luck needs level 0 and no experience at all. The rows capture
    // this rather than the card, so they reach the card made for their own row.
    const std::vector<Case> cases = {
        {"no perk", PerkType::Null, 0, 0, [] {}, 1},
        {"muscle memory", PerkType::MuscleMemory, 5, 2, [] {}, 1.1f},
        {"beginners luck on a new type", PerkType::BeginnersLuck, 100, 1, [] {}, 2},
        {"beginners luck after one ticket", PerkType::BeginnersLuck, 100, 1, level("Pocket Change", 0, 1), 1},
        {"beginners luck at level 1", PerkType::BeginnersLuck, 100, 1, level("Pocket Change", 1), 1},
        {"clean freak off the Day Job", PerkType::CleanFreak, 5, 1, level("Pocket Change", 3), 1},
        {"smart investment", PerkType::SmartInvestment, 2, 1, level("Pocket Change", 5), 1.1f},
        {"completionist, all scratched", PerkType::Completionist, 5, 1, [this] { card->AllScratched = true; },
         1.05f},
        {"completionist, not all", PerkType::Completionist, 5, 1, [] {}, 1},
        {"big winner on a jackpot", PerkType::BigWinner, 25, 1, [this] { card->IsJackpot = true; }, 1.25f},
        {"big winner without", PerkType::BigWinner, 25, 1, [] {}, 1},
        {"hands off, by the bot", PerkType::HandsOff, 10, 1, [this] { card->AutoScratched = true; }, 1.1f},
        {"hands off, by hand", PerkType::HandsOff, 10, 1, [] {}, 1},
        {"self made, by hand", PerkType::SelfMadeMillionaire, 10, 1, [] {}, 1.1f},
        {"self made, by the bot", PerkType::SelfMadeMillionaire, 10, 1,
         [this] { card->AutoScratched = true; }, 1},
        {"less is more without a jackpot", PerkType::LessIsMore, 5, 1, [] {}, 1.05f},
        {"less is more, revealed jackpot", PerkType::LessIsMore, 5, 1,
         [this] {
             // Two jackpots in view cost the bonus. The next row lays the same symbols but leaves
             // them covered, and the bonus stays.
             card->GenerateCustom({jackpot, jackpot, coin});
             for (SymbolSlot* slot : card->Symbols()) slot->Reveal();
         },
         1},
        {"less is more, covered jackpot", PerkType::LessIsMore, 5, 1,
         [this] {
             card->GenerateCustom({jackpot, jackpot, coin});
         },
         1.05f},
        {"ignorance, two windows left alone", PerkType::IgnoranceIsBliss, 2, 1,
         [this] {
             auto slots = card->Symbols();
             // What counts is the share scratched beyond the start, and it has to be below 0.02.
             // The first window has 0.019 and the second 0.31 - 0.3 = 0.01, so both count; the
             // third sits exactly on 0.02 and doesn't. Two windows at 2% give 1.04.
             slots[0]->ScratchPercentage = 0.019f;
             slots[1]->StartScratchPercentage = 0.3f;
             slots[1]->ScratchPercentage = 0.31f;
             slots[2]->ScratchPercentage = 0.02f;
         },
         1.04f},
        {"a perk never bought adds nothing", PerkType::MuscleMemory, 5, 0, [] {}, 1},
        {"never below 1", PerkType::MuscleMemory, -50, 1, [] {}, 1},
    };
    for (const Case& c : cases) {
        perks->DeactivateAllPerks();
        // All rows share the id "Term". The row that buys 0 times would otherwise inherit the
        // count of the row before it and give 1.05 instead of 1.
        save->boughtPrestigeUpgrades.clear();
        // Puts level and experience back to 0, since the save outlives the row. The level 5 of
        // smart investment, for one, would otherwise carry over.
        level("Pocket Change", 0)();
        // Flags such as IsJackpot and AutoScratched stay on a card once set, so each row gets a
        // new one.
        card = FreshCard();
        if (c.perk != PerkType::Null) BuyPercent("Term", c.perk, c.percent, c.times);
        c.arrange();
        EXPECT_FLOAT_EQ(PerkManager::GetTicketMult(*card), c.mult) << c.what;
    }
}

TEST_F(TicketMult, CleanFreakCountsDayJobLevels) {
    TicketData* dayJob = Type("Day Job");
    dayJob->symbols = {
        Symbol("Day Job", "Clean", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small),
        Symbol("Day Job", "Broken", 0, 1, 0, std::vector<float>(7, 1), SymbolType::Bad),
        Symbol("Day Job", "Gold Ring_DJ", 5, 1, 0, std::vector<float>(7, 1), SymbolType::Small)};
    Ticket* plate = Card(1);
    plate->UpdateData(dayJob);
    SetLevel("Day Job", 3);
    BuyPercent("Clean Freak", PerkType::CleanFreak, 5);
    // Level 3 x 5% gives 1.15. A Pocket Change card at level 3 got nothing from the same perk in
    // the table above.
    EXPECT_FLOAT_EQ(PerkManager::GetTicketMult(*plate), 1.15f);
}

TEST_F(TicketMult, StackerAndCollectorCountTheOtherItemsOnTheTable) {
    BuyPercent("Stacker", PerkType::Stacker, 5);
    struct Case {
        int sameOthers;
        float mult;
    };
    // Each full ten of the card's own type adds 5%, so 19 still counts as one ten. The 12 cats
    // must not count: 9 + 12 would make two tens and give 1.1.
    for (const Case& c : {Case{9, 1}, Case{10, 1.05f}, Case{19, 1.05f}, Case{20, 1.1f}}) {
        player->TableItems().clear();
        Lay("Pocket Change", c.sameOthers);
        Lay("Lucky Cat", 12);
        EXPECT_FLOAT_EQ(PerkManager::GetTicketMult(*card), c.mult) << c.sameOthers;
    }
    // The item whose card is open is not one of the others.
    player->TableItems().clear();
    Lay("Pocket Change", 19);
    // This makes 20 of the type on the table, but the open one is excluded. 19 are left, hence
    // 1.05 and not 1.1.
    player->CurrentActiveTableItem = Lay("Pocket Change");
    EXPECT_FLOAT_EQ(PerkManager::GetTicketMult(*card), 1.05f);

    perks->DeactivateAllPerks();
    BuyPercent("Collector", PerkType::Collector, 2, 2);
    player->TableItems().clear();
    Lay("Pocket Change", 3);
    Lay("Lucky Cat");
    Lay("Loan", 2);
    // The open goose is excluded; as a fourth id it would give 1.16. Duplicates don't count
    // either, or the six other items would give 1.24.
    player->CurrentActiveTableItem = Lay("Golden Goose");
    EXPECT_FLOAT_EQ(PerkManager::GetTicketMult(*card), 1.12f);  // three ids, 4% each
}

TEST_F(TicketMult, TermsAddUp) {
    BuyPercent("Muscle Memory", PerkType::MuscleMemory, 5);
    BuyPercent("Self Made Millionaire", PerkType::SelfMadeMillionaire, 10);
    BuyPercent("Beginners Luck", PerkType::BeginnersLuck, 100);
    // 1 + 0.05 + 0.1 + 1. Multiplying the terms would give 1.05 x 1.1 x 2 = 2.31 instead.
    EXPECT_FLOAT_EQ(PerkManager::GetTicketMult(*card), 2.15f);
}

// Adds the progression manager to the card setup, so that trashing a card can end in experience
// written to the save.
class Recycling : public TicketMult {
protected:
    TicketProgressionManager* levels = nullptr;
    void SetUp() override {
        TicketMult::SetUp();
        levels = eng::GameObject::Create("Levels")->AddComponent<TicketProgressionManager>();
    }
    int Xp() { return save->layerOne.ticketProgressionDict["Pocket Change"].xp; }
};

TEST_F(Recycling, ATrashedWinningTicketStillGivesExperience) {
    const auto slots = card->Symbols();
    // Nothing revealed: worth nothing, no experience.
    Buy("Recycling", PerkType::Recycling, 1, 3);
    PerkManager::OnTicketTrashed(card);
    EXPECT_EQ(Xp(), 0);
    slots[0]->Reveal();
    PerkManager::OnTicketTrashed(card);
    EXPECT_EQ(Xp(), 3);  // counted as trashed: x3
    // A null card is accepted and changes nothing.
    PerkManager::OnTicketTrashed(nullptr);
    EXPECT_EQ(Xp(), 3);

    perks->DeactivatePerk(PerkType::Recycling);
    // The same card with its revealed coin would be worth experience again, so only the
    // switched-off perk explains why the 3 stays.
    PerkManager::OnTicketTrashed(card);
    EXPECT_EQ(Xp(), 3);
}

}  // namespace
