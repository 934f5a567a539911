// Rules over the shipped design tables (assets/data): one rule, one assertion. Each rule says what
// breaks in the game when the data does not keep it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <set>

#include "General/GoogleSheetsImporter.h"
#include "General/Helper.h"
#include "General/JsonWriter.h"
#include "General/StaticData.h"
#include "Prestige/SkillTreeLayout.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "unit/General/DesignFixture.h"

using namespace eng;

namespace {

using Faults = std::vector<std::string>;

// Ids the code names as literals.
const std::vector<std::string> TICKET_IDS{"Day Job", "Loan", "Final Chance_4", "Final Chance_Win",
                                          "Super_Final Chance_Win"};
const std::vector<std::string> COINS{"Base Coin",   "Tin Coin",      "Aluminum Coin",
                                     "Copper Coin", "Bronze Coin",   "Iron Coin",
                                     "Steel Coin",  "Titanium Coin", "Tungsten Coin"};
const std::vector<std::string> EFFECT_UPGRADES{"Trash Can",
                                               "Scratch Bot",
                                               "Fan",
                                               "Sticky Mat",
                                               "Mundo",
                                               "Spell Book",
                                               "Subscription Bot",
                                               "Egg Timer",
                                               "The Machine",
                                               "Badge Collection",
                                               "Scratch Luck",
                                               "Scratch Bot Speed",
                                               "Scratch Bot Capacity",
                                               "Scratch Bot Strength",
                                               "Fan Speed",
                                               "Fan Battery",
                                               "Mundo Speed",
                                               "Buying Speed",
                                               "Timer Capacity",
                                               "Timer Charge",
                                               "Warp Speed",
                                               "Spell Charge Speed"};
const std::vector<std::string> ACHIEVEMENTS{"Take Loan",
                                            "Super Jackpot",
                                            "Broken Plates",
                                            "Jackpot on First Ticket",
                                            "Trash Jackpot",
                                            "Speedrun",
                                            "Death_1",
                                            "Death_2",
                                            "Death_3",
                                            "Death_4",
                                            "Scratch Final Chance Without Dying",
                                            "Challenge Completed_Hard mode",
                                            "Bad kitty",
                                            "Lucky cat",
                                            "Win your job",
                                            "One of each please",
                                            "Winning streak",
                                            "Skip a catalogue",
                                            "Spend all the worlds money",
                                            "Nap time",
                                            "Lucky ticket",
                                            "Big win",
                                            "High level gambling",
                                            "Clicker minigame",
                                            "Idle game",
                                            "Max out skill tree",
                                            "Visit the Night Market",
                                            "Walk-in-closet",
                                            "Honest work",
                                            "Workaholic",
                                            "Soul Siphon",
                                            "Wizard",
                                            "Time machine",
                                            "Faithful Servant",
                                            "Achievement Hunter",
                                            "Trash Catalog",
                                            "Trash Loan",
                                            "Spend Last Money On Upgrade"};
const std::vector<std::string> QUEUED_DIALOGUES{"ending",
                                                "theMachine",
                                                "firstLoan",
                                                "trashingStoryItem",
                                                "totalBankruptcyWarning",
                                                "totalBankruptcy",
                                                "moneyTrouble",
                                                "bankrupt",
                                                "tooManyLoans",
                                                "notBankrupt",
                                                "death1",
                                                "death2",
                                                "death3",
                                                "death4",
                                                "death5",
                                                "trashCanTutorial"};
const std::vector<std::string> LOANS{"Income reduction", "Ticket price increase", "Scratch bot slowed",
                                     "Smaller scratch size", "Wrong delivery"};
const std::vector<std::string> CHALLENGES{"Zero waste", "Hard mode"};
const std::vector<std::string> REWARD_TYPES{"Ticket", "Gadget", "Dialogue", "Custom Table Item", "Mechanic"};
const std::vector<std::string> CUSTOM_ITEMS{"Upgrade Catalog", "Badge Collection", "Act 1 Catalog",
                                            "Act 2 Catalog",   "Act 3 Catalog",    "Act 4 Catalog"};

bool StartsWith(const std::string& s, const std::string& p) {
    return s.rfind(p, 0) == 0;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool IsFinalChance(const std::string& id) {
    return Lower(id).find("final chance") != std::string::npos;
}

template <class Table>
Faults Missing(const Table& table, const std::vector<std::string>& ids, const char* kind) {
    Faults f;
    for (const auto& id : ids)
        if (!table.Contains(id)) f.push_back(std::string("no ") + kind + " \"" + id + "\"");
    return f;
}

// "", a skill-tree id, "Act n" or "Act n+".
bool ConditionParses(const StaticData& d, const std::string& c) {
    if (c.empty() || d.perkData.Contains(c)) return true;
    if (!StartsWith(c, "Act ")) return false;
    std::string n = c.substr(4);
    if (!n.empty() && n.back() == '+') n.pop_back();
    return !n.empty() && n.find_first_not_of("0123456789") == std::string::npos && std::stoi(n) >= 1 &&
           std::stoi(n) <= 5;
}

struct Rule {
    const char* name;
    std::function<Faults(StaticData&)> check;
};

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules{
        {"every ticket has symbols, all with the same odd number (7) of chances",
         [](StaticData& d) {
             Faults f;
             for (auto& [id, t] : d.ticketData) {
                 if (t.symbols.empty()) f.push_back(id + " has no symbols");
                 for (auto* s : t.symbols)
                     if (s->chances.size() != 7)
                         f.push_back(s->id + " has " + std::to_string(s->chances.size()) + " chances");
             }
             return f;
         }},
        {"every symbol belongs to a ticket",
         [](StaticData& d) {
             Faults f;
             for (auto& [ticket, list] : d.groupedSymbols)
                 if (!d.ticketData.Contains(ticket))
                     f.push_back("symbols of unknown ticket \"" + ticket + "\"");
             return f;
         }},
        {"\"Day Job\" is the first ticket and has \"Clean\", \"Broken\" (Bad) and \"Gold Ring_DJ\"",
         [](StaticData& d) {
             Faults f;
             if (d.ticketData.empty() || d.ticketData.begin()->first != "Day Job")
                 f.push_back("Day Job is not first");
             std::set<std::string> have;
             if (auto* t = d.ticketData.Find("Day Job"))
                 for (auto* s : t->symbols) have.insert(s->id);
             for (const char* s : {"Clean", "Broken", "Gold Ring_DJ"})
                 if (!have.count(s)) f.push_back(std::string("Day Job lacks ") + s);
             if (auto* s = d.GetSingleSymbol("Broken"); s && s->type != SymbolType::Bad)
                 f.push_back("Broken is not Bad");
             return f;
         }},
        {"the ticket ids the code names exist",
         [](StaticData& d) { return Missing(d.ticketData, TICKET_IDS, "ticket"); }},
        {"every ticket with a jackpot has its \"Super_\" twin",
         [](StaticData& d) {
             Faults f;
             for (auto& [id, t] : d.ticketData) {
                 if (StartsWith(id, "Super_")) continue;
                 bool jackpot = false;
                 for (auto* s : t.symbols) jackpot |= s->type == SymbolType::Jackpot;
                 if (jackpot && !d.ticketData.Contains("Super_" + id)) f.push_back("no Super_" + id);
             }
             return f;
         }},
        {"never-sold tickets (Loan, Final Chance_Win, Super_) have a negative catalog",
         [](StaticData& d) {
             Faults f;
             for (auto& [id, t] : d.ticketData)
                 if ((id == "Loan" || id == "Final Chance_Win" || StartsWith(id, "Super_")) && t.catalog >= 0)
                     f.push_back(id + " has catalog " + std::to_string(t.catalog));
             return f;
         }},
        {"every super ticket has a SuperJackpot symbol ending \"SJP\"",
         [](StaticData& d) {
             Faults f;
             for (auto& [id, t] : d.ticketData) {
                 if (!StartsWith(id, "Super_")) continue;
                 bool ok = false;
                 for (auto* s : t.symbols)
                     ok |= s->IsSuperJackpotSymbol() && s->type == SymbolType::SuperJackpot;
                 if (!ok) f.push_back(id);
                 if (!d.ticketData.Contains(id.substr(6))) f.push_back(id + " has no base ticket");
             }
             return f;
         }},
        {"every Final Chance id starts with \"Final Chance\"",
         [](StaticData& d) {
             Faults f;
             for (auto& [id, t] : d.ticketData)
                 if (IsFinalChance(id) && !StartsWith(id, "Final Chance") &&
                     !StartsWith(id, "Super_Final Chance"))
                     f.push_back(id);
             return f;
         }},
        {"sold tickets come in ascending price, before every never-sold one, with catalogs 0-4",
         [](StaticData& d) {
             Faults f;
             double last = -1;
             bool unsoldSeen = false;
             for (auto& [id, t] : d.ticketData) {
                 if (t.catalog < 0) {
                     unsoldSeen = true;
                     continue;
                 }
                 if (unsoldSeen) f.push_back(id + " is sold but listed after a never-sold ticket");
                 if (t.price < last) f.push_back(id + " is cheaper than the ticket before it");
                 if (t.catalog > 4) f.push_back(id + " has catalog " + std::to_string(t.catalog));
                 last = t.price;
             }
             return f;
         }},
        {"ticket numbers are usable (xpNeeded >= 1, scratchRatio in (0, 1], hardness 0-18)",
         [](StaticData& d) {
             Faults f;
             for (auto& [id, t] : d.ticketData) {
                 if (t.xpNeeded < 1) f.push_back(id + ": xpNeeded");
                 if (!(t.scratchRatio > 0 && t.scratchRatio <= 1)) f.push_back(id + ": scratchRatio");
                 if (t.hardness < 0 || t.hardness > 18) f.push_back(id + ": hardness");
             }
             return f;
         }},
        {"every perk kind has its record under its display name",
         [](StaticData& d) {
             Faults f;
             for (const auto& entry : EnumNames<PerkType>::entries) {
                 if (entry.value == PerkType::Null) continue;
                 std::string id = Helper::EnumToDisplayName(entry.value);
                 const PerkData* p = d.perkData.Find(id);
                 if (!p)
                     f.push_back("no perk \"" + id + "\"");
                 else if (p->type != entry.value)
                     f.push_back("perk \"" + id + "\" has another type");
             }
             for (auto& [id, p] : d.perkData)
                 if (id != Helper::EnumToDisplayName(p.type))
                     f.push_back("perk key \"" + id + "\" is not its type's name");
             return f;
         }},
        {"perk values: whole experience factors >= 1, Built Different below 100 %, Tool Belt at most 9",
         [](StaticData& d) {
             Faults f;
             for (const char* id :
                  {"Quick Learner", "Honest Work", "Learn by Doing", "Recycling", "PlateMaster5000"})
                 if (auto* p = d.perkData.Find(id); p && (p->value < 1 || std::floor(p->value) != p->value))
                     f.push_back(std::string(id) + " value");
             if (auto* p = d.perkData.Find("Built Different");
                 p && !(p->IsPercentage() && p->value * p->count < 100))
                 f.push_back("Built Different");
             if (auto* p = d.perkData.Find("Tool Belt"); p && p->count > 9) f.push_back("Tool Belt count");
             for (auto& [id, p] : d.perkData)
                 if (p.count < 1) f.push_back(id + " count");
             return f;
         }},
        {"the upgrades the code names exist, each buyable at least once",
         [](StaticData& d) {
             std::vector<std::string> ids = EFFECT_UPGRADES;
             for (auto& c : COINS) {
                 ids.push_back(c);
                 ids.push_back("Scratch Size_" + c);
             }
             Faults f = Missing(d.upgradeData, ids, "upgrade");
             for (auto& [id, u] : d.upgradeData) {
                 if (u.upgradeCount < 1) f.push_back(id + ": upgradeCount");
                 if (u.panelIndex != 0 && u.panelIndex != 1) f.push_back(id + ": panelIndex");
                 if (!std::isfinite(u.basePrice * std::pow(u.priceIncrease, u.upgradeCount)))
                     f.push_back(id + ": price");
             }
             return f;
         }},
        {"the achievement keys the code grants exist, and one per challenge",
         [](StaticData& d) {
             auto ids = ACHIEVEMENTS;
             for (auto& [id, c] : d.challengeData) ids.push_back("Challenge Completed_" + id);
             return Missing(d.achievementData, ids, "achievement");
         }},
        {"the dialogues the code queues exist",
         [](StaticData& d) { return Missing(d.dialogueData, QUEUED_DIALOGUES, "dialogue"); }},
        {"every dialogue has lines, each with its text in all twelve languages",
         [](StaticData& d) {
             Faults f;
             for (auto& [id, dialogue] : d.dialogueData) {
                 if (dialogue.lines.empty()) f.push_back(id + " has no lines");
                 for (size_t i = 0; i < dialogue.lines.size(); ++i) {
                     const auto& l = dialogue.lines[i];
                     for (const auto* text :
                          {&l.english, &l.chineseSimplified, &l.german, &l.russian, &l.brazilianPortuguese,
                           &l.japanese, &l.french, &l.korean, &l.spanish, &l.polish, &l.turkish, &l.italian})
                         if (!*text || (*text)->empty()) {
                             f.push_back(id + " line " + std::to_string(i + 1) + " lacks a language");
                             break;
                         }
                 }
             }
             return f;
         }},
        {"every goal has rewards of a known type naming existing ids",
         [](StaticData& d) {
             Faults f;
             for (const auto& g : d.progressionGoalData) {
                 std::string at = "goal " + JsonWriter::ShortestText(g.moneyNeeded);
                 if (g.rewards.empty()) f.push_back(at + " has no rewards");
                 for (const auto& r : g.rewards) {
                     bool ok =
                         (r.type == "Ticket" && d.ticketData.Contains(r.id)) ||
                         (r.type == "Gadget" && d.upgradeData.Contains(r.id)) ||
                         (r.type == "Dialogue" && d.dialogueData.Contains(r.id)) ||
                         (r.type == "Custom Table Item" &&
                          std::find(CUSTOM_ITEMS.begin(), CUSTOM_ITEMS.end(), r.id) != CUSTOM_ITEMS.end()) ||
                         (r.type == "Mechanic" && r.id == "Prestige Button");
                     if (!ok) f.push_back(at + ": " + r.type + " \"" + r.id + "\"");
                     if (!r.dialogue.empty() && !d.dialogueData.Contains(r.dialogue))
                         f.push_back(at + ": dialogue \"" + r.dialogue + "\"");
                 }
             }
             return f;
         }},
        {"goal conditions parse and instant claims name perks on first rewards only",
         [](StaticData& d) {
             Faults f;
             for (const auto& g : d.progressionGoalData)
                 for (size_t i = 0; i < g.rewards.size(); ++i) {
                     const auto& r = g.rewards[i];
                     if (!ConditionParses(d, r.condition)) f.push_back("condition \"" + r.condition + "\"");
                     if (!r.instantClaim.empty() && (i > 0 || !d.perkData.Contains(r.instantClaim)))
                         f.push_back("instantClaim \"" + r.instantClaim + "\"");
                 }
             return f;
         }},
        {"goal amounts are unique and goal dialogues are not repeated",
         [](StaticData& d) {
             Faults f;
             std::set<double> amounts;
             std::set<std::string> calls;
             for (const auto& g : d.progressionGoalData) {
                 if (!amounts.insert(g.moneyNeeded).second)
                     f.push_back("amount " + std::to_string(g.moneyNeeded));
                 for (const auto& r : g.rewards) {
                     if (!r.dialogue.empty() && !calls.insert(r.dialogue).second)
                         f.push_back("call " + r.dialogue);
                     if (r.type == "Dialogue" && !calls.insert(r.id).second) f.push_back("call " + r.id);
                 }
             }
             return f;
         }},
        {"a goal rewards \"Final Chance_4\" and each act catalog can open",
         [](StaticData& d) {
             std::set<std::string> rewarded;
             for (const auto& g : d.progressionGoalData)
                 for (const auto& r : g.rewards) rewarded.insert(r.id);
             Faults f;
             for (const char* id :
                  {"Final Chance_4", "Act 1 Catalog", "Act 2 Catalog", "Act 3 Catalog", "Act 4 Catalog"})
                 if (!rewarded.count(id)) f.push_back(std::string("no goal gives ") + id);
             return f;
         }},
        {"exactly the five loan kinds, with values that do something",
         [](StaticData& d) {
             Faults f = Missing(d.loanData, LOANS, "loan");
             if (d.loanData.size() != LOANS.size())
                 f.push_back(std::to_string(d.loanData.size()) + " loan kinds");
             if (auto* l = d.loanData.Find("Income reduction"); l && 3 * l->highValue >= 100)
                 f.push_back("income");
             for (const char* id : {"Smaller scratch size", "Wrong delivery"})
                 if (auto* l = d.loanData.Find(id);
                     l && (l->lowValue < 1 || l->mediumValue < 1 || l->highValue < 1))
                     f.push_back(id);
             return f;
         }},
        {"the challenges the code names exist, with \"act\" goals and known unlocks",
         [](StaticData& d) {
             Faults f = Missing(d.challengeData, CHALLENGES, "challenge");
             for (auto& [id, c] : d.challengeData) {
                 if (!StartsWith(c.goal, "act") || c.goal.size() < 4 ||
                     c.goal.find_first_not_of("0123456789", 3) != std::string::npos)
                     f.push_back(id + " goal \"" + c.goal + "\"");
                 size_t start = 0;
                 while (!c.unlockCondition.empty() && start <= c.unlockCondition.size()) {
                     size_t end = c.unlockCondition.find(',', start);
                     std::string part =
                         c.unlockCondition.substr(start, end == std::string::npos ? end : end - start);
                     if (!d.challengeData.Contains(part)) f.push_back(id + " unlock \"" + part + "\"");
                     if (end == std::string::npos) break;
                     start = end + 1;
                 }
             }
             return f;
         }},
        {"the skill tree: death nodes of count 1, the tool belt within the coins, no cycles, every node "
         "reachable, experience perks whole, shares at most 100 %",
         [](StaticData& d) {
             const std::string path = d.assetsFolder + "/templates/" + SkillTreeLayout::FILE_NAME;
             std::ifstream in(path);
             if (!in) return Faults{"no skill tree layout at " + path};
             std::stringstream text;
             text << in.rdbuf();
             Faults f;
             SkillTreeLayout layout = SkillTreeLayout::Parse(text.str(), f);
             for (const std::string& e : layout.Check(d)) f.push_back(e);
             return f;
         }},
        {"at least one machine tier",
         [](StaticData& d) { return d.machineTiersData.empty() ? Faults{"no machine tiers"} : Faults{}; }},
        {"cosmetic ids are \"skin_type\" and unlock by a challenge or a ticket",
         [](StaticData& d) {
             Faults f;
             if (d.cosmeticData.empty()) f.push_back("no cosmetics");
             for (auto& [id, c] : d.cosmeticData) {
                 if (std::count(id.begin(), id.end(), '_') != 1) f.push_back(id);
                 if (!c.unlockCondition.empty() && !d.challengeData.Contains(c.unlockCondition) &&
                     !d.ticketData.Contains(c.unlockCondition))
                     f.push_back(id + " unlock \"" + c.unlockCondition + "\"");
             }
             return f;
         }},
    };
    return rules;
}

TEST(ContentTest, TheShippedTablesKeepEveryRule) {
    // ST_CONTENT_ASSETS checks another checkout's assets (a content branch before it is merged).
    const char* other = std::getenv("ST_CONTENT_ASSETS");
    std::string assets = other ? other : SourcePath("assets");
    if (!std::filesystem::is_directory(assets + "/data"))
        GTEST_SKIP() << "no assets/data in this checkout yet";
    TestWorld w;
    w.EmptyScene();
    StaticData* data = GameObject::Create("Static Data")->AddComponent<StaticData>(assets);
    EXPECT_FALSE(w.log().Contains(LogType::Error, "Design data document"))
        << "a shipped document did not load";
    for (const auto& rule : Rules()) {
        Faults faults = rule.check(*data);
        std::string list;
        for (const auto& f : faults) list += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << rule.name << ":" << list;
    }
}

// The importer only logs an enum cell that names no member (the row takes the zero value); here it
// must not happen at all.
TEST(ContentTest, TheSheetsNameOnlyKnownEnumMembers) {
    const char* other = std::getenv("ST_CONTENT_SHEETS");
    std::string sheets = other ? other : SourcePath("design/sheets");
    if (!std::filesystem::is_directory(sheets)) GTEST_SKIP() << "no design/sheets in this checkout yet";
    ScopedLogCapture log;
    EXPECT_TRUE(GoogleSheetsImporter::ConvertSheets(sheets).has_value());
    EXPECT_FALSE(log.Contains("Could not parse enum"))
        << "a symbol type or perk id in the sheets names no member";
    EXPECT_FALSE(log.Contains("Could not find enum")) << "an upgrade operator in the sheets names no member";
}

}  // namespace

