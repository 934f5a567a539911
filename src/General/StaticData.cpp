/*
 * Turns the design documents and asset folders into maps keyed by name, and answers lookups from
 * them. Load reads the document texts and hands them to LoadDocuments, which clears the old rows,
 * parses each table, links symbols to their tickets and raises OnTablesLoaded; LoadAssets runs
 * after that. Listeners to the event therefore see finished tables, but not yet the sprites and
 * templates of the same load. The symbol lists hold pointers into symbolData, so that table must
 * not be refilled without grouping again.
 */
#include "General/StaticData.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "General/JsonCodec.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> SPRITE_EXTENSIONS{".svg", ".png"};
const std::vector<std::string> ANIMATION_EXTENSIONS{".anim.json"};
const std::vector<std::string> TEMPLATE_EXTENSIONS{".json"};

// Parses one document into `table`. A broken document leaves the table empty: the game then logs its
// misses instead of running on half a table.
template <class Table>
void ReadDocument(const std::optional<std::string>& text, const char* name, Table& table) {
    // Reset up front, so that both early returns below leave an empty table rather than the
    // previous rows.
    table = Table{};
    if (!text) {
        eng::Log::Error(std::string("Design data document missing: ") + name);
        return;
    }
    Json json;
    try {
        json = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        eng::Log::Error(std::string("Design data document ") + name + " is not valid JSON (byte " +
                        std::to_string(e.byte) + "): " + e.what());
        return;
    }
    try {
        ReadJson(json, table, "");
    } catch (const JsonReadError& e) {
        // ReadJson writes straight into the table, so rows read before the exception must be
        // thrown away here.
        table = Table{};
        eng::Log::Error(std::string("Design data document ") + name +
                        " does not fit its records: " + e.what());
    }
}

// Called once per folder on the same map, so an earlier folder wins: with "Upgrades/coin.svg" and
// "Perks/coin.svg" the Upgrades file is kept. Extensions are not part of the name, so "coin.svg"
// and "coin.png" in one folder clash as well.
template <class Ref>
void AddAssets(OrderedMap<std::string, Ref>& map, const std::string& folder,
               const std::vector<std::string>& exts, std::vector<std::string>& repeated) {
    for (auto& [name, path] : StaticData::ListAssetFolder(folder, exts)) {
        if (!map.TryAdd(name, Ref{name, path})) {
            eng::Log::Error("Repeated asset name \"" + name + "\" (" + path + "); the first one is kept");
            repeated.push_back(name);
        }
    }
}

}  // namespace

void StaticData::Awake() {
    Load();
}

void StaticData::Load() {
    std::string root = assetsFolder.empty() ? eng::Platform::AssetsPath() : assetsFolder;
    // The length must cover DESIGN_TABLES.size(), because the loop below indexes this array by
    // that count. Positions matter too: LoadDocuments picks each text by its DesignTableIndex.
    std::array<std::optional<std::string>, 11> texts;
    for (size_t i = 0; i < DESIGN_TABLES.size(); ++i)
        texts[i] =
            eng::Files::ReadText(eng::Files::Join(eng::Files::Join(root, "data"), DESIGN_TABLES[i].document));
    LoadDocuments(texts);
    LoadAssets(root);
}

// Rows and the symbol groups pointing at them are emptied together. Row pointers handed out by
// earlier lookups dangle from here on, so holders must look them up again after a load. The asset
// maps are left alone.
void StaticData::ClearTables() {
    ticketData.clear();
    symbolData.clear();
    upgradeData.clear();
    perkData.clear();
    dialogueData.clear();
    progressionGoalData.clear();
    challengeData.clear();
    achievementData.clear();
    loanData.clear();
    cosmeticData.clear();
    machineTiersData.clear();
    groupedSymbols.clear();
}

void StaticData::LoadDocuments(const std::array<std::optional<std::string>, 11>& texts) {
    ClearTables();
    auto doc = [&](DesignTableIndex i) -> const std::optional<std::string>& {
        return texts[static_cast<size_t>(i)];
    };
    auto name = [](DesignTableIndex i) { return DESIGN_TABLES[static_cast<size_t>(i)].document; };
    ReadDocument(doc(DesignTableIndex::Tickets), name(DesignTableIndex::Tickets), ticketData);
    ReadDocument(doc(DesignTableIndex::Symbols), name(DesignTableIndex::Symbols), symbolData);
    ReadDocument(doc(DesignTableIndex::Upgrades), name(DesignTableIndex::Upgrades), upgradeData);
    ReadDocument(doc(DesignTableIndex::Perks), name(DesignTableIndex::Perks), perkData);
    ReadDocument(doc(DesignTableIndex::Dialogues), name(DesignTableIndex::Dialogues), dialogueData);
    ReadDocument(doc(DesignTableIndex::ProgressionGoals), name(DesignTableIndex::ProgressionGoals),
                 progressionGoalData);
    ReadDocument(doc(DesignTableIndex::Challenges), name(DesignTableIndex::Challenges), challengeData);
    ReadDocument(doc(DesignTableIndex::Achievements), name(DesignTableIndex::Achievements), achievementData);
    ReadDocument(doc(DesignTableIndex::Loans), name(DesignTableIndex::Loans), loanData);
    ReadDocument(doc(DesignTableIndex::Cosmetics), name(DesignTableIndex::Cosmetics), cosmeticData);
    ReadDocument(doc(DesignTableIndex::MachineTiers), name(DesignTableIndex::MachineTiers), machineTiersData);
    // Needs both the ticket and the symbol table in their final state, since ReadDocument replaces
    // a table's contents. It also has to precede the event, so that listeners find ticket.symbols
    // filled.
    GroupSymbols();
    if (gameObject()) OnTablesLoaded().Invoke(*this);
}

