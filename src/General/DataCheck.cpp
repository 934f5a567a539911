/*
 * Checks the design documents against each other and against the ids and numbers the code relies
 * on, and writes each breach down as a line of text. Run reads every document as raw JSON, loads
 * the same folder through StaticData, and hands both to the rules in one Input. Rules use the raw
 * JSON where the spelling, type or number of cells matters, and the loaded registry for links
 * between records. No rule uses another's result, but many pass over a record whose absence
 * another rule reports, so dropping one rule can hide faults. RunAndReport prints the failed rules
 * and turns the outcome into 1 or 0.
 */
#include "General/DataCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "General/DesignTables.h"
#include "General/EnumNames.h"
#include "General/GoogleSheetsImporter.h"
#include "General/Helper.h"
#include "General/JsonWriter.h"
#include "General/StaticData.h"
#include "Night Market/CosmeticSlots.h"
#include "Night Market/CosmeticUpdater.h"
#include "engine/anim/AnimationSet.h"
#include "Perks/PerkType.h"
#include "Ending/EndingLayout.h"
#include "Prestige/SkillTreeLayout.h"
#include "Tickets/Scripts/SymbolType.h"
#include "Upgrades/MathOperator.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

using Faults = DataCheck::Faults;
using Input = DataCheck::Input;
using ojson = nlohmann::ordered_json;

// Ids the code names as literals.
const std::vector<std::string> TICKET_IDS{"Day Job", "Loan", "Final Chance_4", "Final Chance_Win",
                                          "Super_Final Chance_Win"};
// The order matters: U3 walks this list and expects prices to rise along it. U1 and U2 also derive
// the size upgrades from it, "Tin Coin" giving "Scratch Size_Tin Coin", so one more coin means two
// more required upgrades and a new total in U1.
const std::vector<std::string> COINS{"Base Coin",   "Tin Coin",      "Aluminum Coin",
                                     "Copper Coin", "Bronze Coin",   "Iron Coin",
                                     "Steel Coin",  "Titanium Coin", "Tungsten Coin"};
// U1 adds these 22 ids to 9 coins and 9 coin sizes and gets 40, the exact size it demands of the
// upgrade table. A new name here has to raise that total.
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
// Used in both directions: A1 wants a row for each name, and A2 refuses a row that is neither
// named here nor belongs to a challenge. An achievement therefore has to be added here and in the
// table together.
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
// D1 demands each of these calls, and D4 takes them as played when it looks for calls that nothing
// uses. A call brought in by a goal needs no entry, since D4 collects those from the rewards.
const std::vector<std::string> FIXED_DIALOGUES{"ending",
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
// Only the challenges that must exist by name. Unlike the loans, the table may hold others as
// well.
const std::vector<std::string> CHALLENGES{"Zero waste", "Hard mode"};
const std::vector<std::string> REWARD_TYPES{"Ticket", "Gadget", "Dialogue", "Custom Table Item", "Mechanic"};
// G5 uses the list twice: a Custom Table Item reward must be one of these, and each of these must
// be given by some goal.
const std::vector<std::string> CUSTOM_ITEMS{"Upgrade Catalog", "Badge Collection", "Act 1 Catalog",
                                            "Act 2 Catalog",   "Act 3 Catalog",    "Act 4 Catalog"};
// P2 sorts the perks by this list and the two after it, in that order. A perk in none of them gets
// only the general checks, and one named in two would be judged by the first alone.
const std::vector<std::string> SHARE_PERKS{"Soft Hands", "Refund", "Built Different"};
const std::vector<std::string> INT_PERKS{"Quick Learner",   "Honest Work", "Learn by Doing", "Recycling",
                                         "PlateMaster5000", "Booster Kit", "Jackpot Power",  "Experienced"};
const std::vector<std::string> SWITCH_PERKS{
    "Starter Kit",   "Night Market",   "Challenges",  "Loan Shark",      "Allowance",  "Electric Fan",
    "Air Condition", "Pet Lover",      "Picky Eater", "Fully Automated", "Dishwasher", "Fine Dining",
    "Magic",         "Shopping Spree", "Hotkeys",     "Super Lucky",     "Time Travel"};
// These are the member names D2 looks up in each line of a call, so they must be spelled as in the
// document.
const std::vector<std::string> LOCALE_COLUMNS{"english",
                                              "chineseSimplified",
                                              "german",
                                              "russian",
                                              "brazilianPortuguese",
                                              "japanese",
                                              "french",
                                              "korean",
                                              "spanish",
                                              "polish",
                                              "turkish",
                                              "italian"};

// A backward search from position 0 can match only at the very start, so a miss does not scan the
// whole string.
bool StartsWith(const std::string& s, const std::string& p) {
    return s.rfind(p, 0) == 0;
}
// The length test comes first because the subtraction is unsigned and would wrap to a huge
// position for a suffix longer than the string.
bool EndsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}
template <class List>
bool Has(const List& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
// The cast to unsigned char is needed: tolower is undefined for negative values, and bytes beyond
// ASCII are negative where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// Matches anywhere and in any case, so "Super_Final Chance_Win" counts too and T5 has to leave the
// super ones out itself. The loose match is also what lets T5 find a misspelt "final chance_2" and
// report it.
bool IsFinalChance(const std::string& id) {
    return Contains(Lower(id), "final chance");
}
// T4 cuts exactly these six characters off to get the base ticket's id, so the two have to change
// together.
bool IsSuper(const std::string& id) {
    return StartsWith(id, "Super_");
}
std::string Num(double v) {
    return JsonWriter::ShortestText(v);
}
// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "né" is the
// bytes 6E C3 A9: the mask turns A9 into 80, so only 6E and C3 count and the result is 2.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The enum value is the position both here and in DESIGN_TABLES. An unreadable document is null
// JSON, so callers test is_object() before they walk it.
const ojson& Doc(const Input& in, DesignTableIndex i) {
    return in.documents[static_cast<size_t>(i)];
}

bool HasSymbolOfType(const TicketData& t, SymbolType type) {
    for (const SymbolData* s : t.symbols)
        if (s->type == type) return true;
    return false;
}

// An enum cell names a member when it matches a member's name with spaces removed, case ignored.
template <class E>
bool NamesMember(const std::string& cell) {
    // An empty cell leaves this empty and so matches no member, which is how T2 reports a symbol
    // without a type. "Super Jackpot" becomes "superjackpot" and matches a member called
    // SuperJackpot.
    std::string want;
    for (char c : cell)
        if (c != ' ') want += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& entry : EnumNames<E>::entries)
        if (Lower(std::string(entry.name)) == want) return true;
    return false;
}

// Works for any table with Contains(). The rules assign the result to their fault list, so they
// have to call this before they add faults of their own; a later assignment would drop those.
template <class Table>
Faults Missing(const Table& table, const std::vector<std::string>& ids, const char* kind) {
    Faults f;
    for (const auto& id : ids)
        if (!table.Contains(id)) f.push_back(std::string("no ") + kind + " \"" + id + "\"");
    return f;
}

// "Act n" / "Act n+" with n 1-5; sets `n` and `plus`.
bool ParseAct(const std::string& c, int& n, bool& plus) {
    if (!StartsWith(c, "Act ")) return false;
    // "Act 3+" leaves "3+" here; the plus is noted and removed, and n becomes 3. Callers may read
    // n and plus only after a true result, as they pass them in without a value.
    std::string rest = c.substr(4);
    plus = !rest.empty() && rest.back() == '+';
    if (plus) rest.pop_back();
    // Only digits, and at most two, so stoi can neither throw nor overflow. "Act 12" gets past
    // this test and is refused by the range below.
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 2)
        return false;
    n = std::stoi(rest);
    return n >= 1 && n <= 5;
}

bool ConditionParses(const StaticData& d, const std::string& c) {
    int n;
    bool plus;
    return c.empty() || d.perkData.Contains(c) || ParseAct(c, n, plus);
}

// Whether a goal with this condition can complete in act 4.
bool HoldsInAct4(const std::string& c) {
    int n;
    bool plus;
    if (!ParseAct(c, n, plus)) return true;  // no act condition (or a perk): any act
    // "Act 2+" holds because 2 <= 4, and "Act 5+" does not. Without the plus only "Act 4" itself
    // fits.
    return plus ? n <= 4 : n == 4;
}

// Faults name a goal by its amount, which is a clear name as long as G2 keeps the amounts unique.
std::string GoalName(const ProgressionGoalData& g) {
    return "goal " + Num(g.moneyNeeded);
}

