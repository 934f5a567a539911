/*
 * Creates save documents, writes them as JSON, reads them back, and checks the repair, rounding
 * and lookups that work on them. SaveData::FromJson starts from a new document, which already has
 * a record per ticket and upgrade when design tables are passed, and lays the members of the text
 * over it. CheckForChanges is a separate step that brings a document read earlier in line with the
 * tables. The fixture supplies those tables through a StaticData component and a world with a
 * frozen clock, so timestamps are repeatable. PopulatedSave feeds both the round trip and the
 * golden text, so a change to it also changes the golden file.
 */
#include "Save System/SaveData.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "General/JsonCodec.h"
#include "General/StaticData.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "unit/General/DesignFixture.h"

using namespace eng;

namespace {

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.EmptyScene();
        registry = GameObject::Create("Static Data")->AddComponent<StaticData>(assets.root);
    }
    // The current document is static and would outlive the test, while the lookup test begins by
    // expecting none. TearDown runs before the fixture's members are destroyed, so the document is
    // released while the world still exists.
    void TearDown() override { SaveData::SetCurrent(nullptr); }
    TestWorld world;
    FixtureAssets assets{"save"};
    StaticData* registry = nullptr;
};

// Keeps the map's own iteration order and does not sort, so comparing the result checks the order
// of the records as well as their presence.
std::vector<std::string> Keys(const auto& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

// A document with every field away from its default, lists and maps in a telling order.
SaveData PopulatedSave(const StaticData* registry) {
    SaveData save(registry);
    save.gameVersion = "0.9.4";  // fixed, so a version bump does not move the golden text
    // Larger than 2147483647, so a pass through a 32-bit integer would show.
    save.playedTime = 123456789012;
    save.prestigeCount = 3;
    save.prestigeCurrency = 40;
    save.currentAct = 4;
    save.deathByFinalChanceCount = 2;
    save.fadeInFromWhite = true;
    save.dialoguesPlayed = {"firstLoan", "death1"};
    // Bought in reverse alphabetical order, so a map that sorts its keys would fail the order
    // check after reading.
    save.boughtPrestigeUpgrades.Set("Honest Work", 2);
    save.boughtPrestigeUpgrades.Set("Allowance", 1);
    save.totalPrestigeCurrencySpent = 17;
    save.activeChallenge = "Hard mode";
    save.completedChallenges = {"Zero waste"};
    save.achievementsGotten = {"Take Loan", "Nap time"};
    save.achievementsClaimed = {"Take Loan"};
    save.unlockedCosmetics = {"gold_coin"};
    save.boughtCosmetics = {"gold_coin"};
    save.equippedCosmetics = {"gold_coin"};
    save.completedOnboardingSteps = {"ScratchTicket"};
    save.isPrestiging = true;
    save.deathByFinalChance = true;
    save.deathCount = 2;
    save.loanCount = 5;
    save.tokens = 75;
    auto& l = save.layerOne;
    // Large enough to be written with an exponent, as 2.5E+21.
    l.money = 2.5e21;
    // 0.1 has no exact binary form. Widened to a double it would print as 0.10000000149011612,
    // whereas the document must say 0.1.
    l.timeSpentInThisPrestige = 0.1f;
    // The constructor has already made this record from the tables, so Find can be dereferenced
    // directly. An id that the fixture's tables lack would give a null pointer here.
    l.ticketProgressionDict.Find("Lucky Seven")->xp = 12;
    l.ticketProgressionDict.Find("Lucky Seven")->level = 3;
    // An id outside the design tables, as left by a ticket that was removed from them. It has to
    // survive reading and stay behind the four table records.
    l.ticketProgressionDict.Set("Retired Ticket", TicketProgressionData("Retired Ticket"));
    l.upgradeDataDict.Find("Fan Speed")->buyCount = 4;
    TableItemSave item("Lucky Seven");
    item.cachedSymbols = {"Cherry_L7", "Seven_L7"};
    item.posX = -1.25f;
    item.posY = 0.3f;
    item.onStickyMat = true;
    // The second item has only its id, so a filled and a bare record are both written.
    l.tableItemSaves = {item, TableItemSave("Day Job")};
    l.jackpotsGotten = {"Lucky Seven"};
    l.superJackpotsGotten = {"Lucky Seven"};
    l.lastUnlockedProgressionGoal = 5000;
    l.totalMoneyEarnedThisProgressionGoal = 321;
    l.claimedCustomTableItems = {"Upgrade Catalog"};
    l.firstTicketOpened = true;
    l.loans = {LoanGroupSave("Wrong delivery", 0, 5, 3, 999.99e12)};
    l.bankruptcyWarningGiven = l.initializedChallenge = l.initializedPerks = true;
    l.machineTier = 2;
    l.machineFeedCount = 1;
    l.machineProcessingTimeLeft = 4.5f;
    l.souls = 3;
    l.electricFanChargeLeft = 0.75f;
    l.fanPaused = true;
    l.eggTimerChargeLeft = 12.5f;
    l.mundoDead = l.trashCanDead = l.boughtScratchOff = true;

    return save;
}

TEST_F(SaveDataTest, ANewDocumentHasTheDefaultsAndARecordPerTicketAndUpgrade) {
    SaveData save(registry);
    EXPECT_EQ(save.saveVersion, "0.1");
    EXPECT_EQ(save.gameVersion, Helper::GetVersion());
    EXPECT_EQ(save.timestamp, 1767323045000);  // the test world's frozen clock, in milliseconds
    EXPECT_EQ(save.currentAct, 1);
    // A new run starts with 1 and not 0; the rounding test below counts on it.
    EXPECT_EQ(save.layerOne.money, 1.0);
    EXPECT_FALSE(save.activeChallenge.has_value());
    // The records follow the order of the design tables, which is not alphabetical.
    EXPECT_EQ(Keys(save.layerOne.ticketProgressionDict),
              (std::vector<std::string>{"Day Job", "Lucky Seven", "Super_Lucky Seven", "Empty Card"}));
    EXPECT_EQ(save.layerOne.ticketProgressionDict.Find("Lucky Seven")->id, "Lucky Seven");
    EXPECT_EQ(Keys(save.layerOne.upgradeDataDict),
              (std::vector<std::string>{"Trash Can", "Scratch Luck", "Fan Speed"}));
    // A bare run layer (a new run) has empty maps until the next load fills them.
    EXPECT_TRUE(PrestigeLayerOneData().ticketProgressionDict.empty());
}

TEST_F(SaveDataTest, EveryFieldSurvivesAWriteAndARead) {
    SaveData save = PopulatedSave(registry);
    // Refers into the vector of save, so save must not gain or lose table items while this is in
    // use.
    const TableItemSave& item = save.layerOne.tableItemSaves[0];
    std::string text = save.ToJson();
    std::string error;
    auto back = SaveData::FromJson(text, registry, &error);
    ASSERT_NE(back, nullptr) << error;
    // Writing the reread document again compares all written members at once. The checks after it
    // single out those where order or precision is easily lost.
    EXPECT_EQ(back->ToJson(), text);
    EXPECT_EQ(Keys(back->layerOne.ticketProgressionDict),
              (std::vector<std::string>{"Day Job", "Lucky Seven", "Super_Lucky Seven", "Empty Card",
                                        "Retired Ticket"}));
    EXPECT_EQ(Keys(back->boughtPrestigeUpgrades), (std::vector<std::string>{"Honest Work", "Allowance"}));
    EXPECT_EQ(back->layerOne.tableItemSaves[0].cachedSymbols, item.cachedSymbols);
    // Compared exactly, without a tolerance: the short text 0.1 must give back the same float that
    // was written.
    EXPECT_EQ(back->layerOne.timeSpentInThisPrestige, 0.1f);
    EXPECT_EQ(back->layerOne.loans[0].amount, 999.99e12);
    EXPECT_EQ(back->activeChallenge, "Hard mode");

    // The exact form of a few members.
    for (const char* line :
         {"\n  \"saveVersion\": \"0.1\",\n", "\n    \"money\": 2.5E+21,\n",
          "\n    \"timeSpentInThisPrestige\": 0.1,\n", "\n  \"tokens\": 75.0\n}",
          "\n    \"lastTicketUnlocked\": null,\n", "\n  \"diamondsGottenFromTicket\": [],\n",
          "\n        \"posX\": -1.25,\n", "\n  \"boughtPrestigeUpgrades\": {\n    \"Honest Work\": 2,\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The exact text of a save document; update deliberately with ST_UPDATE_GOLDEN=1 when the form changes.
TEST_F(SaveDataTest, TheDocumentTextMatchesTheGoldenFile) {
    // The path lies in the source tree, so an update rewrites the fixture itself and not a copy in
    // the build folder.
    std::string path = SourcePath("tests/fixtures/golden/save.json");
    std::string text = PopulatedSave(registry).ToJson();
    // Only the presence of the variable counts, so ST_UPDATE_GOLDEN=0 also rewrites the file.
    if (std::getenv("ST_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(eng::Files::WriteText(path, text));
    }
    // Read after a possible update, so an updating run still compares the text with what reached
    // the disk.
    auto golden = eng::Files::ReadText(path);
    ASSERT_TRUE(golden.has_value()) << path << " is missing; run with ST_UPDATE_GOLDEN=1 once";
    EXPECT_EQ(text, *golden);
}

TEST_F(SaveDataTest, ReadingFillsANewDocumentInPlace) {
    // An older document: no machineTier, no tokens; an unknown member; a repeated member keeps the later.
    auto save = SaveData::FromJson(R"({"currentAct": 3, "currentAct": 2, "futureField": {"x": 1},
        "layerOne": {"money": 50.0, "ticketProgressionDict": {"Lucky Seven": {"level": 4}}}})",
                                   registry);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->currentAct, 2);
    EXPECT_EQ(save->tokens, 0);
    EXPECT_EQ(save->layerOne.machineTier, 0);
    EXPECT_EQ(save->layerOne.money, 50);
    const TicketProgressionData* lucky = save->layerOne.ticketProgressionDict.Find("Lucky Seven");
    EXPECT_EQ(lucky->id, "Lucky Seven");  // made with its key, then filled
    EXPECT_EQ(lucky->level, 4);
    // The text names one ticket; the other three records come from the design tables, because
    // reading adds to the new document's map and does not replace it.
    EXPECT_EQ(save->layerOne.ticketProgressionDict.size(), 4u);
    // The text has no timestamp, so the one given at creation from the frozen clock remains.
    EXPECT_EQ(save->timestamp, 1767323045000);
}

TEST_F(SaveDataTest, NullsKeepDefaultsAndWrongTypesFailTheRead) {
    struct Case {
        const char* json;
        bool reads;
    };
    // Null is tolerated for lists, maps, objects, list elements and the strings here, but not for
    // a number. A whole 5.0 fits an integer field; 5.5, a quoted 5 and a value beyond 32 bits do
    // not, and a boolean does not take 1. The root must be an object. The string "Infinity" is
    // readable as money here, because limits on values belong to SaveAcceptance::Check and not to
    // the reader.
    const std::vector<Case> cases{
        {R"({"dialoguesPlayed": null})", true},
        {R"({"layerOne": null})", true},
        {R"({"boughtPrestigeUpgrades": null})", true},
        {R"({"dialoguesPlayed": ["a", null, "b"]})", true},
        {R"({"layerOne": {"tableItemSaves": [null, {"id": "Day Job"}]}})", true},
        {R"({"layerOne": {"ticketProgressionDict": {"Day Job": null}}})", true},
        {R"({"activeChallenge": null, "saveVersion": null})", true},
        {R"({"prestigeCount": 5.0})", true},
        {R"({"layerOne": {"money": "Infinity"}})", true},
        {R"({"prestigeCount": 5.5})", false},
        {R"({"prestigeCount": "5"})", false},
        {R"({"prestigeCount": null})", false},
        {R"({"currentAct": 99999999999})", false},
        {R"({"isPrestiging": 1})", false},
        {R"({"dialoguesPlayed": "death1"})", false},
        {R"({"layerOne": {"loans": [{"severity": true}]}})", false},
        {R"({"layerOne": []})", false},
        {"null", false},
        {"[]", false},
        {"", false},
        {"{\"currentAct\": 2", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto save = SaveData::FromJson(c.json, registry, &error);
        EXPECT_EQ(save != nullptr, c.reads) << c.json << " " << error;
        if (!c.reads) {
            // A failed read must give a reason, since the null result alone does not tell the
            // caller what was wrong.
            EXPECT_FALSE(error.empty()) << c.json;
        }
    }
    // Drops the warnings of the cases above, so the matches below can only come from the next
    // read.
    world.log().Clear();
    auto save = SaveData::FromJson(
        R"({"dialoguesPlayed": ["a", null, "b"], "layerOne": null, "activeChallenge": null, "prestigeCount": 5.0})",
        registry);
    ASSERT_NE(save, nullptr);
    // The null element is left out and the rest close up, while the warning below still names its
    // position in the text, index 1.
    EXPECT_EQ(save->dialoguesPlayed, (std::vector<std::string>{"a", "b"}));
    // A null layer leaves the new document's layer in place, with its four ticket records.
    EXPECT_EQ(save->layerOne.ticketProgressionDict.size(), 4u);
    EXPECT_EQ(save->prestigeCount, 5);
    EXPECT_FALSE(save->activeChallenge.has_value());
    EXPECT_TRUE(world.log().Contains(LogType::Warning, "\"layerOne\" is null"));
    EXPECT_TRUE(world.log().Contains(LogType::Warning, "\"dialoguesPlayed[1]\" is null"));
}

TEST_F(SaveDataTest, TheRepairAddsMissingRecordsMovesOldTableItemsAndFixesTheDeathCount) {
    auto save = SaveData::FromJson(R"({"prestigeCount": 2, "deathCount": 0, "layerOne": {
        "ticketProgressionDict": {"Retired": {"id": "Retired", "xp": 3, "level": 1}},
        "upgradeDataDict": {"Fan Speed": {"id": "Fan Speed", "buyCount": 2}},
        "tableItems": ["Day Job", "Lucky Seven"],
        "tableItemSaves": [{"id": "Loan"}]}})",
                                   nullptr);  // read without design data: only the stored records
    ASSERT_NE(save, nullptr);
    // The read had no tables, so the records missing from the text are still absent here and this
    // call has to add them.
    save->CheckForChanges(registry);
    auto& l = save->layerOne;
    // Missing ids are added in table order after the stored ones; an id the tables no longer have stays.
    EXPECT_EQ(Keys(l.ticketProgressionDict), (std::vector<std::string>{"Retired", "Day Job", "Lucky Seven",
                                                                       "Super_Lucky Seven", "Empty Card"}));
    EXPECT_EQ(Keys(l.upgradeDataDict), (std::vector<std::string>{"Fan Speed", "Trash Can", "Scratch Luck"}));
    EXPECT_EQ(l.upgradeDataDict.Find("Fan Speed")->buyCount, 2);
    // The older tableItems list holds bare ids. Both become records appended after the stored
    // "Loan", giving 1 + 2 = 3.
    ASSERT_EQ(l.tableItemSaves.size(), 3u);
    EXPECT_EQ(l.tableItemSaves[1].id, "Day Job");
    EXPECT_EQ(l.tableItemSaves[2].id, "Lucky Seven");
    EXPECT_TRUE(l.tableItemSaves[2].cachedSymbols.empty());
    // The old list is emptied once moved; otherwise another repair would add the same items again.
    EXPECT_TRUE(l.tableItems.empty());
    // A document with two prestiges and no deaths is repaired to one death, not to two.
    EXPECT_EQ(save->deathCount, 1);

    // Without a prestige the zero is genuine, and the repair must leave it alone.
    SaveData fresh(registry);
    fresh.CheckForChanges(registry);
    EXPECT_EQ(fresh.deathCount, 0);
}

