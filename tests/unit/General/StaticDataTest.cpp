/*
 * Loads the design documents and asset folders of a fixture into the StaticData component, then
 * checks lookups, ordering, reloading and the handling of bad input. Data comes either from files
 * under the fixture's root, read as the component is added, or from JSON texts handed straight to
 * LoadDocuments. Failures are reported through an empty table or a null result plus a log line, so
 * many tests check both.
 */
#include "General/StaticData.h"

#include <gtest/gtest.h>

#include "unit/General/DesignFixture.h"
#include "General/JsonCodec.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {

// The tables are read right after this returns, without a step, so loading is done inside
// AddComponent. Files must therefore be added or changed before the call; later ones need
// LoadAssets.
StaticData* MakeRegistry(TestWorld& w, const std::string& root) {
    w.EmptyScene();
    return GameObject::Create("Static Data")->AddComponent<StaticData>(root);
}

TEST(StaticDataTest, LookupsAnswerTheRecordOrNullWithTheirMessage) {
    TestWorld w;
    FixtureAssets assets("lookups");
    assets.AddFile("sprites/Tickets/Sprites/Day Job.svg");
    assets.AddFile("sprites/Cosmetics/gold_coin_Small.anim.json", "{}");
    w.scenes().RegisterTemplate("Tickets/Prefabs/Day Job",
                                [](GameObject* parent) { return GameObject::Create("Day Job", parent); });
    StaticData* data = MakeRegistry(w, assets.root);

    // The lambdas turn each record pointer into const void*, which lets lookups with unrelated
    // result types share one loop. kind is the exact wording expected in the log, and hit is an ID
    // the fixture holds.
    struct Case {
        const char* kind;
        std::function<const void*(const std::string&)> lookup;
        const char* hit;
    };
    const std::vector<Case> cases{
        {"ticket data", [&](auto& id) { return data->GetTicketData(id); }, "Day Job"},
        {"symbol data", [&](auto& id) { return data->GetSingleSymbol(id); }, "Gold Ring_DJ"},
        {"upgrade data", [&](auto& id) { return data->GetUpgradeData(id); }, "Fan Speed"},
        {"perk data", [&](auto& id) { return data->GetPerkData(id); }, "Ignorance is Bliss"},
        {"dialogue data", [&](auto& id) { return data->GetDialogueData(id); }, "firstLoan"},
        {"challenge data", [&](auto& id) { return data->GetChallengeData(id); }, "Hard mode"},
        {"achievement data", [&](auto& id) { return data->GetAchievementData(id); }, "Nap time"},
        {"loan data", [&](auto& id) { return data->GetLoanData(id); }, "Wrong delivery"},
        {"cosmetic data", [&](auto& id) { return data->GetCosmeticData(id); }, "gold_coin"},
        {"sprite", [&](auto& id) { return data->GetSprite(id); }, "Day Job"},
        {"animator controller", [&](auto& id) { return data->GetAnimatorController(id); }, "gold_coin_Small"},
        {"ticket prefab", [&](auto& id) { return data->GetTicketPrefab(id); }, "Day Job"},
    };
    for (const auto& c : cases) {
        // Each round ends with a deliberate miss. Without clearing, its "Could not find" line
        // would fail the check on the next kind's hit.
        w.log().Clear();
        EXPECT_NE(c.lookup(c.hit), nullptr) << c.kind;
        EXPECT_FALSE(w.log().Contains("Could not find")) << c.kind;
        // Where the hit is "Day Job" this ID differs only in case, so the miss proves case
        // sensitivity. For the other kinds it is simply an absent ID.
        EXPECT_EQ(c.lookup("day job"), nullptr) << c.kind << ": keys are case-sensitive";
        EXPECT_TRUE(
            w.log().Contains(LogType::Error, std::string("Could not find ") + c.kind + " with ID: day job"))
            << c.kind;
    }

    w.log().Clear();
    EXPECT_EQ(data->GetIDType("Lucky Seven"), IDType::Ticket);
    EXPECT_EQ(data->GetIDType("Scratch Luck"), IDType::Upgrade);
    // "Nap time" was found as an achievement above, yet it has no ID type: being in some table is
    // not enough, and the miss is logged.
    EXPECT_EQ(data->GetIDType("Nap time"), IDType::Null);
    EXPECT_TRUE(w.log().Contains("Could not find ID type for ID: Nap time"));
    // The result is a pointer to the ID, so it is checked for null before being dereferenced.
    ASSERT_NE(data->GetUpgradeID("Trash Can"), nullptr);
    EXPECT_EQ(*data->GetUpgradeID("Trash Can"), "Trash Can");
    EXPECT_EQ(data->GetUpgradeID("Mundo"), nullptr);
    EXPECT_TRUE(w.log().Contains("Could not find upgrade ID: Mundo"));
}