// Keeps empty parts: "a,,b" gives "a", "" and "b", and a trailing comma adds one more empty part.
// An empty string gives no parts at all.
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t end = s.find(',', start);
        // For the last part end is npos, and substr then takes everything that is left.
        out.push_back(s.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The ids of an unlock condition: split at ",", trimmed, empty parts dropped (as the game reads it).
std::vector<std::string> UnlockIds(const std::string& s) {
    std::vector<std::string> out;
    // Each part is a copy because it is trimmed in place. " A , ,B" splits into " A ", " " and
    // "B"; the middle one has nothing but blanks and is skipped, which leaves "A" and "B".
    for (std::string part : SplitCommas(s)) {
        const size_t a = part.find_first_not_of(" \t");
        if (a == std::string::npos) continue;
        part = part.substr(a, part.find_last_not_of(" \t") - a + 1);
        out.push_back(part);
    }
    return out;
}

// The English string table "UI" (null when unreadable).
ojson EnglishTable(const Input& in) {
    auto text = eng::Files::ReadText((std::filesystem::path(in.assetsFolder) / "localization" / "UI" / "en.json").string());
    if (!text) return ojson();
    // With exceptions turned off, broken JSON comes back as a discarded value. Turning it into
    // null lets callers treat a missing file and a malformed one with a single is_object() test.
    ojson doc = ojson::parse(*text, nullptr, false);
    return doc.is_discarded() ? ojson() : doc;
}

// The documents whose members are keyed by the record's id.
constexpr DesignTableIndex KEYED_BY_ID[] = {
    DesignTableIndex::Tickets,      DesignTableIndex::Symbols,   DesignTableIndex::Upgrades,
    DesignTableIndex::Perks,        DesignTableIndex::Dialogues, DesignTableIndex::Challenges,
    DesignTableIndex::Achievements, DesignTableIndex::Loans,     DesignTableIndex::Cosmetics};

// The sprite folders and the names the code builds from the registry's ids.
struct SpriteRule {
    // Relative to the sprites folder of the assets.
    std::string folder;
    // S1 demands the folder only when its registry has rows.
    bool hasRows;
    // May hold the same name several times, for instance when tickets share an id; S2 reports a
    // name once.
    std::vector<std::string> names;
};

// The loops below reach the entries by position, from 0 for tickets to 6 for cosmetics. A new
// folder therefore belongs at the end, or the indexes have to move with it. The names inside the
// braces are fixed ones; the loops add those derived from ids.
std::vector<SpriteRule> SpriteRules(const StaticData& d) {
    std::vector<SpriteRule> rules{
        {"Tickets/Sprites",
         !d.ticketData.empty(),
         {"Day Job Broken", "Upgrade Catalog", "Badge Collection_Small", "Act 1 Catalog", "Act 2 Catalog",
          "Act 3 Catalog", "Act 4 Catalog"}},
        {"Tickets/Symbols", !d.groupedSymbols.empty(), {"SuperJPC"}},
        {"Upgrades", !d.upgradeData.empty(), {}},
        {"Perks", !d.perkData.empty(), {}},
        {"Challenges", !d.challengeData.empty(), {}},
        {"Achievements/Sprites", !d.achievementData.empty(), {}},
        {"Cosmetics", !d.cosmeticData.empty(), {}},
    };
    // Each ticket adds its shared id and the "_Small" form of it to the ticket folder, and the
    // shared ids of its symbols to the symbol folder.
    for (const auto& [id, t] : d.ticketData) {
        rules[0].names.push_back(t.SharedID());
        rules[0].names.push_back(t.SharedID() + "_Small");
        for (const SymbolData* s : t.symbols) rules[1].names.push_back(s->SharedID());
    }
    for (const auto& [id, u] : d.upgradeData) rules[2].names.push_back(id);
    for (const auto& [id, p] : d.perkData) rules[3].names.push_back(id);
    // Uses the same shared id as N1, so both rules speak of the same picture name.
    for (const auto& [id, c] : d.challengeData) rules[4].names.push_back(TicketData::GetSharedID(id));
    for (const auto& [id, a] : d.achievementData) {
        rules[5].names.push_back(id);
        rules[5].names.push_back(id + "_unachieved");
    }
    for (const auto& [id, c] : d.cosmeticData) rules[6].names.push_back(id);
    return rules;
}

bool FolderExists(const Input& in, const std::string& folder) {
    // The overload with an error code answers false for a path that cannot be examined, where the
    // other one would throw.
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(in.assetsFolder) / "sprites" / folder, ec);
}

bool Pending(const std::string& folder) {
    return Has(DataCheck::PendingSpriteFolders(), folder);
}