TEST_F(SaveDataTest, MoneyAndTokensRoundHalvesAwayFromZero) {
    SaveData save(registry);
    // A new document holds 1, so this is 1.5 rounded to 2.
    EXPECT_EQ(save.AddMoney(0.5), 2);
    save.SetMoney(1);
    // 1 - 0.5 = 0.5 becomes 1; rounding halves to the even number would give 0.
    EXPECT_EQ(save.AddMoney(-0.5), 1);
    // Away from zero means downwards for a negative amount: -2.5 becomes -3, where adding a half
    // and taking the floor would give -2.
    EXPECT_EQ(save.SetMoney(-2.5), -3);
    EXPECT_EQ(save.AddTotalMoneyEarnedThisProgressionGoal(10.5), 11);

    save.SetTokens(4);
    // A refused payment must leave the balance untouched, while one that equals the balance
    // succeeds and leaves 0.
    EXPECT_FALSE(save.TrySubtractTokens(5));
    EXPECT_EQ(save.GetTokens(), 4);
    EXPECT_TRUE(save.TrySubtractTokens(4));
    EXPECT_EQ(save.GetTokens(), 0);

    save.prestigeCurrency = 3;
    EXPECT_FALSE(save.TrySubtractPrestigeCurrency(4));
    EXPECT_TRUE(save.TrySubtractPrestigeCurrency(3));
    // Only the successful payment of 3 is added to the total; the refused 4 leaves no trace.
    EXPECT_EQ(save.totalPrestigeCurrencySpent, 3);
    // An upgrade that was never bought has no entry in the map and counts as 0.
    EXPECT_EQ(save.GetPrestigeUpgradeBuyCount("Magic"), 0);
}

