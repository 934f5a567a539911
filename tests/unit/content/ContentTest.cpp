// The shipped design tables and art keep every data rule (General/DataCheck, the same rules
// `scratch-table --check-data` runs), and each rule really catches the fault it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <unistd.h>

#include "General/DataCheck.h"
#include "Prestige/SkillTreeLayout.h"
#include "General/DesignTables.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/platform/Files.h"
#include "unit/General/DesignFixture.h"

using namespace eng;
namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// The variable is read again on each call. Both tests, the BrokenAssets constructor and two of the
// cases call this, so they agree on one tree only while the environment stays unchanged during the
// run.
std::string ShippedAssets() {
    // ST_CONTENT_ASSETS checks another checkout's assets (a content branch before it is merged).
    const char* other = std::getenv("ST_CONTENT_ASSETS");
    // Only an unset variable selects the source tree's assets, because the test is for a null
    // pointer and not for content.
    return other ? other : SourcePath("assets");
}

// Reduces the results to the ids of the rules that have at least one fault. The text in detail is
// appended to, not replaced, so the caller passes an empty string to get just this run. Each
// failed rule adds a line with its id and text, then one indented line per fault.
std::set<std::string> FailedRules(const std::vector<DataCheck::Result>& results,
                                  std::string* detail = nullptr) {
    std::set<std::string> failed;
    for (const auto& r : results)
        if (!r.faults.empty()) {
            failed.insert(r.rule->id);
            if (detail) {
                *detail += std::string("\n") + r.rule->id + " " + r.rule->text + ":";
                for (const auto& f : r.faults) *detail += "\n  " + f;
            }
        }
    return failed;
}

TEST(ContentTest, TheShippedTablesAndArtKeepEveryRule) {
    const std::string assets = ShippedAssets();
    if (!fs::is_directory(assets + "/data")) GTEST_SKIP() << "no assets/data in this checkout yet";
    // The sheets have their own variable. A run that sets only ST_CONTENT_ASSETS still hands this
    // source tree's sheets to the check, so comparing another checkout with its own sheets takes
    // both variables.
    const char* otherSheets = std::getenv("ST_CONTENT_SHEETS");
    const std::string sheets = otherSheets ? otherSheets : SourcePath("design/sheets");
    TestWorld w;
    std::string detail;
    // A sheets path that is no directory is passed on as an empty string. The message is streamed
    // only after the condition has been worked out, so detail is already filled when a failure
    // prints it.
    EXPECT_TRUE(FailedRules(DataCheck::Run(assets, fs::is_directory(sheets) ? sheets : ""), &detail).empty())
        << detail;
}

// A copy of the shipped assets to break one rule in: documents written anew, sprite folders linked
// (or copied where a case changes them), and the sheets when a case asks for them.
class BrokenAssets {
public:
    // Sets up the folder tree and loads the documents into memory, but writes none of them: data
    // stays empty until Write or WriteText. The process id and the case index together keep
    // folders apart when several test processes run at once.
    explicit BrokenAssets(int index) {
        root = fs::temp_directory_path() /
               ("scratch-table-broken-" + std::to_string(::getpid()) + "-" + std::to_string(index));
        // A run that died before its destructor may have left a folder of the same name, and the
        // links below could not be made over old ones.
        fs::remove_all(root);
        fs::create_directories(Assets() / "data");
        fs::create_directories(Assets() / "sprites");
        // Slot i of docs holds the table at DESIGN_TABLES[i], and Doc casts a DesignTableIndex
        // straight to that slot, so the enum and the table list must keep the same order. ojson
        // keeps rows in file order, which the cases about "the one before" depend on.
        for (size_t i = 0; i < DESIGN_TABLES.size(); ++i) {
            std::ifstream in(fs::path(ShippedAssets()) / "data" / DESIGN_TABLES[i].document);
            docs[i] = ojson::parse(in);
        }
        // Only folders are linked; a loose file directly under sprites is not carried over. A link
        // stores its target as given, and a relative target would be resolved from the link's own
        // folder, so an ST_CONTENT_ASSETS used with these cases has to be an absolute path.
        for (const auto& folder : fs::directory_iterator(fs::path(ShippedAssets()) / "sprites"))
            if (folder.is_directory())
                fs::create_directory_symlink(folder.path(), Assets() / "sprites" / folder.path().filename());
        if (fs::is_directory(fs::path(ShippedAssets()) / "localization"))
            fs::create_directory_symlink(fs::path(ShippedAssets()) / "localization", Assets() / "localization");
    }
    // Replaces the linked localization by a copy that the case may change.
    fs::path OwnEnglish() {
        // Works once per case: after the first call localization is a real folder, and
        // read_symlink throws on anything that is not a link. The same holds for a top sprite
        // folder in OwnSprites.
        const fs::path link = Assets() / "localization";
        const fs::path target = fs::read_symlink(link);
        // Removes the link and leaves its target alone. This must come before the copy, which
        // would otherwise go through the link to the shipped folder instead of making a new one.
        fs::remove(link);
        fs::copy(target, link, fs::copy_options::recursive);
        return link / "UI" / "en.json";
    }
    // remove_all deletes symbolic links without following them, so the shipped sprites and
    // localization behind them stay untouched.
    ~BrokenAssets() { fs::remove_all(root); }