eng::Event<const StaticData&>& StaticData::OnTablesLoaded() {
    // One static event is shared by all registries, so a subscription outlives the registry of any
    // single scene.
    static eng::Event<const StaticData&> loaded;
    return loaded;
}

// Works in two passes: symbols are first collected under their ticketID in table order, then each
// ticket gets its own copy of that list. The copies hold pointers to the same SymbolData rows, not
// copies of the rows.
void StaticData::GroupSymbols() {
    groupedSymbols.clear();
    for (const auto& [id, symbol] : symbolData) groupedSymbols[symbol.ticketID].push_back(&symbol);
    for (auto& [id, ticket] : ticketData) {
        // GetSymbols logs a miss, so a ticket without symbols produces an error line at load and
        // ends up with an empty list.
        const auto* symbols = GetSymbols(id);
        ticket.symbols = symbols ? *symbols : std::vector<const SymbolData*>{};
    }
}

void StaticData::LoadAssets(const std::string& root) {
    spriteDict.clear();
    animatorControllerDict.clear();
    ticketPrefabs.clear();
    repeatedAssetNames.clear();
    std::string sprites = eng::Files::Join(root, "sprites");
    for (const char* folder : SPRITE_FOLDERS)
        AddAssets(spriteDict, eng::Files::Join(sprites, folder), SPRITE_EXTENSIONS, repeatedAssetNames);
    AddAssets(animatorControllerDict, eng::Files::Join(sprites, ANIMATION_FOLDER), ANIMATION_EXTENSIONS,
              repeatedAssetNames);

    // Ticket templates: builders registered as "Tickets/Prefabs/<name>", then JSON layouts in the folder.
    const std::string prefix = std::string(TICKET_PREFAB_FOLDER) + "/";
    // Without an engine the registered builders are skipped and just the JSON layouts are listed.
    if (auto* engine = eng::Engine::Instance()) {
        std::vector<std::string> names;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        for (const auto& t : engine->Scenes().TemplateNames())
            if (t.rfind(prefix, 0) == 0) names.push_back(t);
        std::stable_sort(names.begin(), names.end(), NaturalLess);
        for (const auto& t : names) {
            std::string name = t.substr(prefix.size());
            // Builders are added before the layouts, so a builder wins over a JSON file of the
            // same name. "Tickets/Prefabs/Lucky" is stored under "Lucky" and keeps its full name
            // as templateName.
            if (!ticketPrefabs.TryAdd(name, TicketPrefabRef{name, t})) repeatedAssetNames.push_back(name);
        }
    }
    for (auto& [name, path] :
         ListAssetFolder(eng::Files::Join(eng::Files::Join(root, "templates"), TICKET_PREFAB_FOLDER),
                         TEMPLATE_EXTENSIONS)) {
        // The template name is rebuilt with the prefix, so "Lucky.json" refers to
        // "Tickets/Prefabs/Lucky", the same form the builders use.
        if (!ticketPrefabs.TryAdd(name, TicketPrefabRef{name, prefix + name})) {
            eng::Log::Error("Repeated ticket template name \"" + name + "\"; the first one is kept");
            repeatedAssetNames.push_back(name);
        }
    }
}

// The return type is deduced, so this definition must stay above its callers. A const table yields
// a pointer to const and a mutable one a pointer through which the stored row itself can be
// changed.
template <class Table>
auto* StaticData::GetData(Table& table, const std::string& id, const char* kind) {
    auto* found = table.Find(id);
    if (!found) eng::Log::Error(std::string("Could not find ") + kind + " with ID: " + id);
    return found;
}