// The order of the add() calls is the order in which rules run and are reported. The sentence
// given with a rule is only printed, so it has to be kept in step with its check by hand.
std::vector<DataCheck::Rule> MakeRules() {
    std::vector<DataCheck::Rule> r;
    // Every rule has the same shape: it looks through what it reads and writes down each fault it finds.
    using Check = std::function<void(const Input&, StaticData&, Faults&)>;
    // Wraps a check so that it starts with an empty fault list and gets the registry as a
    // reference. in.data is dereferenced without a test, so it must be set before a rule runs. The
    // inner lambda holds its own copy of the check because it outlives this call.
    auto add = [&](const char* id, const char* text, Check check) {
        r.push_back({id, text, [check](const Input& in) {
                         Faults f;
                         check(in, *in.data, f);
                         return f;
                     }});
    };

    add("X1", "every document loads", [](const Input& in, StaticData&, Faults& f) {
        // The errors logged while the registry loaded come first, by assignment; the unreadable
        // documents are then added to them.
        f = in.loadErrors;
        for (size_t i = 0; i < DESIGN_TABLES.size(); ++i)
            if (in.documents[i].is_null())
                f.push_back(std::string(DESIGN_TABLES[i].document) + " cannot be read");
    });
    add("X2", "no design table is empty", [](const Input& in, StaticData&, Faults& f) {
        // A null document would count as empty too. It is left to X1, so that one cause is not
        // told twice.
        for (size_t i = 0; i < DESIGN_TABLES.size(); ++i)
            if (!in.documents[i].is_null() && in.documents[i].empty())
                f.push_back(std::string(DESIGN_TABLES[i].document) + " has no rows");
    });
    add("T1", "keys are unique in every keyed table", [](const Input& in, StaticData&, Faults& f) {
        // A parsed document no longer shows that a key was repeated, so these come from the lists
        // ParseDocument filled while reading.
        for (size_t i = 0; i < DESIGN_TABLES.size(); ++i)
            for (const auto& key : in.repeatedKeys[i])
                f.push_back(std::string(DESIGN_TABLES[i].document) + ": \"" + key + "\" twice");
        // The object test has to come before value(), which throws on other types. A record
        // without an id gives an empty string here, which differs from its key.
        for (DesignTableIndex t : KEYED_BY_ID) {
            const ojson& doc = Doc(in, t);
            if (!doc.is_object()) continue;
            for (const auto& [key, record] : doc.items())
                if (!record.is_object() || record.value("id", std::string()) != key)
                    f.push_back(std::string(DESIGN_TABLES[static_cast<size_t>(t)].document) + ": \"" + key +
                                "\" is keyed by another id");
        }
    });
    add("T2",
        "every ticket has symbols; every symbol names a ticket, has seven non-negative chances, a known type "
        "and a value",
        [](const Input& in, StaticData& d, Faults& f) {
            for (const auto& [id, t] : d.ticketData)
                if (t.symbols.empty()) f.push_back(id + " has no symbols");
            // A misspelt ticket name in the symbols table shows up here as a group without a
            // ticket. The ticket it was meant for may be reported above for having no symbols.
            for (const auto& [ticket, list] : d.groupedSymbols)
                if (!d.ticketData.Contains(ticket))
                    f.push_back("symbols of unknown ticket \"" + ticket + "\"");
            // From here on the raw document is read, where the number of chances and the spelling
            // of type and value still stand as written.
            const ojson& doc = Doc(in, DesignTableIndex::Symbols);
            if (!doc.is_object()) return;
            for (const auto& [id, s] : doc.items()) {
                const ojson chances = s.value("chances", ojson::array());
                if (chances.size() != 7)
                    f.push_back(id + " has " + std::to_string(chances.size()) + " chances");
                for (const ojson& c : chances)
                    if (!c.is_number() || c.get<double>() < 0) {
                        f.push_back(id + " has a chance " + c.dump());
                        // One bad chance is enough to report the symbol, so a row that is wrong
                        // throughout does not give seven faults.
                        break;
                    }
                // value() supplies null for a missing type, so s["type"] is read only when it
                // exists and is a string. Otherwise the empty text goes on to NamesMember, which
                // refuses it.
                const std::string type =
                    s.value("type", ojson()).is_string() ? s["type"].get<std::string>() : "";
                if (!NamesMember<SymbolType>(type)) f.push_back(id + " type \"" + type + "\"");
                const ojson value = s.value("value", ojson());
                // A number may also be written as text, as long as the importer's own parser
                // accepts it.
                if (!value.is_number() &&
                    !(value.is_string() && GoogleSheetsImporter::TryParseDouble(value.get<std::string>())))
                    f.push_back(id + " value " + value.dump());
            }
        });
    add("T3",
        "the first ticket is \"Day Job\" with \"Clean\" (Small), \"Broken\" (Bad) and \"Gold Ring_DJ\" "
        "(Jackpot)",
        [](const Input&, StaticData& d, Faults& f) {
            // Depends on ticketData keeping the order of the document, as T6 does. The empty test
            // has to come before begin() is read.
            if (d.ticketData.empty() || d.ticketData.begin()->first != "Day Job")
                f.push_back("Day Job is not first");
            const std::vector<std::pair<std::string, SymbolType>> want{{"Clean", SymbolType::Small},
                                                                       {"Broken", SymbolType::Bad},
                                                                       {"Gold Ring_DJ", SymbolType::Jackpot}};
            const TicketData* t = d.ticketData.Find("Day Job");
            for (const auto& [sid, type] : want) {
                const SymbolData* found = nullptr;
                // Without a Day Job ticket found stays null, and all three symbols are reported as
                // lacking.
                if (t)
                    for (const SymbolData* s : t->symbols)
                        if (s->id == sid) found = s;
                if (!found)
                    f.push_back("Day Job lacks " + sid);
                else if (found->type != type)
                    f.push_back(sid + " has another type");
            }
        });
    add("T4",
        "the never-sold tickets exist with a negative catalog; every jackpot ticket has its Super_ twin; "
        "super tickets have a base, only SJP symbols and a SuperJackpot",
        [](const Input&, StaticData& d, Faults& f) {
            // A negative catalog is the mark of a ticket that is never sold, and the other rules
            // test for it.
            for (const char* id : {"Loan", "Final Chance_Win", "Super_Final Chance_Win"}) {
                const TicketData* t = d.ticketData.Find(id);
                if (!t)
                    f.push_back(std::string("no ticket \"") + id + "\"");
                else if (t->catalog >= 0)
                    f.push_back(std::string(id) + " has catalog " + std::to_string(t->catalog));
            }
            for (const auto& [id, t] : d.ticketData) {
                if (IsSuper(id)) {
                    if (t.catalog >= 0) f.push_back(id + " has catalog " + std::to_string(t.catalog));
                    // substr(6) drops "Super_": "Super_Final Chance_Win" needs a ticket "Final
                    // Chance_Win".
                    if (!d.ticketData.Contains(id.substr(6))) f.push_back(id + " has no base ticket");
                    // Gathered over the whole list, because a single SuperJackpot is enough, while
                    // the suffix test has to hold for each symbol.
                    bool superJackpot = false;
                    for (const SymbolData* s : t.symbols) {
                        if (!s->IsSuperJackpotSymbol())
                            f.push_back(id + ": symbol " + s->id + " does not end in SJP");
                        superJackpot |= s->type == SymbolType::SuperJackpot;
                    }
                    if (!superJackpot) f.push_back(id + " has no SuperJackpot symbol");
                } else if (HasSymbolOfType(t, SymbolType::Jackpot) && !d.ticketData.Contains("Super_" + id)) {
                    // Reached only by an ordinary ticket with a Jackpot symbol; without a jackpot
                    // no twin is needed.
                    f.push_back("no Super_" + id);
                }
            }
        });
    add("T5",
        "Final Chance ids start with \"Final Chance\"; the sold ones are catalogs 1-4 without a jackpot; "
        "\"Final Chance_Win\" has only SuperJPC symbols; \"Super_Final Chance_Win\" has a SuperJackpot and a Bad "
        "symbol",
        [](const Input&, StaticData& d, Faults& f) {
            std::vector<int> catalogs;
            for (const auto& [id, t] : d.ticketData) {
                if (!IsFinalChance(id) || IsSuper(id)) continue;
                if (!StartsWith(id, "Final Chance"))
                    f.push_back(id + " does not start with \"Final Chance\"");
                // Only the sold ones are gathered; "Final Chance_Win", which T4 wants with a
                // negative catalog, passes by.
                if (t.catalog >= 0) {
                    catalogs.push_back(t.catalog);
                    if (HasSymbolOfType(t, SymbolType::Jackpot)) f.push_back(id + " has a jackpot");
                }
            }
            if (!d.ticketData.Contains("Final Chance_4")) f.push_back("no \"Final Chance_4\"");
            std::sort(catalogs.begin(), catalogs.end());
            // Comparing the whole sorted list finds gaps, repeats and extras at once: [1, 2, 2, 4]
            // fails although it has four entries.
            if (catalogs != std::vector<int>{1, 2, 3, 4}) {
                std::string list;
                for (int c : catalogs) list += (list.empty() ? "" : ", ") + std::to_string(c);
                f.push_back("sold Final Chance catalogs are [" + list + "], not [1, 2, 3, 4]");
            }
            // Its first revealed window must stage the super final chance, whichever it is.
            bool superChance = false;
            if (const TicketData* t = d.ticketData.Find("Final Chance_Win"))
                for (const SymbolData* s : t->symbols) {
                    superChance |= s->IsSuperJackpotChanceSymbol();
                    if (!s->IsSuperJackpotChanceSymbol())
                        f.push_back("Final Chance_Win: symbol " + s->id + " does not start with SuperJPC");
                }
            // Also reported when the ticket is missing or has no symbols, since nothing then sets
            // the flag.
            if (!superChance) f.push_back("Final Chance_Win has no SuperJPC symbol");
            // A win and a loss, so the super final chance is a gamble that Super Lucky improves.
            if (const TicketData* t = d.ticketData.Find("Super_Final Chance_Win")) {
                if (!HasSymbolOfType(*t, SymbolType::SuperJackpot))
                    f.push_back("Super_Final Chance_Win has no SuperJackpot symbol");
                if (!HasSymbolOfType(*t, SymbolType::Bad)) f.push_back("Super_Final Chance_Win has no Bad symbol");
            }
        });
    add("T6",
        "sold tickets come first in strictly ascending price, catalogs 0-4 (0 only Day Job, 1-4 five "
        "non-FC each), each catalog dearer than the one before",
        [](const Input&, StaticData& d, Faults& f) {
            // Starts below zero so that a first price of 0 passes. Each price is compared with the
            // sold ticket just before, and an equal one fails: 5 followed by 5 is a fault for the
            // second.
            double last = -1;
            bool unsoldSeen = false;
            std::map<int, std::vector<const TicketData*>> byCatalog;
            for (const auto& [id, t] : d.ticketData) {
                if (t.catalog < 0) {
                    // Never cleared again, so each sold ticket after the first never-sold one is
                    // reported.
                    unsoldSeen = true;
                    continue;
                }
                if (unsoldSeen) f.push_back(id + " is sold but listed after a never-sold ticket");
                if (t.price <= last) f.push_back(id + " does not cost more than the ticket before it");
                last = t.price;
                if (t.catalog > 4) f.push_back(id + " has catalog " + std::to_string(t.catalog));
                // Final Chance tickets take part in the price order above, but not in the counts
                // of five or the comparison of catalogs below.
                if (!IsFinalChance(id)) byCatalog[t.catalog].push_back(&t);
            }
            // The size is tested first, so [0] is read only when there is exactly one entry.
            // Indexing a catalog that no ticket used creates an empty list, which is then
            // reported.
            if (byCatalog[0].size() != 1 || byCatalog[0][0]->id != "Day Job")
                f.push_back("catalog 0 is not Day Job alone");
            for (int c = 1; c <= 4; ++c)
                if (byCatalog[c].size() != 5)
                    f.push_back("catalog " + std::to_string(c) + " has " +
                                std::to_string(byCatalog[c].size()) + " ordinary tickets");
            // Compares neighbours, from 1 against 0 up to 4 against 3. An empty catalog has
            // nothing to compare and has been reported above.
            for (int c = 1; c <= 4; ++c) {
                if (byCatalog[c].empty() || byCatalog[c - 1].empty()) continue;
                // The start values give way to the first real prices. If catalog 1 runs from 10 to
                // 50 and catalog 2 starts at 50, cheapest 50 <= dearest 50 is a fault.
                double cheapest = 1e308, dearest = 0;
                for (const TicketData* t : byCatalog[c]) cheapest = std::min(cheapest, t->price);
                for (const TicketData* t : byCatalog[c - 1]) dearest = std::max(dearest, t->price);
                if (cheapest <= dearest)
                    f.push_back("catalog " + std::to_string(c) + " starts at " + Num(cheapest) +
                                ", not above " + Num(dearest));
            }
        });
    add("T7",
        "only FC and Super_ ids contain \"_\"; no \"Act ... Catalog\" ticket; xpNeeded >= 1, 0 < "
        "scratchRatio "
        "<= 1, hardness 0-18, super tickets hardness 0",
        [](const Input&, StaticData& d, Faults& f) {
            for (const auto& [id, t] : d.ticketData) {
                if (Contains(id, "_") && !IsFinalChance(id) && !IsSuper(id))
                    f.push_back(id + " contains \"_\"");
                // Custom table items have names of this form, such as "Act 1 Catalog", so a ticket
                // must not.
                if (StartsWith(id, "Act") && EndsWith(id, "Catalog"))
                    f.push_back(id + " looks like a catalog item");
                if (t.xpNeeded < 1) f.push_back(id + ": xpNeeded " + std::to_string(t.xpNeeded));
                // Written as a negated range so that NaN, for which both comparisons are false, is
                // reported too.
                if (!(t.scratchRatio > 0 && t.scratchRatio <= 1))
                    f.push_back(id + ": scratchRatio " + Num(t.scratchRatio));
                if (t.hardness < 0 || t.hardness > 18)
                    f.push_back(id + ": hardness " + std::to_string(t.hardness));
                if (IsSuper(id) && t.hardness != 0) f.push_back(id + ": a super ticket with hardness");
            }
        });
    add("T8", "every sold ticket can be scratched with the strongest coin (hardness <= 18)",
        [](const Input&, StaticData& d, Faults& f) {
            // The bound of T7 again, but for sold tickets only, so a sold ticket with hardness 19
            // is reported by both rules.
            for (const auto& [id, t] : d.ticketData)
                if (t.catalog >= 0 && t.hardness > 18)
                    f.push_back(id + ": hardness " + std::to_string(t.hardness));
        });
    add("U1", "the 22 effect upgrades, 9 coins and 9 coin sizes exist, each buyable; 40 upgrades in all",
        [](const Input&, StaticData& d, Faults& f) {
            // 22 effects, 9 coins and 9 sizes make 40. As each of them must exist, a table of
            // exactly 40 leaves no room for an unknown upgrade.
            std::vector<std::string> ids = EFFECT_UPGRADES;
            for (const auto& c : COINS) {
                ids.push_back(c);
                ids.push_back("Scratch Size_" + c);
            }
            f = Missing(d.upgradeData, ids, "upgrade");
            for (const auto& [id, u] : d.upgradeData)
                if (u.upgradeCount < 1) f.push_back(id + ": upgradeCount " + std::to_string(u.upgradeCount));
            if (d.upgradeData.size() != 40) f.push_back(std::to_string(d.upgradeData.size()) + " upgrades");
        });
    add("U2",
        "upgrade lists 0/1, known operators, last prices below 3.4e38, Plus for luck and bot capacity and "
        "strength, coins, sizes and Badge Collection on list 1",
        [](const Input& in, StaticData& d, Faults& f) {
            for (const auto& [id, u] : d.upgradeData) {
                if (u.panelIndex != 0 && u.panelIndex != 1)
                    f.push_back(id + ": panelIndex " + std::to_string(u.panelIndex));
                // The price of the last purchase is the base grown once for each purchase before
                // it: a base of 100, an increase of 1.5 and a count of 3 give 100 x 1.5 x 1.5 =
                // 225. The power is taken in double so that growth beyond the range of float can
                // still be measured.
                const double last =
                    u.basePrice * std::pow(static_cast<double>(u.priceIncrease), u.upgradeCount - 1);
                // The negated form reports infinity and NaN as well.
                if (!(last < 3.4e38)) f.push_back(id + ": last price " + Num(last));
            }
            // The operator is checked as text, because the loaded record holds an enum value and
            // not what the cell said.
            if (const ojson& doc = Doc(in, DesignTableIndex::Upgrades); doc.is_object())
                for (const auto& [id, u] : doc.items()) {
                    const ojson op = u.value("valueIncreaseOperator", ojson());
                    if (!op.is_string() || !NamesMember<MathOperator>(op.get<std::string>()))
                        f.push_back(id + ": operator " + op.dump());
                }
            // An upgrade that is missing passes here and in the loop over the second list; U1
            // reports it.
            for (const char* id : {"Scratch Luck", "Scratch Bot Capacity", "Scratch Bot Strength"})
                if (const UpgradeData* u = d.upgradeData.Find(id);
                    u && u->valueIncreaseOperator != MathOperator::Plus)
                    f.push_back(std::string(id) + " does not use Plus");
            std::vector<std::string> secondary{"Badge Collection"};
            for (const auto& c : COINS) {
                secondary.push_back(c);
                secondary.push_back("Scratch Size_" + c);
            }
            for (const auto& id : secondary)
                if (const UpgradeData* u = d.upgradeData.Find(id); u && u->panelIndex != 1)
                    f.push_back(id + " is not on list 1");
        });
    add("U3", "coin prices ascend along the ladder", [](const Input&, StaticData& d, Faults& f) {
        double last = -1;
        for (const auto& c : COINS) {
            const UpgradeData* u = d.upgradeData.Find(c);
            // U1 reports a missing coin. last keeps the price of the coin before it, so the next
            // one is still compared with something.
            if (!u) continue;
            if (u->basePrice <= last)
                f.push_back(c + " costs " + Num(u->basePrice) + ", not more than the coin before");
            last = u->basePrice;
        }
    });
    add("P1", "the perk ids are exactly the display names of the 41 perk kinds",
        [](const Input&, StaticData& d, Faults& f) {
            size_t kinds = 0;
            // Goes from the enum to the table first and from the table back to the enum after
            // that, so both a kind without a row and a row under a wrong name are found. Null is
            // not counted as a perk.
            for (const auto& entry : EnumNames<PerkType>::entries) {
                if (entry.value == PerkType::Null) continue;
                ++kinds;
                const std::string id = Helper::EnumToDisplayName(entry.value);
                const PerkData* p = d.perkData.Find(id);
                if (!p)
                    f.push_back("no perk \"" + id + "\"");
                else if (p->type != entry.value)
                    f.push_back("perk \"" + id + "\" has another type");
            }
            for (const auto& [id, p] : d.perkData)
                if (id != Helper::EnumToDisplayName(p.type))
                    f.push_back("perk key \"" + id + "\" is not its type's name");
            // The number is fixed for the code here and for the table below, so a new perk kind
            // fails until both are raised.
            if (kinds != 41) f.push_back(std::to_string(kinds) + " perk kinds in the code");
            if (d.perkData.size() != 41) f.push_back(std::to_string(d.perkData.size()) + " perks");
        });
    add("P2", "perk counts, prices and values fit their kind (share, whole number or switch)",
        [](const Input&, StaticData& d, Faults& f) {
            for (const auto& [id, p] : d.perkData) {
                if (p.count < 1) f.push_back(id + ": count " + std::to_string(p.count));
                if (p.price < 0) f.push_back(id + ": price " + std::to_string(p.price));
                if (p.priceIncrease < 1) f.push_back(id + ": priceIncrease " + Num(p.priceIncrease));
                // A goal's condition is either a perk id or an act, as ConditionParses shows, so
                // perk ids keep clear of the word.
                if (Contains(id, "Act")) f.push_back(id + " contains \"Act\"");
                const bool minus = Contains(p.description, "-");
                // The minus sign is reserved for Built Different, and the share branch below
                // reports that perk when the sign is absent.
                if (minus && id != "Built Different") f.push_back(id + ": a \"-\" in its text");
                if (Has(SHARE_PERKS, id)) {
                    if (!p.IsPercentage()) f.push_back(id + ": no \"%\"");
                    // value x count is the share with every level bought. 25 x 4 = 100 is accepted
                    // for Soft Hands but not for Built Different, which has to stay strictly below
                    // 100.
                    if (p.value * p.count > 100) f.push_back(id + ": value x count above 100");
                    if (id == "Built Different" && (!(p.value * p.count < 100) || !minus))
                        f.push_back(id + ": must stay below 100 and say \"-\"");
                } else if (Has(INT_PERKS, id)) {
                    if (p.IsPercentage()) f.push_back(id + ": a \"%\"");
                    // floor() leaves a whole number unchanged, so 2.5 against 2 is a fault.
                    if (p.value < 1 || std::floor(p.value) != p.value)
                        f.push_back(id + ": value " + Num(p.value));
                } else if (Has(SWITCH_PERKS, id)) {
                    // A switch is bought once and has no amount to show, so count and value are 1
                    // and its text has no "{x}" to fill in.
                    if (p.count != 1) f.push_back(id + ": count " + std::to_string(p.count));
                    if (p.value != 1) f.push_back(id + ": value " + Num(p.value));
                    if (Contains(p.description, "{x}")) f.push_back(id + ": \"{x}\" in its text");
                    if (p.IsPercentage()) f.push_back(id + ": a \"%\"");
                }
            }
        });
    add("P3", "Tool Belt has at most 9 levels and \"{y}\"; Hotkeys names its four buttons",
        [](const Input&, StaticData& d, Faults& f) {
            // A missing perk is passed over in this rule; P1 reports it.
            if (const PerkData* p = d.perkData.Find("Tool Belt")) {
                if (p->count > 9) f.push_back("Tool Belt count " + std::to_string(p->count));
                if (!Contains(p->description, "{y}")) f.push_back("Tool Belt text lacks \"{y}\"");
            }
            if (const PerkData* p = d.perkData.Find("Hotkeys"))
                for (const char* tag :
                     {"{claimButton}", "{trashButton}", "{multiBuyButtons}", "{spellButton}"})
                    if (!Contains(p->description, tag)) f.push_back(std::string("Hotkeys text lacks ") + tag);
        });
    add("P4",
        "the skill tree layout puts every perk on one node, its death nodes have count 1, its prerequisites "
        "exist, run in no circle and leave no node unreachable",
        [](const Input& in, StaticData& d, Faults& f) {
            // The layout is a template and not a design document, so it is read here and not in
            // Run. Without it the rule ends with one fault.
            const std::string path =
                eng::Files::Join(eng::Files::Join(in.assetsFolder, "templates"), SkillTreeLayout::FILE_NAME);
            const auto text = eng::Files::ReadText(path);
            if (!text) {
                f.push_back("no skill tree layout templates/" + std::string(SkillTreeLayout::FILE_NAME));
                return;
            }
            // Parse is handed the fault list as well, so what it finds stands before the results
            // of Check.
            const SkillTreeLayout layout = SkillTreeLayout::Parse(*text, f);
            for (std::string& e : layout.Check(d)) f.push_back(std::move(e));
        });
    add("E1",
        "the ending layout has an odd list of win chances within 0..1000, horizon windows with cursor pairs that "
        "exist, the last one revealing above the horizon's fade start, and objects to hide",
        [](const Input& in, StaticData&, Faults& f) {
            const std::string path =
                eng::Files::Join(eng::Files::Join(in.assetsFolder, "templates"), EndingLayout::FILE_NAME);
            const auto text = eng::Files::ReadText(path);
            if (!text) {
                f.push_back("no ending layout templates/" + std::string(EndingLayout::FILE_NAME));
                return;
            }
            const EndingLayout layout = EndingLayout::Parse(*text, f);
            // Static so that the lambda below can read it without a capture. It is assigned on
            // every run, not initialised once, so a second run with another assets folder looks in
            // the right place.
            static std::string cursorFolder;
            cursorFolder = eng::Files::Join(eng::Files::Join(in.assetsFolder, "sprites"), "Cursors");
            // Takes the bare name and accepts either picture format.
            auto exists = [](const std::string& name) {
                return eng::Files::Exists(eng::Files::Join(cursorFolder, name + ".svg")) ||
                       eng::Files::Exists(eng::Files::Join(cursorFolder, name + ".png"));
            };
            for (std::string& e : layout.Check(exists)) f.push_back(std::move(e));
        });
    add("G1", "there are goals, and the first money-goal row is not \"-\"",
        [](const Input& in, StaticData& d, Faults& f) {
            if (d.progressionGoalData.empty()) f.push_back("no goals");
            // The rest looks at the sheet itself. Without a sheets folder, a readable file, a data
            // row or the column, it ends without a fault.
            if (in.sheetsFolder.empty()) return;
            auto text = eng::Files::ReadText(eng::Files::Join(in.sheetsFolder, "Money goals.csv"));
            if (!text) return;
            auto sheet = GoogleSheetsImporter::ReadCsv(*text, "Money goals");
            if (!sheet || sheet->values.size() < 2) return;
            const auto& header = sheet->values[0];
            auto col = std::find(header.begin(), header.end(), "moneyNeeded");
            if (col == header.end()) return;
            // The column is found by its heading, so the sheet's columns may change places.
            const size_t i = static_cast<size_t>(col - header.begin());
            // Row 0 holds the headings and row 1 the first goal. The size test guards against a
            // row that is shorter than the heading row.
            if (i < sheet->values[1].size() && sheet->values[1][i] == "-")
                f.push_back("the first row is \"-\"");
        });
    add("G2", "goal amounts are unique and in ascending order", [](const Input&, StaticData& d, Faults& f) {
        // Starting at -1 lets a first goal of 0 pass. As equal neighbours fail too, one pass
        // covers both the order and the uniqueness.
        double last = -1;
        for (const auto& g : d.progressionGoalData) {
            if (g.moneyNeeded <= last) f.push_back(GoalName(g) + " does not come after " + Num(last));
            last = g.moneyNeeded;
        }
    });
    add("G3", "reward types are Ticket, Gadget, Dialogue, Custom Table Item or Mechanic",
        [](const Input&, StaticData& d, Faults& f) {
            for (const auto& g : d.progressionGoalData) {
                // G8 and G9 judge a goal by its first reward, so a goal without rewards is
                // reported here and passed over there.
                if (g.rewards.empty()) f.push_back(GoalName(g) + " has no rewards");
                for (const auto& r : g.rewards)
                    if (!Has(REWARD_TYPES, r.type)) f.push_back(GoalName(g) + ": type \"" + r.type + "\"");
            }
        });
    add("G4", "every condition is \"\", a perk id, or \"Act n\" / \"Act n+\" with n 1-5",
        [](const Input&, StaticData& d, Faults& f) {
            for (const auto& g : d.progressionGoalData)
                for (const auto& r : g.rewards)
                    if (!ConditionParses(d, r.condition))
                        f.push_back(GoalName(g) + ": condition \"" + r.condition + "\"");
        });
    add("G5",
        "rewards name what they give: sold tickets with their act condition, list-0 gadgets, the six custom "
        "items, the prestige button",
        [](const Input&, StaticData& d, Faults& f) {
            std::set<std::string> customSeen;
            for (const auto& g : d.progressionGoalData)
                for (const auto& r : g.rewards) {
                    const std::string at = GoalName(g) + ": " + r.type + " \"" + r.id + "\"";
                    if (r.type == "Ticket") {
                        const TicketData* t = d.ticketData.Find(r.id);
                        // Find gives null for an unknown id, so this covers both a wrong name and
                        // a ticket that is never sold. The rest of the branch needs a real ticket
                        // to read the catalog from.
                        if (!t || t->catalog < 0) {
                            f.push_back(at + " is not a sold ticket");
                            continue;
                        }
                        // The condition the catalog calls for: a Final Chance of catalog 2 wants
                        // "Act 2", the one of catalog 4 "Act 4+", and an ordinary ticket of
                        // catalog 3 "Act 3+". For an ordinary ticket of catalog 1 it stays empty,
                        // which means that this rule accepts any condition.
                        std::string want;
                        if (IsFinalChance(r.id))
                            want = t->catalog < 4 ? "Act " + std::to_string(t->catalog) : "Act 4+";
                        else if (t->catalog >= 2)
                            want = "Act " + std::to_string(t->catalog) + "+";
                        if (!want.empty() && r.condition != want)
                            f.push_back(at + " has condition \"" + r.condition + "\", not \"" + want + "\"");
                    } else if (r.type == "Gadget") {
                        // List 0 is panelIndex 0. U2 keeps the coins, their sizes and the Badge
                        // Collection on list 1, so none of those can be a gadget reward.
                        const UpgradeData* u = d.upgradeData.Find(r.id);
                        if (!u || u->panelIndex != 0) f.push_back(at + " is not a list-0 upgrade");
                    } else if (r.type == "Custom Table Item") {
                        if (!Has(CUSTOM_ITEMS, r.id)) {
                            f.push_back(at + " is not a known item");
                            continue;
                        }
                        customSeen.insert(r.id);
                        int n;
                        bool plus;
                        // The first five characters hold the act: "Act 2 Catalog" gives "Act 2",
                        // so n is 2 and the condition must be "Act 2+". "Act 1 Catalog" gives n =
                        // 1, for which no condition is demanded.
                        if (StartsWith(r.id, "Act ") && ParseAct(r.id.substr(0, 5), n, plus) && n >= 2 &&
                            r.condition != "Act " + std::to_string(n) + "+")
                            f.push_back(at + " has condition \"" + r.condition + "\"");
                    } else if (r.type == "Mechanic" && r.id != "Prestige Button") {
                        f.push_back(at + " is not the prestige button");
                    }
                }
            for (const auto& item : CUSTOM_ITEMS)
                if (!customSeen.count(item)) f.push_back("no goal gives " + item);
        });
    add("G6", "every goal call exists and none is used twice", [](const Input&, StaticData& d, Faults& f) {
        // Shared by all goals, so a call is found again whether the second use is in the same goal
        // or in another.
        std::set<std::string> calls;
        for (const auto& g : d.progressionGoalData)
            for (const auto& r : g.rewards) {
                // One reward can bring two calls: the one attached to it and, for the type
                // Dialogue, the one its id names.
                std::vector<std::string> ids;
                if (!r.dialogue.empty()) ids.push_back(r.dialogue);
                if (r.type == "Dialogue") ids.push_back(r.id);
                for (const auto& id : ids) {
                    if (!d.dialogueData.Contains(id)) f.push_back(GoalName(g) + ": no call \"" + id + "\"");
                    if (!calls.insert(id).second) f.push_back(GoalName(g) + ": call \"" + id + "\" again");
                }
            }
    });
    add("G7", "instant claims only on a goal's first row, naming a perk",
        [](const Input&, StaticData& d, Faults& f) {
            for (const auto& g : d.progressionGoalData)
                for (size_t i = 0; i < g.rewards.size(); ++i) {
                    const auto& claim = g.rewards[i].instantClaim;
                    // A claim on a later row is a fault even when it names a real perk; an empty
                    // claim is fine on any row.
                    if (!claim.empty() && (i > 0 || !d.perkData.Contains(claim)))
                        f.push_back(GoalName(g) + ": instantClaim \"" + claim + "\"");
                }
        });
    add("G8", "all rows of one goal share one condition", [](const Input&, StaticData& d, Faults& f) {
        for (const auto& g : d.progressionGoalData)
            for (const auto& r : g.rewards)
                if (r.condition != g.rewards.front().condition) {
                    f.push_back(GoalName(g) + " has conditions \"" + g.rewards.front().condition +
                                "\" and \"" + r.condition + "\"");
                    // One differing row is enough, so each goal is reported at most once.
                    break;
                }
    });
    add("G9", "the last goal that can hold in act 4 gives \"Final Chance_4\" with \"Act 4+\"",
        [](const Input&, StaticData& d, Faults& f) {
            // Overwritten by each goal that fits, so it ends on the last one in table order, which
            // G2 keeps ascending by amount. Only the first reward's condition is tested; it speaks
            // for the whole goal as long as G8 holds.
            const ProgressionGoalData* last = nullptr;
            for (const auto& g : d.progressionGoalData)
                if (!g.rewards.empty() && HoldsInAct4(g.rewards.front().condition)) last = &g;
            if (!last) {
                f.push_back("no goal holds in act 4");
                return;
            }
            // A single matching row satisfies the rule, whatever else the goal gives.
            for (const auto& r : last->rewards)
                if (r.type == "Ticket" && r.id == "Final Chance_4" && r.condition == "Act 4+")
                    return;
            f.push_back(GoalName(*last) +
                        " is the last act-4 goal and does not give Final Chance_4 with Act 4+");
        });
    add("G10", "every sold ticket but Day Job is the reward of exactly one goal",
        [](const Input&, StaticData& d, Faults& f) {
            // Counts reward rows, so a ticket given twice by one goal counts as two. Looking up a
            // ticket that no goal gives creates a count of 0, which is reported as well.
            std::map<std::string, int> given;
            for (const auto& g : d.progressionGoalData)
                for (const auto& r : g.rewards)
                    if (r.type == "Ticket") ++given[r.id];
            for (const auto& [id, t] : d.ticketData)
                if (t.catalog >= 0 && id != "Day Job" && given[id] != 1)
                    f.push_back(id + " is given by " + std::to_string(given[id]) + " goals");
        });
    add("D1", "the calls the code queues exist",
        [](const Input&, StaticData& d, Faults& f) { f = Missing(d.dialogueData, FIXED_DIALOGUES, "call"); });
    add("D2", "every line has voice \"red\" or \"blue\" and its text in all twelve languages",
        [](const Input& in, StaticData& d, Faults& f) {
            for (const auto& [id, dialogue] : d.dialogueData)
                if (dialogue.lines.empty()) f.push_back(id + " has no lines");
            // The languages are looked up by member name, so this part needs the raw document.
            const ojson& doc = Doc(in, DesignTableIndex::Dialogues);
            if (!doc.is_object()) return;
            for (const auto& [id, dialogue] : doc.items()) {
                const ojson lines = dialogue.value("lines", ojson::array());
                for (size_t i = 0; i < lines.size(); ++i) {
                    const std::string at = id + " line " + std::to_string(i + 1);
                    const ojson voice = lines[i].value("voice", ojson());
                    // A missing voice is null, which differs from both words and is reported too.
                    if (voice != "red" && voice != "blue") f.push_back(at + ": voice " + voice.dump());
                    for (const auto& col : LOCALE_COLUMNS) {
                        const ojson text = lines[i].value(col, ojson());
                        if (!text.is_string() || text.get<std::string>().empty()) {
                            f.push_back(at + " lacks " + col);
                            // Stops at the first missing language, so a line without translations
                            // gives one fault and not one for each language.
                            break;
                        }
                    }
                }
            }
        });
    add("D3", "English lines are at most 100 characters", [](const Input&, StaticData& d, Faults& f) {
        // The limit is in characters, not bytes, so an accented letter costs no more than a plain
        // one. A line without English text is left to D2.
        for (const auto& [id, dialogue] : d.dialogueData)
            for (size_t i = 0; i < dialogue.lines.size(); ++i)
                if (const auto& en = dialogue.lines[i].english; en && CodePoints(*en) > 100)
                    f.push_back(id + " line " + std::to_string(i + 1) + ": " +
                                std::to_string(CodePoints(*en)) + " characters");
    });
    add("D4", "the calls are exactly the fixed ones plus the goal calls",
        [](const Input&, StaticData& d, Faults& f) {
            // D1 and G6 demand that each call in this set exists. This rule looks the other way,
            // for calls in the table that the set does not hold, so together they make the two
            // equal.
            std::set<std::string> used(FIXED_DIALOGUES.begin(), FIXED_DIALOGUES.end());
            for (const auto& g : d.progressionGoalData)
                for (const auto& r : g.rewards) {
                    if (!r.dialogue.empty()) used.insert(r.dialogue);
                    if (r.type == "Dialogue") used.insert(r.id);
                }
            for (const auto& [id, dialogue] : d.dialogueData)
                if (!used.count(id)) f.push_back("call \"" + id + "\" is never played");
        });
    add("L1", "exactly the five loan kinds", [](const Input&, StaticData& d, Faults& f) {
        // With all five names present and a table of the same size, there is no room for a sixth
        // kind.
        f = Missing(d.loanData, LOANS, "loan");
        if (d.loanData.size() != LOANS.size()) f.push_back(std::to_string(d.loanData.size()) + " loan kinds");
    });
    add("L2", "three of the worst income reduction stay below 100 %",
        [](const Input&, StaticData& d, Faults& f) {
            // Three loans at 33 % take 99 % and pass; at 34 % they would take 102 %. A missing
            // loan is left to L1.
            const LoanData* l = d.loanData.Find("Income reduction");
            if (l && 3 * l->highValue >= 100) f.push_back("3 x " + Num(l->highValue) + " >= 100");
        });
    add("L3", "the scratch-size and wrong-delivery values are at least 1",
        [](const Input&, StaticData& d, Faults& f) {
            for (const char* id : {"Smaller scratch size", "Wrong delivery"})
                if (const LoanData* l = d.loanData.Find(id);
                    l && (l->lowValue < 1 || l->mediumValue < 1 || l->highValue < 1))
                    f.push_back(id);
        });
    add("L4", "every loan text has \"{x}\" and gets worse with severity",
        [](const Input&, StaticData& d, Faults& f) {
            for (const auto& [id, l] : d.loanData) {
                if (!Contains(l.description, "{x}")) f.push_back(id + " text lacks \"{x}\"");
                // Wrong delivery is "1 in v": a smaller v is worse.
                const bool falls = id == "Wrong delivery";
                // Neighbours may be equal, but the two ends must differ: 10, 10, 20 passes for a
                // rising loan and 10, 10, 10 fails. For Wrong delivery the same test runs
                // downwards, so 10, 8, 5 passes.
                const bool ok = falls ? (l.lowValue >= l.mediumValue && l.mediumValue >= l.highValue &&
                                         l.lowValue > l.highValue)
                                      : (l.lowValue <= l.mediumValue && l.mediumValue <= l.highValue &&
                                         l.lowValue < l.highValue);
                if (!ok)
                    f.push_back(id + ": " + Num(l.lowValue) + ", " + Num(l.mediumValue) + ", " +
                                Num(l.highValue));
            }
        });
    add("M1", "machine tiers exist, prices ascend, bonus income ascends from above 1, each needs a feed",
        [](const Input&, StaticData& d, Faults& f) {
            if (d.machineTiersData.empty()) {
                f.push_back("no machine tiers");
                return;
            }
            // The start values are the floor for the first tier: a price of 0 passes, while a
            // bonus of exactly 1 does not.
            double price = -1;
            float bonus = 1;
            for (const auto& [key, t] : d.machineTiersData) {
                if (t.price <= price) f.push_back("tier " + key + ": price " + Num(t.price));
                if (t.bonusIncome <= bonus)
                    f.push_back("tier " + key + ": bonusIncome " + Num(t.bonusIncome));
                if (t.paymentCount < 1)
                    f.push_back("tier " + key + ": paymentCount " + std::to_string(t.paymentCount));
                // Moves on even after a fault, so each tier is compared with the one right before
                // it.
                price = t.price;
                bonus = t.bonusIncome;
            }
        });
    add("C1", "the named challenges exist, goals are act1-act5, unlocks name challenges and run in no circle",
        [](const Input&, StaticData& d, Faults& f) {
            f = Missing(d.challengeData, CHALLENGES, "challenge");
            // For each challenge, the challenges it waits for. Unknown names are reported and left
            // out, so the walk below meets only real ones.
            std::map<std::string, std::vector<std::string>> after;
            for (const auto& [id, c] : d.challengeData) {
                // The length is tested first, so that the fourth character exists when it is read.
                // "act3" passes; "act6" and "act10" do not.
                bool goal =
                    c.goal.size() == 4 && StartsWith(c.goal, "act") && c.goal[3] >= '1' && c.goal[3] <= '5';
                if (!goal) f.push_back(id + " goal \"" + c.goal + "\"");
                for (const auto& part : UnlockIds(c.unlockCondition)) {
                    if (!d.challengeData.Contains(part))
                        f.push_back(id + " unlock \"" + part + "\"");
                    else
                        after[id].push_back(part);
                }
            }
            // A challenge that waits for itself, however far round, can never be started.
            for (const auto& [id, c] : d.challengeData) {
                // Walks the conditions from one challenge with a stack. If A waits for B and B for
                // A, the walk from A takes B, adds A, then takes A and reports it; the walk from B
                // reports B in the same way.
                std::set<std::string> seen;
                std::vector<std::string> open = after[id];
                while (!open.empty()) {
                    const std::string next = open.back();
                    open.pop_back();
                    if (next == id) {
                        f.push_back(id + " waits for itself");
                        break;
                    }
                    // Without this, the walk from a challenge that leads into a circle it is not
                    // part of would never end.
                    if (!seen.insert(next).second) continue;
                    for (const auto& n : after[next]) open.push_back(n);
                }
            }
        });
    add("C2", "every challenge has its name, description, reward and unlock texts in English",
        [](const Input& in, StaticData& d, Faults& f) {
            const ojson table = EnglishTable(in);
            if (!table.is_object()) {
                f.push_back("no readable localization/UI/en.json");
                return;
            }
            for (const auto& [id, c] : d.challengeData)
                for (const char* suffix : {"_name", "_description", "_rewardDescription", "_unlockDescription"}) {
                    // value() returns a copy, and the const reference keeps that copy alive to the
                    // end of the loop body.
                    const ojson& text = table.value(id + suffix, ojson());
                    // The fault is the missing key itself, such as "Hard mode_name".
                    if (!text.is_string() || text.get<std::string>().empty()) f.push_back(id + suffix);
                }
        });
    add("C3",
        "a challenge whose reward is a night-market skin unlocks at least one and names each it unlocks in "
        "its English reward text",
        [](const Input& in, StaticData& d, Faults& f) {
            const ojson table = EnglishTable(in);
            if (!table.is_object()) {
                f.push_back("no readable localization/UI/en.json");
                return;
            }
            // Missing entries and entries that are not text become an empty string, so the loops
            // below need no test of their own.
            auto text = [&](const std::string& key) {
                const ojson& t = table.value(key, ojson());
                return t.is_string() ? t.get<std::string>() : std::string();
            };
            for (const auto& [id, c] : d.challengeData) {
                const std::string reward = text(id + "_rewardDescription");
                // The English wording decides which challenges this rule looks at. The match is
                // case-sensitive, so a reward text has to contain "night market" exactly like
                // this.
                if (!Contains(reward, "night market")) continue;
                bool skin = false;
                for (const auto& [skinID, k] : d.cosmeticData) {
                    if (k.unlockCondition != id) continue;
                    skin = true;
                    const std::string name = text(skinID + "_name");
                    // The empty name is tested on its own because every text contains the empty
                    // string, so a skin without a name would otherwise pass.
                    if (name.empty() || !Contains(reward, name))
                        f.push_back(id + ": the reward text does not name " + skinID);
                }
                // Reached with skin still false when no cosmetic has this challenge's id as its
                // unlock condition.
                if (!skin) f.push_back(id + ": the reward text promises a skin that no skin's unlock names");
            }
        });
    add("A1", "every achievement the code grants has a row, one per challenge included",
        [](const Input&, StaticData& d, Faults& f) {
            // A copy, so that the challenges' own achievements can join the list: "Hard mode" adds
            // "Challenge Completed_Hard mode".
            auto ids = ACHIEVEMENTS;
            for (const auto& [id, c] : d.challengeData) ids.push_back("Challenge Completed_" + id);
            f = Missing(d.achievementData, ids, "achievement");
        });
    add("A2", "achievement rows: smallPopup yes/no, tokens >= 0, no key the code never grants",
        [](const Input& in, StaticData& d, Faults& f) {
            for (const auto& [id, a] : d.achievementData) {
                if (a.tokens < 0) f.push_back(id + ": tokens " + Num(a.tokens));
                // What follows the prefix must be an existing challenge, so a row left behind by a
                // removed challenge is reported.
                const bool challenge =
                    StartsWith(id, "Challenge Completed_") &&
                    d.challengeData.Contains(id.substr(std::string("Challenge Completed_").size()));
                if (!Has(ACHIEVEMENTS, id) && !challenge) f.push_back(id + " is never granted");
            }
            // The raw cell tells a real yes/no from one that is missing or of another type.
            if (const ojson& doc = Doc(in, DesignTableIndex::Achievements); doc.is_object())
                for (const auto& [id, a] : doc.items())
                    if (!a.value("smallPopup", ojson()).is_boolean())
                        f.push_back(id + ": smallPopup is not yes/no");
        });
    add("A3",
        "the achievements pay enough tokens (less the two that need everything else) for every cosmetic and "
        "the Night Market node",
        [](const Input&, StaticData& d, Faults& f) {
            // Both sides are plain sums, with each cosmetic and the node counted once. With 100
            // tokens paid and cosmetics for 95, a node at 5 still passes and one at 6 does not.
            double tokens = 0, prices = 0;
            for (const auto& [id, a] : d.achievementData)
                if (id != "Walk-in-closet" && id != "Achievement Hunter") tokens += a.tokens;
            for (const auto& [id, c] : d.cosmeticData) prices += c.Price();
            if (const PerkData* node = d.perkData.Find("Night Market")) prices += node->price;
            if (prices > tokens)
                f.push_back("cosmetics and the Night Market node cost " + Num(prices) +
                            ", achievements pay " + Num(tokens));
        });
    add("A4", "the every-ticket achievements can be earned: four act catalogs and a Final Chance_4 goal reward",
        [](const Input&, StaticData& d, Faults& f) {
            // A set, because only the presence of each catalog matters here; T6 checks how many
            // tickets it has.
            std::set<int> catalogs;
            for (const auto& [id, t] : d.ticketData)
                if (t.catalog >= 1 && t.catalog <= 4 && !IsFinalChance(id)) catalogs.insert(t.catalog);
            for (int c = 1; c <= 4; ++c)
                if (!catalogs.count(c)) f.push_back("no ticket in catalog " + std::to_string(c));
            bool reward = false;
            for (const auto& g : d.progressionGoalData)
                for (const auto& r : g.rewards)
                    if (r.id == "Final Chance_4") reward = true;
            if (!reward) f.push_back("no money goal rewards Final Chance_4");
        });
    add("K1",
        "cosmetic ids are lower case \"skin_type\"; unlocks are \"\", a challenge or a sold ticket but Day "
        "Job, "
        "with a description exactly when there is a condition",
        [](const Input&, StaticData& d, Faults& f) {
            if (d.cosmeticData.empty()) f.push_back("no cosmetics");
            for (const auto& [id, c] : d.cosmeticData) {
                // Exactly one underscore: "a_b" fits, while "ab" and "a_b_c" do not. Comparing the
                // id with its lowered copy finds capitals.
                if (std::count(id.begin(), id.end(), '_') != 1 || Lower(id) != id)
                    f.push_back(id + " is not skin_type");
                const std::string& u = c.unlockCondition;
                const TicketData* t = d.ticketData.Find(u);
                if (!u.empty() && !d.challengeData.Contains(u) && !(t && t->catalog >= 0 && u != "Day Job"))
                    f.push_back(id + " unlock \"" + u + "\"");
                // True when just one of the two is empty, so a description without a condition is
                // as wrong as a condition without a description.
                if (u.empty() != c.unlockDescription.empty()) f.push_back(id + ": unlockDescription");
            }
        });
    add("K2",
        "every cosmetic type is worn by an object of the scene and every skin has its assets there; cat "
        "skins keep the states and events of Mundo's own animations",
        [](const Input& in, StaticData& d, Faults& f) {
            // A missing file gives null, and the comparison further down is then passed over.
            auto readSet = [&](const std::string& folder, const std::string& name) {
                auto text = eng::Files::ReadText(eng::Files::Join(
                    eng::Files::Join(eng::Files::Join(in.assetsFolder, "sprites"), folder), name + ".anim.json"));
                return text ? eng::AnimationSet::FromText(*text, name) : nullptr;
            };
            // Lists a set's states and events as labelled text. The labels keep a state and an
            // event of the same name apart and go straight into the fault message.
            auto marks = [](const eng::AnimationSet& set) {
                std::set<std::string> out;
                for (const auto& state : set.states) {
                    out.insert("state " + state.name);
                    for (const auto& e : state.events) out.insert("event " + e.name);
                }
                return out;
            };
            for (const auto& [id, c] : d.cosmeticData) {
                bool worn = false;
                for (const CosmeticSlot& slot : COSMETIC_SLOTS) {
                    // The loop goes on after a match, so the skin needs an asset for each slot of
                    // its type, not just for the first.
                    if (c.Type() != slot.type) continue;
                    worn = true;
                    const std::string def = slot.defaultAsset;
                    // The name is the skin's id, an underscore and the slot's own id, which
                    // OwnIDOf derives from the default asset.
                    const std::string name = id + "_" + CosmeticUpdater::OwnIDOf(def);
                    if (!slot.animation) {
                        if (!d.HasSprite(name)) f.push_back(id + ": no sprite " + name);
                        continue;
                    }
                    if (!d.HasAnimatorController(name)) {
                        f.push_back(id + ": no animation set " + name);
                        continue;
                    }
                    // The skin's set comes from the shared animation folder, the default one from
                    // the folder its slot names.
                    auto skin = readSet(StaticData::ANIMATION_FOLDER, name);
                    auto own = readSet(slot.folder, def);
                    if (!skin || !own) continue;
                    const auto want = marks(*own), have = marks(*skin);
                    // Compared in one direction only: a skin may have more states and events than
                    // the default, but must not lack one.
                    for (const auto& m : want)
                        if (!have.count(m)) f.push_back(name + " lacks the " + m + " of " + def);
                    for (const auto& state : skin->states)
                        for (const auto& frame : state.frames)
                            if (!d.HasSprite(frame.sprite))
                                f.push_back(name + ": no sprite " + frame.sprite + " for " + state.name);
                }
                if (!worn) f.push_back(id + ": no object of the scene wears the type \"" + c.Type() + "\"");
            }
        });
    add("E1", "along the luck columns paying symbols never lose weight and Bad symbols never gain",
        [](const Input&, StaticData& d, Faults& f) {
            for (const auto& [ticket, list] : d.groupedSymbols)
                for (const SymbolData* s : list) {
                    // A symbol of a type named in neither line is in neither group and passes.
                    const bool rises = s->type == SymbolType::Small || s->type == SymbolType::Jackpot ||
                                       s->type == SymbolType::Mult || s->type == SymbolType::SuperJackpot;
                    const bool falls = s->type == SymbolType::Bad;
                    // Compares each column with the one before it, counting from 0. A Small symbol
                    // with 10, 12, 11 is reported at column 2, since 11 < 12; a Bad symbol with
                    // the same numbers is reported at column 1, since 12 > 10.
                    for (size_t i = 1; i < s->chances.size(); ++i)
                        if ((rises && s->chances[i] < s->chances[i - 1]) ||
                            (falls && s->chances[i] > s->chances[i - 1])) {
                            f.push_back(s->id + " at luck column " + std::to_string(i));
                            break;
                        }
                }
        });
    add("N1", "no symbol icon stem is also a ticket, upgrade, perk, achievement, challenge or cosmetic name",
        [](const Input&, StaticData& d, Faults& f) {
            // Tickets go in under both their full id and their shared id, so a symbol stem may
            // clash with neither.
            std::set<std::string> names;
            for (const auto& [id, t] : d.ticketData) {
                names.insert(id);
                names.insert(t.SharedID());
            }
            for (const auto& [id, u] : d.upgradeData) names.insert(id);
            for (const auto& [id, p] : d.perkData) names.insert(id);
            for (const auto& [id, a] : d.achievementData) names.insert(id);
            for (const auto& [id, c] : d.challengeData) names.insert(TicketData::GetSharedID(id));
            for (const auto& [id, c] : d.cosmeticData) names.insert(id);
            // Symbols can share a stem, so each clash is reported once and not for every symbol
            // that has it.
            std::set<std::string> reported;
            for (const auto& [ticket, list] : d.groupedSymbols)
                for (const SymbolData* s : list)
                    if (names.count(s->SharedID()) && reported.insert(s->SharedID()).second)
                        f.push_back("symbol stem \"" + s->SharedID() + "\"");
        });
    add("S1", "every sprite folder of a registry with rows exists (but the pending ones)",
        [](const Input& in, StaticData& d, Faults& f) {
            for (const SpriteRule& rule : SpriteRules(d))
                if (rule.hasRows && !Pending(rule.folder) && !FolderExists(in, rule.folder))
                    f.push_back("no folder sprites/" + rule.folder);
        });
    add("S2", "every sprite name the code builds from an id resolves",
        [](const Input& in, StaticData& d, Faults& f) {
            // Shared by all folders, so a name that is wanted twice is reported once, under the
            // first folder that asks for it.
            std::set<std::string> reported;
            for (const SpriteRule& rule : SpriteRules(d)) {
                if (!FolderExists(in, rule.folder)) continue;  // S1 tells of a folder that is missing
                for (const auto& name : rule.names)
                    if (!d.HasSprite(name) && reported.insert(name).second)
                        f.push_back(rule.folder + ": " + name);
            }
        });
    add("S3", "no sprite name is used twice across the registry folders",
        [](const Input&, StaticData& d, Faults& f) { f = d.RepeatedAssetNames(); });
    add("S4",
        "the sheets convert without a refused row or an unknown enum member, into the shipped documents",
        [](const Input& in, StaticData&, Faults& f) {
            // Without a sheets folder there is nothing to compare, and the rule passes.
            if (in.sheetsFolder.empty()) return;
            // Collects what the importer logs while it converts. Anything but plain information is
            // a fault, so a warning fails this rule, whereas Run keeps only errors from loading.
            eng::ScopedLogCapture log;
            auto docs = GoogleSheetsImporter::ConvertSheets(in.sheetsFolder);
            for (const auto& e : log.Entries())
                if (e.type != eng::LogType::Info) f.push_back(e.message);
            if (!docs) {
                f.push_back("the sheets do not convert");
                return;
            }
            for (const auto& doc : *docs) {
                // The texts are compared byte for byte, so a difference in spacing alone is a
                // fault. A shipped document edited by hand fails until the sheet gives the same
                // text.
                auto shipped = eng::Files::ReadText(
                    eng::Files::Join(eng::Files::Join(in.assetsFolder, "data"), doc.name));
                if (!shipped || *shipped != doc.text)
                    f.push_back(doc.name + " is not what the sheets give (run the importer)");
            }
        });
    return r;
}