TEST_F(SaveDataTest, RecordLookupsAndTheCurrentDocument) {
    // The order matters: HasSaveFileLoaded asks quietly, whereas Current logs an error when there
    // is no document. Calling Current first would put the message in the log before the check that
    // it is absent.
    EXPECT_FALSE(SaveData::HasSaveFileLoaded());
    EXPECT_FALSE(world.log().Contains("Save file is null!"));
    EXPECT_EQ(SaveData::Current(), nullptr);
    EXPECT_TRUE(world.log().Contains(LogType::Error, "Save file is null!"));

    SaveData::SetCurrent(std::make_shared<SaveData>(registry));
    ASSERT_TRUE(SaveData::HasSaveFileLoaded());
    // A plain pointer into the shared current document, usable here because no other document is
    // made current before the test ends.
    SaveData* save = SaveData::Current();
    EXPECT_NE(save->GetTicketProgressionData("Day Job"), nullptr);
    // An unknown id gives null and a log message and adds no record, so callers have to check the
    // pointer.
    EXPECT_EQ(save->GetTicketProgressionData("Nope"), nullptr);
    EXPECT_TRUE(world.log().Contains("Could not find ticket progression data with id: Nope"));
    EXPECT_NE(save->GetUpgradeSaveData("Trash Can"), nullptr);
    EXPECT_EQ(save->GetUpgradeSaveData("Nope"), nullptr);
    EXPECT_TRUE(world.log().Contains("Could not find upgrade save data with id: Nope"));

    SaveData other(registry);
    // Both documents took their time from the same frozen clock, so they match until one is moved
    // by a single millisecond.
    EXPECT_TRUE(save->HasSameTimestamp(other));
    other.timestamp += 1;
    EXPECT_FALSE(save->HasSameTimestamp(other));
}

}  // namespace