TicketData* StaticData::GetTicketData(const std::string& id) {
    return GetData(ticketData, id, "ticket data");
}
const SymbolData* StaticData::GetSingleSymbol(const std::string& id) const {
    return GetData(symbolData, id, "symbol data");
}
UpgradeData* StaticData::GetUpgradeData(const std::string& id) {
    return GetData(upgradeData, id, "upgrade data");
}
PerkData* StaticData::GetPerkData(const std::string& id) {
    return GetData(perkData, id, "perk data");
}
DialogueData* StaticData::GetDialogueData(const std::string& id) {
    return GetData(dialogueData, id, "dialogue data");
}
ChallengeData* StaticData::GetChallengeData(const std::string& id) {
    return GetData(challengeData, id, "challenge data");
}
AchievementData* StaticData::GetAchievementData(const std::string& id) {
    return GetData(achievementData, id, "achievement data");
}
LoanData* StaticData::GetLoanData(const std::string& id) {
    return GetData(loanData, id, "loan data");
}
CosmeticData* StaticData::GetCosmeticData(const std::string& id) {
    return GetData(cosmeticData, id, "cosmetic data");
}

const SpriteRef* StaticData::GetSprite(const std::string& id) const {
    std::string name;
    name.reserve(id.size());
    for (char c : id)
        if (c != '?') name += c;
    // The stripped name is what gets searched and logged: "cherry?" finds "cherry", although
    // HasSprite("cherry?") looks for the exact name.
    return GetData(spriteDict, name, "sprite");
}

const AnimationSetRef* StaticData::GetAnimatorController(const std::string& id) const {
    return GetData(animatorControllerDict, id, "animator controller");
}

const TicketPrefabRef* StaticData::GetTicketPrefab(const std::string& id) const {
    return GetData(ticketPrefabs, id, "ticket prefab");
}

// Points at the shared group, valid until the next load. A group exists only if at least one
// symbol names the ticket, so a result that is not null is never an empty list.
const std::vector<const SymbolData*>* StaticData::GetSymbols(const std::string& ticketID) const {
    auto* found = groupedSymbols.Find(ticketID);
    if (!found) eng::Log::Error("Could not find symbols for ticket ID: " + ticketID);
    return found;
}

const std::string* StaticData::GetUpgradeID(const std::string& id) const {
    // Returns the key stored in the table, not the argument, so the pointer may outlive the
    // caller's string but not a reload.
    if (const auto* entry = upgradeData.FindEntry(id)) return &entry->first;
    eng::Log::Error("Could not find upgrade ID: " + id);
    return nullptr;
}

IDType StaticData::GetIDType(const std::string& id) const {
    // Tickets are checked first, so an id present in both tables counts as a ticket.
    if (ticketData.Contains(id)) return IDType::Ticket;
    if (upgradeData.Contains(id)) return IDType::Upgrade;
    eng::Log::Error("Could not find ID type for ID: " + id);
    return IDType::Null;
}

std::vector<std::string> StaticData::SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : spriteDict) names.push_back(name);
    return names;
}

// Walks both names together, comparing digit runs as numbers and other characters by byte. For
// "a2" and "a10" the "a" matches, then a run of one digit meets a run of two, so "a2" comes first.
// It must remain a strict ordering, because the sorts here rely on it.
bool StaticData::NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        bool da = std::isdigit(static_cast<unsigned char>(a[i])),
             db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            // Leading zeros are skipped, so "007" and "7" compare as equal runs.
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            size_t ei = si, ej = sj;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // can be compared as text. Nothing is converted to an integer, so a long run cannot
            // overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0) return c < 0;
            // Both runs held at least one digit, so the indexes move on even when a run was all
            // zeros.
            i = ei;
            j = ej;
        } else {
            // Compared as unsigned bytes, so characters outside ASCII sort after it whether or not
            // char is signed.
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, and the one with less left goes first: "card" before
    // "card2".
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    // Reached when the names match apart from leading zeros; plain text order breaks the tie,
    // putting "a02" before "a2".
    return a < b;
}

std::vector<std::pair<std::string, std::string>> StaticData::ListAssetFolder(
    const std::string& folder, const std::vector<std::string>& extensions) {
    std::vector<std::pair<std::string, std::string>> found;
    std::error_code ec;
    // A missing folder gives an empty list without a log line; the error_code overload reports
    // failure without throwing.
    if (!fs::is_directory(folder, ec)) return found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string file = entry.path().filename().string();
        for (const auto& ext : extensions) {
            // The strict size test skips a file called just ".svg", which would have an empty
            // name.
            if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0) {
                // A sprite folder may also hold animation descriptions; those are not sprites.
                if (ext == ".json" || ext == ".svg" || ext == ".png" || ext == ".anim.json") {
                    bool isAnim = file.size() > 10 && file.compare(file.size() - 10, 10, ".anim.json") == 0;
                    // "spark.anim.json" also ends in ".json", so a search for ".json" would take
                    // it as "spark.anim". The break rejects the file for the whole extension list,
                    // not just for this extension.
                    if (isAnim != (ext == ".anim.json")) break;
                }
                found.emplace_back(file.substr(0, file.size() - ext.size()), entry.path().string());
                break;
            }
        }
    }
    // Directory iteration has no specified order, so sorting is what gives the maps their load
    // order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& x, const auto& y) { return NaturalLess(x.first, y.first); });
    return found;
}
