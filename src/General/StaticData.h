#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Achievements/AchievementData.h"
#include "Challenges/ChallengeData.h"
#include "General/DesignTables.h"
#include "General/IDType.h"
#include "General/OrderedMap.h"
#include "General/SpriteRef.h"
#include "Loans/LoanData.h"
#include "Night Market/CosmeticData.h"
#include "Perks/PerkData.h"
#include "Progression/ProgressionGoalData.h"
#include "Table Objects/The Machine/MachineTierData.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/Dialogue/DialogueData.h"
#include "Upgrades/UpgradeData.h"
#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

// The read-only registry of the design tables and of the sprites, animation sets and ticket templates
// they name. It loads everything in Awake, first of the game scene, and again on every load of it.
// Lookups answer null on a miss (after logging "Could not find <kind> with ID: <id>"), never a stand-in
// record that would hide the miss.
class StaticData : public eng::SceneSingleton<StaticData> {
public:
    static constexpr int EXECUTION_ORDER = -1000;
    // The resource folders whose sprites share one name map, in load order.
    static constexpr std::array<const char*, 7> SPRITE_FOLDERS{
        "Tickets/Sprites", "Tickets/Symbols",      "Upgrades", "Perks",
        "Challenges",      "Achievements/Sprites", "Cosmetics"};
    static constexpr const char* ANIMATION_FOLDER = "Cosmetics";
    static constexpr const char* TICKET_PREFAB_FOLDER = "Tickets/Prefabs";

    // Where to read from; empty means the shipped assets (Platform::AssetsPath()).
    std::string assetsFolder;

    StaticData() = default;
    explicit StaticData(std::string _assetsFolder) : assetsFolder(std::move(_assetsFolder)) {}

    OrderedMap<std::string, TicketData> ticketData;
    OrderedMap<std::string, UpgradeData> upgradeData;
    OrderedMap<std::string, PerkData> perkData;
    OrderedMap<std::string, DialogueData> dialogueData;
    std::vector<ProgressionGoalData> progressionGoalData;  // the progression sorts it in place at load
    OrderedMap<std::string, ChallengeData> challengeData;
    OrderedMap<std::string, AchievementData> achievementData;
    OrderedMap<std::string, CosmeticData> cosmeticData;
    OrderedMap<std::string, LoanData> loanData;
    OrderedMap<std::string, MachineTierData> machineTiersData;
    OrderedMap<std::string, TicketPrefabRef> ticketPrefabs;
    OrderedMap<std::string, std::vector<const SymbolData*>> groupedSymbols;

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Awake() override;

    // Loads everything from `assetsFolder` (or the shipped assets): the eleven documents from data/,
    // then the sprite, animation and template names.
    void Load();
    // The tables alone, from the eleven document texts in DESIGN_TABLES order (none: left empty).
    // Builds every table afresh and groups the symbols.
    void LoadDocuments(const std::array<std::optional<std::string>, 11>& texts);
    // The asset name maps alone, from the folders under `root`.
    void LoadAssets(const std::string& root);

    TicketData* GetTicketData(const std::string& id);
    const SymbolData* GetSingleSymbol(const std::string& id) const;
    UpgradeData* GetUpgradeData(const std::string& id);
    PerkData* GetPerkData(const std::string& id);
    DialogueData* GetDialogueData(const std::string& id);
    ChallengeData* GetChallengeData(const std::string& id);
    AchievementData* GetAchievementData(const std::string& id);
    LoanData* GetLoanData(const std::string& id);
    CosmeticData* GetCosmeticData(const std::string& id);
    // Every "?" is dropped from the name first (question-mark variants share the plain sprite).
    const SpriteRef* GetSprite(const std::string& id) const;
    const AnimationSetRef* GetAnimatorController(const std::string& id) const;
    const TicketPrefabRef* GetTicketPrefab(const std::string& id) const;

    const std::vector<const SymbolData*>* GetSymbols(const std::string& ticketID) const;
    // The id itself when it names an upgrade; else null after logging "Could not find upgrade ID: ".
    const std::string* GetUpgradeID(const std::string& id) const;
    IDType GetIDType(const std::string& id) const;
    // Exact names, without logging and without dropping "?".
    bool HasSprite(const std::string& id) const { return spriteDict.Contains(id); }
    bool HasAnimatorController(const std::string& id) const { return animatorControllerDict.Contains(id); }

    // Raised after a registry of a scene has read its tables (a free-standing one, as the data check
    // makes, stays quiet): long-lived services that keep copies of rows refresh them here.
    static eng::Event<const StaticData&>& OnTablesLoaded();

    // Every loaded sprite name, in load order (data checks and tests).
    std::vector<std::string> SpriteNames() const;
    // Asset names that were found twice in the folders of one map (an asset error; the first is kept).
    const std::vector<std::string>& RepeatedAssetNames() const { return repeatedAssetNames; }

    // Natural name order: digit runs compare by value ("a2" before "a10").
    static bool NaturalLess(const std::string& a, const std::string& b);
    // (name without extension, path) of the files of `folder` (not its sub-folders) with one of
    // `extensions`, in natural name order.
    static std::vector<std::pair<std::string, std::string>> ListAssetFolder(
        const std::string& folder, const std::vector<std::string>& extensions);

private:
    OrderedMap<std::string, SymbolData> symbolData;
    OrderedMap<std::string, SpriteRef> spriteDict;
    OrderedMap<std::string, AnimationSetRef> animatorControllerDict;
    std::vector<std::string> repeatedAssetNames;

    template <class Table>
    static auto* GetData(Table& table, const std::string& id, const char* kind);
    void ClearTables();
    void GroupSymbols();
};