// Parses a document and notes the top-level keys written more than once (the parser keeps one).
ojson ParseDocument(const std::string& text, std::vector<std::string>& repeated) {
    std::set<std::string> seen;
    // Depth 1 is the level of the outermost object's members. Keys inside the records, which recur
    // from record to record, lie deeper and are not counted. A key written three times is noted
    // twice.
    ojson::parser_callback_t cb = [&](int depth, ojson::parse_event_t event, ojson& parsed) {
        if (event == ojson::parse_event_t::key && depth == 1) {
            const std::string key = parsed.get<std::string>();
            if (!seen.insert(key).second) repeated.push_back(key);
        }
        // True keeps the value: the callback only listens and removes nothing from the document.
        return true;
    };
    ojson doc = ojson::parse(text, cb, false);
    return doc.is_discarded() ? ojson() : doc;
}

}  // namespace

const std::vector<DataCheck::Rule>& DataCheck::Rules() {
    // Built on first use and kept until the program ends. The results of Run point into this list,
    // so it must stay as it is once built.
    static const std::vector<Rule> rules = MakeRules();
    return rules;
}

const std::vector<std::string>& DataCheck::PendingSpriteFolders() {
    // S1 lets off a folder named here, and the report mentions it while it does not exist. As soon
    // as the folder is there, S2 checks its names like those of the others.
    static const std::vector<std::string> pending{};
    return pending;
}