namespace {

// The sprite names the code builds from ids, over the shipped art. Runs once the art is in the tree.
TEST(ContentTest, EverySpriteNameRuleResolves) {
    const char* other = std::getenv("ST_CONTENT_ASSETS");
    std::string assets = other ? other : SourcePath("assets");
    if (!std::filesystem::is_directory(assets + "/data") ||
        !std::filesystem::is_directory(assets + "/sprites"))
        GTEST_SKIP() << "no shipped sprites in this checkout yet";
    TestWorld w;
    w.EmptyScene();
    StaticData* data = GameObject::Create("Static Data")->AddComponent<StaticData>(assets);
    EXPECT_TRUE(data->RepeatedAssetNames().empty())
        << "a sprite name is used twice across the registry folders";
    // The names each registry folder must hold. A folder whose art has not been drawn yet is left
    // out; once it exists, every name of its rule must resolve.
    struct Rule {
        std::string folder;
        std::vector<std::string> names;
    };
    std::vector<Rule> rules{
        {"Tickets/Sprites",
         {"Day Job Broken", "Upgrade Catalog", "Badge Collection_Small", "Act 1 Catalog", "Act 2 Catalog",
          "Act 3 Catalog", "Act 4 Catalog"}},
        {"Tickets/Symbols", {"SuperJPC"}},
        {"Upgrades", {}},
        {"Perks", {}},
        {"Challenges", {}},
        {"Achievements/Sprites", {}},
        {"Cosmetics", {}},
    };
    for (auto& [id, t] : data->ticketData) {
        rules[0].names.push_back(t.SharedID());
        rules[0].names.push_back(t.SharedID() + "_Small");
        for (auto* s : t.symbols) rules[1].names.push_back(s->SharedID());
    }
    for (auto& [id, u] : data->upgradeData) rules[2].names.push_back(id);
    for (auto& [id, p] : data->perkData) rules[3].names.push_back(id);
    for (auto& [id, c] : data->challengeData) rules[4].names.push_back(TicketData::GetSharedID(id));
    for (auto& [id, a] : data->achievementData) {
        rules[5].names.push_back(id);
        rules[5].names.push_back(id + "_unachieved");
    }
    for (auto& [id, c] : data->cosmeticData) rules[6].names.push_back(id);
    std::string missing;
    std::set<std::string> reported;
    for (const Rule& rule : rules) {
        if (!std::filesystem::is_directory(assets + "/sprites/" + rule.folder)) continue;
        for (const auto& name : rule.names)
            if (!data->HasSprite(name) && reported.insert(name).second) missing += "\n  " + rule.folder + ": " + name;
    }
    EXPECT_TRUE(missing.empty()) << "sprites missing:" << missing;
}

}  // namespace