TEST(StaticDataTest, GetSpriteDropsQuestionMarksHasSpriteDoesNot) {
    TestWorld w;
    FixtureAssets assets("sprites");
    assets.AddFile("sprites/Tickets/Symbols/Gold Ring.svg");
    StaticData* data = MakeRegistry(w, assets.root);
    w.log().Clear();
    // With the question marks dropped, "Gold? Ring?" becomes "Gold Ring" and matches the file.
    // HasSprite compares the text as given.
    const SpriteRef* sprite = data->GetSprite("Gold? Ring?");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "Gold Ring");
    EXPECT_FALSE(data->HasSprite("Gold? Ring?"));
    EXPECT_TRUE(data->HasSprite("Gold Ring"));
    // Covers the failed HasSprite call as well: asking whether a sprite exists must not log a
    // miss.
    EXPECT_FALSE(w.log().Contains("Could not find"));
}

TEST(StaticDataTest, AssetFoldersLoadByNameInNaturalOrderAndKeepTheFirstOfARepeatedName) {
    TestWorld w;
    FixtureAssets assets("folders");
    assets.AddFile("sprites/Tickets/Sprites/Card10.svg");
    assets.AddFile("sprites/Tickets/Sprites/Card2.png");
    assets.AddFile("sprites/Tickets/Sprites/notes.txt");
    assets.AddFile("sprites/Tickets/Sprites/Nested/Deep.svg");
    assets.AddFile("sprites/Perks/Card2.svg");
    assets.AddFile("sprites/Cosmetics/gold_coin.svg");
    assets.AddFile("sprites/Cosmetics/gold_coin.anim.json", "{}");
    StaticData* data = MakeRegistry(w, assets.root);
    // Plain text order would put "Card10" before "Card2"; natural order compares 2 with 10. The
    // text file and the sprite in the nested folder are left out, and the ticket folder comes
    // before the cosmetics one.
    EXPECT_EQ(data->SpriteNames(), (std::vector<std::string>{"Card2", "Card10", "gold_coin"}));
    // Both folders hold a "Card2". The .png from the ticket folder is met first and stays, and the
    // .svg from Perks is only reported.
    EXPECT_NE(data->GetSprite("Card2")->path.find("Tickets/Sprites/Card2.png"), std::string::npos);
    // gold_coin is both a sprite and an animator controller but is not listed here: names clash
    // only within one kind of asset.
    EXPECT_EQ(data->RepeatedAssetNames(), std::vector<std::string>{"Card2"});
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Repeated asset name \"Card2\""));
    EXPECT_TRUE(data->HasAnimatorController("gold_coin"));
    EXPECT_FALSE(data->HasAnimatorController("Card2"));

    // Ticket art by the shared id: the registry in the scene is found through Current().
    assets.AddFile("sprites/Tickets/Sprites/Lucky Seven_Small.svg");
    // The file was added after the registry had read its folders, so they have to be read again.
    data->LoadAssets(assets.root);
    // The ID's "_Gold" ending gives way to "_Small", so a ticket variant shares the small art of
    // its base ticket.
    const SpriteRef* small = TicketData::GetTableItemSprite("Lucky Seven_Gold");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->name, "Lucky Seven_Small");
}