    fs::path Assets() const { return root / "assets"; }
    // Gives the document in memory; a change reaches the disk only through Write. On a mutable
    // ojson object, [] adds a missing key instead of failing, so a misspelt row id in a case
    // creates a new row and leaves the intended one whole.
    ojson& Doc(DesignTableIndex i) { return docs[static_cast<size_t>(i)]; }
    // Replaces a linked sprite folder by a copy that the case may change.
    fs::path OwnSprites(const std::string& folder) {
        // Only the first part of the path is a link, so that whole top folder is copied. For
        // "Tickets/Sprites" the link Tickets becomes a copy and the returned path is
        // sprites/Tickets/Sprites inside it.
        const fs::path link = Assets() / "sprites" / fs::path(folder).begin()->string();
        const fs::path target = fs::read_symlink(link);
        fs::remove(link);
        fs::copy(target, link, fs::copy_options::recursive);
        return Assets() / "sprites" / folder;
    }
    // Without this call sheets stays empty, and the check is run with an empty sheets path.
    void WithSheets() {
        fs::create_directories(root / "design");
        fs::copy(SourcePath("design/sheets"), root / "design" / "sheets", fs::copy_options::recursive);
        sheets = (root / "design" / "sheets").string();
    }
    // Must run after the case has made its changes and before the check, which is given only
    // folder paths. Documents already written by WriteText are left out, or the intact version in
    // docs would replace the broken text.
    void Write() {
        for (size_t i = 0; i < DESIGN_TABLES.size(); ++i)
            if (!overridden[i])
                Files::WriteText((Assets() / "data" / DESIGN_TABLES[i].document).string(), docs[i].dump(2));
    }
    // For text that an ojson value cannot hold, such as a cut-off document or a repeated key. It
    // is written at once, and from then on changes made through Doc to the same table have no
    // effect on disk.
    void WriteText(DesignTableIndex i, const std::string& text) {
        overridden[static_cast<size_t>(i)] = true;
        Files::WriteText((Assets() / "data" / DESIGN_TABLES[static_cast<size_t>(i)].document).string(), text);
    }

    // The temporary folder that this object owns and deletes; everything a case changes lies below
    // it.
    fs::path root;
    std::string sheets;
    // The loops run to DESIGN_TABLES.size() and index both this array and overridden, so both need
    // at least one slot per table. Adding a table means checking the two sizes.
    std::array<ojson, 11> docs;
    // The braces start every flag at false; without them the flags would be indeterminate and
    // Write could skip documents at random.
    std::array<bool, 11> overridden{};
};

using T = DesignTableIndex;

// Returns the first reward with this id, in goal order, or null if there is none. The cases
// dereference the result unchecked, so the ids they pass must exist in the shipped goals. The
// pointer refers into the document and lasts only until the array holding the reward changes.
ojson* FindReward(ojson& goals, const std::string& id) {
    for (auto& g : goals)
        for (auto& r : g["rewards"])
            if (r["id"] == id) return &r;
    return nullptr;
}

// One fault to plant. The rule id is compared with the ids the check reports, what only appears in
// the failure trace, and apply makes the change before the documents are written.
struct Breakage {
    const char* rule;
    const char* what;
    std::function<void(BrokenAssets&)> apply;
};

