/*
 * Checks how cashed tickets turn into experience and levels. AddXPToTicket takes the perk-adjusted
 * count, adds it to the ticket's saved progress, raises the level at most once and updates the bar
 * in the ticket's shop row. Tests therefore add the ticket first and build the shop after it, then
 * compare the saved level and xp with the bar. GetXPNeeded, IsMaxed and GetTicketXP are also
 * checked on their own, since they hold the growth, cap and perk sums.
 */
#include "unit/Progression/ProgressionFixture.h"

namespace {

class TicketLevelsTest : public ProgressionFixture {
protected:
    TicketProgressionData& Progress(const std::string& id) {
        // The result of Find is used directly, so the id must already have an entry in the save.
        // Returning a reference lets a test set level or xp before cashing.
        return *save->layerOne.ticketProgressionDict.Find(id);
    }
    float Bar(const std::string& id) { return ticketShop->GetPanel(id)->LevelProgress(); }
    void Cash(const std::string& id, int times = 1, bool trashed = false, bool auto_ = false) {
        for (int i = 0; i < times; ++i)
            levels->AddXPToTicket(registry->GetTicketData(id), trashed, auto_, false);
    }
    int LevelUps() {
        int n = 0;
        // Adding the comparison counts 1 for each matching name.
        for (const auto& name : Played()) n += name == "levelUp";
        return n;
    }
};

TEST_F(TicketLevelsTest, TheFirstDayJobLevelsUpAtOnceAndStartsTheNextLevelEmpty) {
    // The last two arguments are the experience for the first level and the growth per level. One
    // ticket brings 1 of the 1 needed, so the level rises and nothing is left over.
    AddTicket("Day Job", 0, 0, 1, 1.5f);
    BuildShops(0);
    // Drops sounds from the setup, so the one level-up counted below belongs to the cashed ticket.
    ClearPlayed();
    Cash("Day Job");
    EXPECT_EQ(Progress("Day Job").level, 1);
    EXPECT_EQ(Progress("Day Job").xp, 0);
    EXPECT_FLOAT_EQ(Bar("Day Job"), 0);
    EXPECT_EQ(LevelUps(), 1);
}

TEST_F(TicketLevelsTest, OneLevelPerTicketAtMostAndTheRestCarriesOver) {
    AddTicket("Pocket Change", 5, 0, 2, 1.0f);
    BuildShops(0);
    // Each ticket now brings 5 and, with a growth of 1, each level costs 2. The first leaves 5 - 2
    // = 3, the second 3 + 5 - 2 = 6, with one level gained each time.
    Buy("Quick Learner", PerkType::QuickLearner, 5);
    Cash("Pocket Change");
    EXPECT_EQ(Progress("Pocket Change").level, 1);
    EXPECT_EQ(Progress("Pocket Change").xp, 3);  // still enough for another level, but not now
    // 3 of 2 would be 1.5, so the bar stops at full.
    EXPECT_FLOAT_EQ(Bar("Pocket Change"), 1);
    Cash("Pocket Change");
    EXPECT_EQ(Progress("Pocket Change").level, 2);
    EXPECT_EQ(Progress("Pocket Change").xp, 6);
}

TEST_F(TicketLevelsTest, ExperienceGrowsPerLevelInSinglePrecision) {
    AddTicket("Pocket Change", 5, 0, 10, 1.5f);
    BuildShops(0);
    // The need is 10 times 1.5 to the power of the level, with the fraction cut off at the end:
    // level 2 gives 22.5 and so 22. Level 5 gives 75.9 and so 75; cutting after each level would
    // end at 73.
    const std::pair<int, int> cases[] = {{0, 10}, {1, 15}, {2, 22}, {3, 33}, {5, 75}};
    for (auto [level, need] : cases)
        EXPECT_EQ(TicketProgressionManager::GetXPNeeded(*registry->GetTicketData("Pocket Change"), level),
                  need)
            << level;
    Progress("Pocket Change").level = 2;
    Cash("Pocket Change", 11);
    EXPECT_FLOAT_EQ(Bar("Pocket Change"), 0.5f);  // 11 of 22
}

TEST_F(TicketLevelsTest, TheCapStopsExperienceAndShowsAFullBar) {
    AddTicket("Pocket Change", 5, 0, 1, 1.0f);
    BuildShops(0);
    // One level below the cap of 10, where a single ticket is enough to reach it.
    Progress("Pocket Change").level = 9;
    Cash("Pocket Change");
    EXPECT_EQ(Progress("Pocket Change").level, 10);
    EXPECT_TRUE(TicketProgressionManager::IsMaxed("Pocket Change"));
    EXPECT_FLOAT_EQ(Bar("Pocket Change"), 1);
    // Further tickets at the cap are not banked: xp stays 0, so a raised cap later starts from
    // nothing.
    Cash("Pocket Change", 3);
    EXPECT_EQ(Progress("Pocket Change").level, 10);
    EXPECT_EQ(Progress("Pocket Change").xp, 0);
    // Experienced lifts the cap.
    Buy("Experienced", PerkType::Experienced, 2);
    EXPECT_FALSE(TicketProgressionManager::IsMaxed("Pocket Change"));
    // Value 2 moves the cap from 10 to 12, and each ticket fills one level, so two of them reach
    // it again.
    Cash("Pocket Change", 2);
    EXPECT_EQ(Progress("Pocket Change").level, 12);
    EXPECT_TRUE(TicketProgressionManager::IsMaxed("Pocket Change"));
}

TEST_F(TicketLevelsTest, BuiltDifferentCutsTheNeedAndTheBarReadsAgainstTheCutNeed) {
    AddTicket("Pocket Change", 5, 0, 10, 1.0f);
    BuildShops(0);
    // A strength of 0.5 halves the need from 10 to 5, and four tickets then fill 4 / 5 = 0.8 of
    // the bar.
    Buy("Built Different", PerkType::BuiltDifferent, 0.5f);
    EXPECT_EQ(TicketProgressionManager::GetXPNeeded(*registry->GetTicketData("Pocket Change"), 0), 5);
    Cash("Pocket Change", 4);
    EXPECT_EQ(Progress("Pocket Change").level, 0);
    EXPECT_FLOAT_EQ(Bar("Pocket Change"), 0.8f);
    Cash("Pocket Change");
    EXPECT_EQ(Progress("Pocket Change").level, 1);
    // A strength beyond 1 asks for nothing rather than for negative experience.
    save->boughtPrestigeUpgrades.Set("Built Different", 3);
    // Three times 0.5 is 1.5, which would turn the need negative; it stops at 0. The count is read
    // from the save, so the perk need not be activated again.
    EXPECT_EQ(TicketProgressionManager::GetXPNeeded(*registry->GetTicketData("Pocket Change"), 0), 0);
}

TEST_F(TicketLevelsTest, InstantLevelUpFillsTheLevel) {
    AddTicket("Pocket Change", 5, 0, 10, 1.0f);
    BuildShops(0);
    Progress("Pocket Change").xp = 3;
    // Starting from 3 of 10, the flag supplies whatever is missing, so the level ends at exactly 0
    // left over.
    levels->AddXPToTicket(registry->GetTicketData("Pocket Change"), false, false, true);
    EXPECT_EQ(Progress("Pocket Change").level, 1);
    EXPECT_EQ(Progress("Pocket Change").xp, 0);
}

TEST_F(TicketLevelsTest, LoansSuperTicketsAndMissingRows) {
    AddTicket("Day Job", 0, 0, 1, 1.0f);
    AddTicket("Loan", 0, -1, 1, 1.0f);
    AddTicket("Super_Day Job", 0, -1, 1, 1.0f);
    AddTicket("Unlisted", 0, -1, 10, 1.0f);
    BuildShops(0);
    Cash("Loan");
    Cash("Super_Day Job");
    // One ticket would be enough for a level here, so experience and level are added up: a sum of
    // 0 shows that neither moved.
    EXPECT_EQ(Progress("Loan").xp + Progress("Loan").level, 0);
    EXPECT_EQ(Progress("Super_Day Job").xp + Progress("Super_Day Job").level, 0);
    // A type without a row keeps the experience it was given.
    Cash("Unlisted");
    EXPECT_TRUE(w.log().Contains("Could not find shop panel for ticket ID: Unlisted"));
    // The need is 10, so this single point cannot complete a level and has to remain in the save
    // even without a bar to show it.
    EXPECT_EQ(Progress("Unlisted").xp, 1);
    // A null ticket must be tolerated; the check is simply that the call returns.
    levels->AddXPToTicket(nullptr, false, false, false);
}

TEST_F(TicketLevelsTest, ExperiencePerkFactors) {
    AddTicket("Day Job", 0, 0);
    AddTicket("Pocket Change", 5, 0);
    const TicketData& dayJob = *registry->GetTicketData("Day Job");
    const TicketData& pocket = *registry->GetTicketData("Pocket Change");
    struct Case {
        const char* perk;
        PerkType type;
        float value;
        const TicketData* ticket;
        bool trashed, autoScratched;
        // Expected result for a starting count of 1.
        int xp;
    };
    // Quick Learner applies whatever the flags are, and 0.5 brings a single point down to 0.
    // Honest Work and PlateMaster5000 raise Day Job but not Pocket Change. Recycling needs a
    // trashed ticket, while Learn by Doing needs one that was neither trashed nor scratched
    // automatically.
    const Case cases[] = {
        {"", PerkType::Null, 0, &pocket, false, false, 1},
        {"Quick Learner", PerkType::QuickLearner, 3, &pocket, true, true, 3},
        {"Quick Learner", PerkType::QuickLearner, 0.5f, &pocket, false, false, 0},
        {"Honest Work", PerkType::HonestWork, 2, &dayJob, false, false, 2},
        {"Honest Work", PerkType::HonestWork, 2, &pocket, false, false, 1},
        {"Recycling", PerkType::Recycling, 4, &pocket, true, false, 4},
        {"Recycling", PerkType::Recycling, 4, &pocket, false, false, 1},
        {"Learn by Doing", PerkType::LearnByDoing, 2, &pocket, false, false, 2},
        {"Learn by Doing", PerkType::LearnByDoing, 2, &pocket, false, true, 1},
        {"Learn by Doing", PerkType::LearnByDoing, 2, &pocket, true, false, 1},
        {"PlateMaster5000", PerkType::PlateMaster5000, 3, &dayJob, false, false, 3},
        {"PlateMaster5000", PerkType::PlateMaster5000, 3, &pocket, false, false, 1},
    };
    for (const Case& c : cases) {
        if (c.type != PerkType::Null) Buy(c.perk, c.type, c.value);
        EXPECT_EQ(PerkManager::GetTicketXP(*c.ticket, 1, c.trashed, c.autoScratched), c.xp)
            << c.perk << " on " << c.ticket->id;
        // Switched off again before the next row, since active perks multiply and would distort
        // it.
        if (c.type != PerkType::Null) perks->DeactivatePerk(c.type);
    }
    // Factors multiply; a perk whose record is missing leaves the count alone.
    Buy("Quick Learner", PerkType::QuickLearner, 2);
    Buy("Honest Work", PerkType::HonestWork, 3);
    // Active but without a record, so it adds no factor even though the flags below would suit it:
    // 1 * 2 * 3 = 6.
    perks->ActivatePerk(PerkType::LearnByDoing, 1, nullptr);
    EXPECT_EQ(PerkManager::GetTicketXP(dayJob, 1, false, false), 6);
}

}  // namespace