TEST(StaticDataTest, SymbolsGroupByTicketInDocumentOrder) {
    TestWorld w;
    FixtureAssets assets("symbols");
    StaticData* data = MakeRegistry(w, assets.root);

    auto ids = [](const std::vector<const SymbolData*>& list) {
        std::vector<std::string> out;
        for (auto* s : list) out.push_back(s->id);
        return out;
    };
    // Sorting by name would put "Broken" first, so this order can only come from the document.
    EXPECT_EQ(ids(data->GetTicketData("Day Job")->symbols),
              (std::vector<std::string>{"Clean", "Broken", "Gold Ring_DJ"}));
    EXPECT_EQ(ids(data->GetTicketData("Lucky Seven")->symbols),
              (std::vector<std::string>{"Cherry_L7", "Seven_L7"}));
    // The symbol is the table's own record, not a copy.
    EXPECT_EQ(data->GetTicketData("Day Job")->symbols[0], data->GetSingleSymbol("Clean"));

    // An orphan symbol stays grouped under its ticket id but reaches no ticket.
    ASSERT_NE(data->GetSymbols("Nowhere"), nullptr);
    EXPECT_EQ(ids(*data->GetSymbols("Nowhere")), std::vector<std::string>{"Orphan"});

    // A ticket without symbols: an empty list and the log line of its load.
    EXPECT_TRUE(data->GetTicketData("Empty Card")->symbols.empty());
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Could not find symbols for ticket ID: Empty Card"));
    // One line in total means that the other tickets all have symbols and that reading the empty
    // list does not log again.
    EXPECT_EQ(w.log().Count("Could not find symbols for ticket ID:"), 1u);
}

TEST(StaticDataTest, EachLoadBuildsFreshTables) {
    TestWorld w;
    FixtureAssets assets("reload");
    // The root is copied into the lambda because the builder is run anew at each load of the
    // scene.
    w.scenes().Register("Data", [root = assets.root](Scene& scene) {
        GameObject::CreateIn(scene, "Static Data")->AddComponent<StaticData>(root);
    });
    w.LoadScene("Data");
    StaticData* first = StaticData::Current();
    ASSERT_NE(first, nullptr);
    // Lookups hand out the live record, so this changes the table itself. If tables were shared
    // between loads, the 999 and the cleared goals would still be there after the second load.
    first->GetTicketData("Day Job")->price = 999;
    first->progressionGoalData.clear();

    w.LoadScene("Data");
    StaticData* second = StaticData::Current();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTicketData("Day Job")->price, 0);
    EXPECT_EQ(second->progressionGoalData.size(), 2u);
    // Three and not six: the second load must not append its symbols to groups left by the first.
    EXPECT_EQ(second->GetTicketData("Day Job")->symbols.size(), 3u);
}

// Tries three different failures, each with its own message: text that does not parse, valid JSON
// with a wrong value type, and a file that is not there.
TEST(StaticDataTest, ABrokenDocumentLeavesOnlyItsTableEmpty) {
    TestWorld w;
    FixtureAssets assets("broken");
    eng::Files::WriteText(assets.root + "/data/upgrades.json", "{ \"Trash Can\": { \"upgradeCount\": 1, }");
    // This parses as JSON, but lowValue is a number in the record and gets a string, so the
    // failure comes when the records are filled.
    eng::Files::WriteText(assets.root + "/data/loans.json",
                          "{ \"Wrong delivery\": { \"lowValue\": \"ten\" } }");
    std::filesystem::remove(assets.root + "/data/cosmetics.json");
    StaticData* data = MakeRegistry(w, assets.root);
    EXPECT_TRUE(data->upgradeData.empty());
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Design data document upgrades.json is not valid JSON"));
    EXPECT_TRUE(data->loanData.empty());
    EXPECT_TRUE(w.log().Contains(LogType::Error, "loans.json does not fit its records"));
    EXPECT_TRUE(data->cosmeticData.empty());
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Design data document missing: cosmetics.json"));
    // The ticket table is intact, so one bad document does not stop the loading of the others.
    EXPECT_EQ(data->ticketData.size(), 4u);
}

TEST(StaticDataTest, ARepeatedMemberKeepsTheLaterRecordInTheFirstPlace) {
    TestWorld w;
    // One slot per design document, indexed by DesignTableIndex. A slot left as an empty optional
    // stands for a document that is absent.
    std::array<std::optional<std::string>, 11> texts;
    // "A" appears twice. The later record wins, giving lowValue 3, but keeps the first one's
    // position ahead of "B", so two entries remain. The member "unknown" is skipped without
    // spoiling the document.
    texts[static_cast<size_t>(DesignTableIndex::Loans)] =
        R"({"A": {"lowValue": 1}, "B": {"lowValue": 2}, "A": {"lowValue": 3, "unknown": true}})";
    w.EmptyScene();
    // The root does not exist, so no records come from disk and the tables hold just what
    // LoadDocuments is given.
    StaticData* data = GameObject::Create("d")->AddComponent<StaticData>("/nonexistent");
    data->LoadDocuments(texts);
    ASSERT_EQ(data->loanData.size(), 2u);
    EXPECT_EQ(data->loanData.begin()->first, "A");
    EXPECT_EQ(data->GetLoanData("A")->lowValue, 3.0f);
    EXPECT_EQ(data->GetLoanData("A")->mediumValue, 0.0f);  // missing member: the default
}