// The list is built on the first call and shared afterwards. A rule may have several cases, and
// each rule in DataCheck::Rules needs at least one. A case may upset other rules as well, but
// should change as little as it can so that the named rule is clearly the one at work.
const std::vector<Breakage>& Breakages() {
    static const std::vector<Breakage> cases{
        {"X1", "a document that does not parse",
         [](BrokenAssets& a) { a.WriteText(T::Loans, "{ \"Income"); }},
        {"T1", "a ticket written twice",
         [](BrokenAssets& a) {
             // An ojson object holds a key only once, so the repeat has to be made in text. The
             // extra row goes right after the outer brace and ends in a comma because the original
             // rows follow it, giving {"Day Job": {...}, and then the whole table, Day Job
             // included.
             std::string text = a.Doc(T::Tickets).dump(2);
             const std::string dayJob = "\"Day Job\": " + a.Doc(T::Tickets)["Day Job"].dump(2) + ",";
             text.insert(text.find('{') + 1, dayJob);
             a.WriteText(T::Tickets, text);
         }},
        {"T1", "a symbol keyed by another id",
         [](BrokenAssets& a) { a.Doc(T::Symbols)["Clean"]["id"] = "Clean2"; }},
        {"T2", "six chances", [](BrokenAssets& a) { a.Doc(T::Symbols)["Clean"]["chances"].erase(0); }},
        {"T2", "an unknown symbol type",
         [](BrokenAssets& a) { a.Doc(T::Symbols)["Clean"]["type"] = "Shiny"; }},
        {"T3", "Broken is no longer Bad",
         [](BrokenAssets& a) { a.Doc(T::Symbols)["Broken"]["type"] = "Dud"; }},
        {"T4", "a jackpot ticket without its super twin",
         [](BrokenAssets& a) { a.Doc(T::Tickets).erase("Super_Pocket Change"); }},
        {"T5", "two Final Chance cards in catalog 1",
         [](BrokenAssets& a) { a.Doc(T::Tickets)["Final Chance_2"]["catalog"] = 1; }},
        {"T5", "a skull on the winning Final Chance",
         [](BrokenAssets& a) {
             // Copies a real skull row and moves it to another ticket, so the row is complete. The
             // id is changed in the field as well as in the key, since a mismatch between them is
             // a T1 fault.
             ojson skull = a.Doc(T::Symbols)["Super Skull_FCW SJP"];
             skull["id"] = "Skull_FCW";
             skull["ticketID"] = "Final Chance_Win";
             a.Doc(T::Symbols)["Skull_FCW"] = skull;
         }},
        {"T5", "a super final chance that cannot be lost",
         [](BrokenAssets& a) { a.Doc(T::Symbols)["Super Skull_FCW SJP"]["type"] = "Dud"; }},
        {"T6", "a ticket cheaper than the one before",
         [](BrokenAssets& a) { a.Doc(T::Tickets)["Clover Patch"]["price"] = 2.0; }},
        {"T7", "a scratch ratio of 0",
         [](BrokenAssets& a) { a.Doc(T::Tickets)["Clover Patch"]["scratchRatio"] = 0; }},
        {"T8", "a ticket no coin scratches",
         [](BrokenAssets& a) { a.Doc(T::Tickets)["Clover Patch"]["hardness"] = 19; }},
        {"U1", "no Fan", [](BrokenAssets& a) { a.Doc(T::Upgrades).erase("Fan"); }},
        {"U2", "a coin on the main list",
         [](BrokenAssets& a) { a.Doc(T::Upgrades)["Tin Coin"]["panelIndex"] = 0; }},
        {"U2", "an unknown operator",
         [](BrokenAssets& a) { a.Doc(T::Upgrades)["Fan"]["valueIncreaseOperator"] = "Power"; }},
        {"U3", "a coin cheaper than the one before",
         [](BrokenAssets& a) { a.Doc(T::Upgrades)["Aluminum Coin"]["basePrice"] = 1.0; }},
        {"P1", "a perk kind without its row", [](BrokenAssets& a) { a.Doc(T::Perks).erase("Recycling"); }},
        {"P2", "a perk that cannot be bought",
         [](BrokenAssets& a) { a.Doc(T::Perks)["Honest Work"]["count"] = 0; }},
        {"P3", "ten Tool Belt levels", [](BrokenAssets& a) { a.Doc(T::Perks)["Tool Belt"]["count"] = 10; }},
        {"P4", "a skill tree whose root waits for its own child",
         [](BrokenAssets& a) {
             // The skill tree is a template and not one of the design tables, so Doc cannot reach
             // it. The case reads the shipped file, changes it and writes it itself, into a
             // templates folder that the constructor does not create.
             std::ifstream in(fs::path(ShippedAssets()) / "templates" / SkillTreeLayout::FILE_NAME);
             ojson tree = ojson::parse(in);
             for (auto& node : tree["nodes"])
                 if (node["perk"] == "MuscleMemory") node["unlockedAfter"] = ojson::array({"HonestWork"});
             fs::create_directories(a.Assets() / "templates");
             Files::WriteText((a.Assets() / "templates" / SkillTreeLayout::FILE_NAME).string(), tree.dump(2));
         }},
        {"G1", "no goals", [](BrokenAssets& a) { a.Doc(T::ProgressionGoals) = ojson::array(); }},
        {"G2", "goals out of order",
         [](BrokenAssets& a) { std::swap(a.Doc(T::ProgressionGoals)[0], a.Doc(T::ProgressionGoals)[1]); }},
        {"G3", "an unknown reward type",
         [](BrokenAssets& a) { a.Doc(T::ProgressionGoals)[0]["rewards"][0]["type"] = "Prize"; }},
        {"G4", "act 9",
         [](BrokenAssets& a) {
             // Every reward of the goal gets the same condition, because two different ones in one
             // goal are what the G8 case plants.
             for (auto& r : a.Doc(T::ProgressionGoals)[0]["rewards"]) r["condition"] = "Act 9";
         }},
        {"G5", "a coin given as a gadget",
         [](BrokenAssets& a) { (*FindReward(a.Doc(T::ProgressionGoals), "Trash Can"))["id"] = "Tin Coin"; }},
        {"G6", "a goal call that does not exist",
         [](BrokenAssets& a) { a.Doc(T::ProgressionGoals)[0]["rewards"][0]["dialogue"] = "nobodyCalls"; }},
        {"G7", "an instant claim on a second row",
         [](BrokenAssets& a) { a.Doc(T::ProgressionGoals)[0]["rewards"][1]["instantClaim"] = "Recycling"; }},
        {"G8", "two conditions in one goal",
         [](BrokenAssets& a) { a.Doc(T::ProgressionGoals)[0]["rewards"][1]["condition"] = "Act 2+"; }},
        {"G9", "Final Chance_4 only in act 4 exactly",
         [](BrokenAssets& a) {
             (*FindReward(a.Doc(T::ProgressionGoals), "Final Chance_4"))["condition"] = "Act 4";
         }},
        {"G10", "a ticket no goal unlocks",
         [](BrokenAssets& a) {
             (*FindReward(a.Doc(T::ProgressionGoals), "Pocket Change"))["id"] = "Clover Patch";
         }},
        {"D1", "no bankrupt call", [](BrokenAssets& a) { a.Doc(T::Dialogues).erase("bankrupt"); }},
        {"D2", "a green voice",
         [](BrokenAssets& a) { a.Doc(T::Dialogues)["bankrupt"]["lines"][0]["voice"] = "green"; }},
        {"D2", "a line without its Italian",
         [](BrokenAssets& a) { a.Doc(T::Dialogues)["bankrupt"]["lines"][0]["italian"] = ""; }},
        {"D3", "a long English line",
         [](BrokenAssets& a) {
             // Plain ASCII, so the line is 101 long whether bytes or characters are counted.
             a.Doc(T::Dialogues)["bankrupt"]["lines"][0]["english"] = std::string(101, 'x');
         }},
        {"D4", "a call nobody plays",
         [](BrokenAssets& a) {
             // A full copy of a real call under a new id, with key and field in agreement, so what
             // is wrong with it is that nothing refers to it.
             ojson call = a.Doc(T::Dialogues)["bankrupt"];
             call["id"] = "orphan";
             a.Doc(T::Dialogues)["orphan"] = call;
         }},
        {"L1", "four loan kinds", [](BrokenAssets& a) { a.Doc(T::Loans).erase("Wrong delivery"); }},
        {"L2", "income cut to nothing",
         [](BrokenAssets& a) { a.Doc(T::Loans)["Income reduction"]["highValue"] = 40.0; }},
        {"L3", "a scratch size loan of 0",
         [](BrokenAssets& a) { a.Doc(T::Loans)["Smaller scratch size"]["lowValue"] = 0.0; }},
        {"L4", "a loan text without its value",
         [](BrokenAssets& a) {
             a.Doc(T::Loans)["Ticket price increase"]["description"] = "Tickets cost more";
         }},
        {"L4", "wrong deliveries getting rarer with severity",
         [](BrokenAssets& a) { a.Doc(T::Loans)["Wrong delivery"]["highValue"] = 20.0; }},
        {"M1", "a tier cheaper than the one before",
         [](BrokenAssets& a) { a.Doc(T::MachineTiers)["1"]["price"] = 1.0; }},
        {"M1", "a tier that needs no feed",
         [](BrokenAssets& a) { a.Doc(T::MachineTiers)["2"]["paymentCount"] = 0; }},
        {"C1", "a challenge for act 9",
         [](BrokenAssets& a) { a.Doc(T::Challenges)["Hard mode"]["goal"] = "act9"; }},
        {"C1", "two challenges waiting for each other",
         [](BrokenAssets& a) { a.Doc(T::Challenges)["Zero waste"]["unlockCondition"] = " Hard mode ,"; }},
        {"C2", "a challenge without its unlock text",
         [](BrokenAssets& a) {
             // The English texts are not in docs either. OwnEnglish must come first, since through
             // the link the write below would change the shipped file.
             const fs::path en = a.OwnEnglish();
             std::ifstream in(en);
             ojson table = ojson::parse(in);
             // Ends the reading before the same file is written again.
             in.close();
             table.erase("Zero waste_unlockDescription");
             Files::WriteText(en.string(), table.dump(2));
         }},
        {"A1", "an achievement the code grants without its row",
         [](BrokenAssets& a) { a.Doc(T::Achievements).erase("Take Loan"); }},
        {"A2", "an achievement nobody grants",
         [](BrokenAssets& a) {
             ojson row = a.Doc(T::Achievements)["Take Loan"];
             row["id"] = "Never";
             a.Doc(T::Achievements)["Never"] = row;
         }},
        {"A3", "skins dearer than every badge together",
         [](BrokenAssets& a) { a.Doc(T::Cosmetics).begin().value()["price"] = 1e6; }},
        {"A4", "no goal gives the last Final Chance",
         [](BrokenAssets& a) {
             // Goes through all goals instead of using FindReward, which stops at the first match:
             // a single Final Chance_4 left over would still hand out the ticket. Unlike [],
             // value() adds no id to a reward that has none.
             for (auto& goal : a.Doc(T::ProgressionGoals))
                 for (auto& reward : goal["rewards"])
                     if (reward.value("id", "") == "Final Chance_4") reward["id"] = "Final Chance_3";
         }},
        {"C3", "a skin moved from the challenge whose reward text names it",
         [](BrokenAssets& a) { a.Doc(T::Cosmetics)["tuxedo_cat"]["unlockCondition"] = "Zero waste"; }},
        {"C3", "a second skin given by a challenge whose reward text names one",
         [](BrokenAssets& a) {
             // Condition and description change together, so the skin's own text still fits its
             // condition and the fault is the extra skin on Long haul.
             a.Doc(T::Cosmetics)["cork_mat"]["unlockCondition"] = "Long haul";
             a.Doc(T::Cosmetics)["cork_mat"]["unlockDescription"] = "Complete the Long haul challenge";
         }},
        {"K1", "a skin unlocked by Day Job",
         [](BrokenAssets& a) {
             // Takes whichever skin stands first in the document, so the case does not depend on a
             // particular id.
             auto& skin = a.Doc(T::Cosmetics).begin().value();
             skin["unlockCondition"] = "Day Job";
             skin["unlockDescription"] = "Wash plates";
         }},
        {"K2", "a table skin without its felt",
         [](BrokenAssets& a) { fs::remove(a.OwnSprites("Cosmetics") / "velvet_table_Felt.svg"); }},
        {"K2", "a cat skin that never falls asleep",
         [](BrokenAssets& a) {
             // Overwrites the copied set with one whose only state is Sleep. The temporary stream
             // closes at the end of its statement, so the text is on disk before the check runs.
             const fs::path set = a.OwnSprites("Cosmetics") / "tuxedo_cat_Sleep.anim.json";
             std::ofstream(set) << R"({"states": {"Sleep": {"sprites": ["tuxedo_cat_Sleep_0"]}}})";
         }},
        {"K2", "a skin of a type nothing wears",
         [](BrokenAssets& a) {
             // Only the key and the id differ from the first skin; the other fields are kept, so
             // the case rests on the id alone.
             ojson skin = a.Doc(T::Cosmetics).begin().value();
             skin["id"] = "gold_coin";
             a.Doc(T::Cosmetics)["gold_coin"] = skin;
         }},
        {"X2", "an empty table", [](BrokenAssets& a) { a.Doc(T::MachineTiers) = ojson::object(); }},
        {"E1", "a prize that gets rarer with luck",
         [](BrokenAssets& a) {
             // Reversing keeps the same numbers and the same count, so the row still has the
             // length that the "six chances" case breaks; only the direction along the list
             // changes.
             auto& c = a.Doc(T::Symbols)["Clean"]["chances"];
             std::reverse(c.begin(), c.end());
         }},
        {"N1", "a symbol named like a coin",
         [](BrokenAssets& a) {
             ojson s = a.Doc(T::Symbols)["Clean"];
             s["id"] = "Base Coin_X";
             a.Doc(T::Symbols)["Base Coin_X"] = s;
         }},
        {"S1", "no upgrade art", [](BrokenAssets& a) { fs::remove(a.Assets() / "sprites" / "Upgrades"); }},
        {"S2", "no Fan sprite", [](BrokenAssets& a) { fs::remove(a.OwnSprites("Upgrades") / "Fan.svg"); }},
        {"S3", "a ticket's card art in the upgrade folder too",
         [](BrokenAssets& a) {
             // OwnSprites swaps the Upgrades link for a copy while the arguments are worked out,
             // before the file is copied, so the card lands in the temporary folder. The Tickets
             // art stays linked, which leaves the same name in both folders.
             fs::copy_file(
                 fs::path(ShippedAssets()) / "sprites" / "Tickets" / "Sprites" / "Act 1 Catalog.svg",
                 a.OwnSprites("Upgrades") / "Act 1 Catalog.svg");
         }},
        {"S4", "a document edited by hand",
         [](BrokenAssets& a) {
             // Turns on the comparison with the sheets, which this case alone needs; the
             // description changed next then differs from the copied sheets.
             a.WithSheets();
             a.Doc(T::Tickets)["Day Job"]["description"] = "Edited by hand.";
         }},
    };
    return cases;
}