// An empty sheetsFolder is allowed; it switches off S4 and the part of G1 that reads the sheet.
std::vector<DataCheck::Result> DataCheck::Run(const std::string& assetsFolder,
                                              const std::string& sheetsFolder) {
    Input in;
    in.assetsFolder = assetsFolder;
    in.sheetsFolder = sheetsFolder;
    // An unreadable document leaves null in its place for X1 to report. The loop carries on, so
    // one missing file does not hide faults in the others.
    for (size_t i = 0; i < DESIGN_TABLES.size(); ++i) {
        auto text = eng::Files::ReadText(
            eng::Files::Join(eng::Files::Join(assetsFolder, "data"), DESIGN_TABLES[i].document));
        if (text) in.documents[i] = ParseDocument(*text, in.repeatedKeys[i]);
    }
    StaticData data(assetsFolder);
    {
        // Loading tells of its problems through the log, so they are captured here and the errors
        // kept. The block ends the capture before the rules run, so it does not overlap the one S4
        // opens.
        eng::ScopedLogCapture log;
        data.Load();
        for (const auto& e : log.Entries())
            if (e.type == eng::LogType::Error) in.loadErrors.push_back(e.message);
    }
    // Points to a local object, so a rule may use it only while the loop below runs. The results
    // keep nothing of it but the text of the faults.
    in.data = &data;
    std::vector<Result> results;
    for (const Rule& rule : Rules()) results.push_back({&rule, rule.check(in)});
    return results;
}