TEST(StaticDataTest, EnumsReadByNameInAnyCaseOrByNumber) {
    TestWorld w;
    std::array<std::optional<std::string>, 11> texts;
    // Three spellings of an enum: a name in the wrong case, a number, and the exact name. The
    // number 4 must come out as Mult, so the order of the SymbolType values matters to the data.
    texts[static_cast<size_t>(DesignTableIndex::Symbols)] =
        R"({"a": {"type": "jackpot"}, "b": {"type": 4}, "c": {"type": "SuperJackpot"}})";
    texts[static_cast<size_t>(DesignTableIndex::Upgrades)] = R"({"u": {"valueIncreaseOperator": "Golden"}})";
    texts[static_cast<size_t>(DesignTableIndex::Cosmetics)] =
        R"({"gold_coin": {"id": "gold_coin", "price": 2.5}})";
    w.EmptyScene();
    StaticData* data = GameObject::Create("d")->AddComponent<StaticData>("/nonexistent");
    data->LoadDocuments(texts);
    EXPECT_EQ(data->GetSingleSymbol("a")->type, SymbolType::Jackpot);
    EXPECT_EQ(data->GetSingleSymbol("b")->type, SymbolType::Mult);
    EXPECT_EQ(data->GetSingleSymbol("c")->type, SymbolType::SuperJackpot);
    // The price 2.5 becomes 3, so the half goes up; rounding halves to even would give 2.
    EXPECT_EQ(data->GetCosmeticData("gold_coin")->Price(), 3);  // token prices are whole
    // The record has no type member: "coin" is the part of the ID "gold_coin" after the
    // underscore.
    EXPECT_EQ(data->GetCosmeticData("gold_coin")->Type(), "coin");
    // A document naming no member is broken: its table stays empty.
    EXPECT_TRUE(data->upgradeData.empty());
    EXPECT_TRUE(w.log().Contains(LogType::Error, "names no member: Golden"));
}

// Writes each loaded table back to JSON and compares it with its source character by character.
// This holds only while the fixture documents use the writer's own layout, member order and number
// format, so a change to any of these shows up here.
TEST(StaticDataTest, ImportedDocumentsReadBackToTheSameText) {
    TestWorld w;
    FixtureAssets assets("roundtrip");
    StaticData* data = MakeRegistry(w, assets.root);
    // Generic so that WriteJson is chosen by the table's type. The added newline matches the one
    // that ends each document.
    auto text = [](const auto& table) {
        JsonWriter writer;
        WriteJson(writer, table);
        return writer.Text() + "\n";
    };
    ASSERT_EQ(assets.documents.size(), 11u);
    // The order must match assets.documents, because the loop pairs them by index. The empty text
    // keeps the symbols' place in the list and is skipped by the loop.
    std::vector<std::string> reread{text(data->ticketData),
                                    "",  // symbols are private; checked through the tickets below
                                    text(data->upgradeData),
                                    text(data->perkData),
                                    text(data->dialogueData),
                                    text(data->progressionGoalData),
                                    text(data->challengeData),
                                    text(data->achievementData),
                                    text(data->loanData),
                                    text(data->cosmeticData),
                                    text(data->machineTiersData)};
    for (size_t i = 0; i < reread.size(); ++i)
        if (!reread[i].empty()) {
            EXPECT_EQ(reread[i], assets.documents[i].text) << assets.documents[i].name;
        }
    // The symbol text is not compared above, so one record is checked field by field instead: a
    // large number, a list of seven and an enum.
    const SymbolData* seven = data->GetSingleSymbol("Seven_L7");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->value, 1e6);
    EXPECT_EQ(seven->chances, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(seven->type, SymbolType::Jackpot);
}

}  // namespace