// Each case breaks one rule in a copy of the shipped data; the check must name that rule.
TEST(ContentTest, EachRuleCatchesTheFaultItNames) {
    // Sprites are required too, because the BrokenAssets constructor lists that folder and would
    // throw if it were absent.
    if (!fs::is_directory(ShippedAssets() + "/data") || !fs::is_directory(ShippedAssets() + "/sprites"))
        GTEST_SKIP() << "no shipped data and art in this checkout yet";
    std::set<std::string> covered;
    int index = 0;
    for (const Breakage& b : Breakages()) {
        SCOPED_TRACE(std::string(b.rule) + ": " + b.what);
        TestWorld w;
        // Lives for one round of the loop, so each case starts from unbroken data and its folder
        // is gone before the next begins.
        BrokenAssets assets(index++);
        b.apply(assets);
        assets.Write();
        std::string detail;
        // Only the named rule has to be among the failed ones; others may fail too. If it is not,
        // detail shows which rules complained instead.
        const auto failed = FailedRules(DataCheck::Run(assets.Assets().string(), assets.sheets), &detail);
        EXPECT_TRUE(failed.count(b.rule)) << "failed instead:" << detail;
        // Counted even when the expectation above failed, so the loop below reports only rules
        // that no case mentions.
        covered.insert(b.rule);
    }
    // Makes a new rule fail this test until Breakages gets a case for it.
    for (const auto& rule : DataCheck::Rules())
        EXPECT_TRUE(covered.count(rule.id)) << rule.id << " has no case";
}

}  // namespace