// Returns 0 when every rule passed and 1 otherwise, which suits a process exit code.
int DataCheck::RunAndReport(const std::string& assetsFolder, const std::string& sheetsFolder,
                            std::FILE* out) {
    const std::vector<Result> results = Run(assetsFolder, sheetsFolder);
    int failed = 0;
    for (const Result& r : results) {
        // A rule that passed prints nothing and shows only in the total of the last line.
        if (r.faults.empty()) continue;
        ++failed;
        std::fprintf(out, "FAILED %s: %s\n", r.rule->id, r.rule->text);
        for (const auto& fault : r.faults) std::fprintf(out, "  %s\n", fault.c_str());
    }
    std::string pending;
    for (const auto& folder : PendingSpriteFolders())
        if (!std::filesystem::is_directory(std::filesystem::path(assetsFolder) / "sprites" / folder))
            pending += (pending.empty() ? "" : ", ") + ("sprites/" + folder);
    // Pending folders are mentioned but not counted as failures, so they do not change the result.
    if (!pending.empty()) std::fprintf(out, "not checked yet (art still being drawn): %s\n", pending.c_str());
    std::fprintf(out, "%s: %zu rules, %d failed (assets %s%s)\n",
                 failed ? "data check failed" : "data check passed", results.size(), failed,
                 assetsFolder.c_str(), sheetsFolder.empty() ? "" : ", with the sheets");
    return failed ? 1 : 0;
}
