#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Achievements/IAchievementManager.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Sprite;
}
class ItemUnlockPopup;
class StaticData;
class Ticket;
class SymbolSlot;
class TableItem;
class PrestigeUpgradePanel;
struct ChallengeData;

// Turns game events and direct calls into achievements. A long-lived service of the persistent
// scene: it hears the event hub for the life of the program and keeps running under the main menu.
// A grant is recorded in the save document at once (the next save stores it), then waits for its
// popup; the games service hears of it when the popup starts. Counters live in memory only.
//
// The game scene's registry, wallet and singletons come and go with it, so the tracker keeps its own
// copy of the achievement rows, taken whenever a registry of a scene loads its tables, and every
// condition that needs an object of the game scene is simply false while that object is absent.
class AchievementManager : public eng::SceneSingleton<AchievementManager> {
public:
    static constexpr const char* ACHIEVEMENT_HUNTER = "Achievement Hunter";
    static constexpr const char* NAP_TIME = "Nap time";
    static constexpr const char* NAP_TIME_MONEY = "1Sx";

    eng::Weak<ItemUnlockPopup> achievementPopup;       // the large popup
    eng::Weak<ItemUnlockPopup> smallAchievementPopup;  // the small popup
    float napTimeDuration = 300;                       // seconds without a press for "Nap time"
    int consecutiveBrokenPlates = 0;
    std::deque<std::string> popupQueue;  // oldest first
    bool isShowingPopup = false;
    float idleTime = 0;  // unscaled seconds since the last pointer or key press
    double moneyBeforeIdle = 0;

    // What the tracker keeps of one achievement row.
    struct Row {
        std::string key;
        double tokens = 0;
        bool smallPopup = false;
        std::shared_ptr<eng::Sprite> sprite;
    };

    AchievementManager();
    ~AchievementManager() override;

    // The rows as the last registry loaded them, in table order.
    const std::vector<Row>& Rows() const { return rows; }
    const Row* FindRow(const std::string& key) const;
    void RefreshRows(const StaticData& registry);

    // The one way to grant an achievement. Keys the achievement table lacks are ignored quietly.
    static void TriggerAchievement(const std::string& id);
    // The key is in the loaded save document (false without one).
    static bool AchievementGotten(const std::string& id);
    // Four catalogs open and no money goal left but the last Final Chance one.
    static bool HasAllTicketsAvailable();

    // After every load of the save document. Does not wait; a failure is logged.
    void SyncAchievements();
    // Developer panel.
    void ResetAllAchievements();

    // The back end, made on first need (at the latest on the first frame).
    IAchievementManager& BackEnd();
    // Tests and other platforms put their own back end in place.
    void SetBackEnd(std::unique_ptr<IAchievementManager> backEnd);

    void Awake() override;
    void Start() override;
    void Update() override;

    // The hub's events this tracker hears.
    void OnJackpot(Ticket* ticket);
    void OnTicketCashedOut(Ticket* ticket, double amount, bool isUserAction);
    void OnSymbolSlotRevealed(SymbolSlot* slot, Ticket* ticket);
    void OnTicketTrashed(Ticket* ticket);
    void OnTableItemTrashed(TableItem* item);
    void OnDeathByFinalChance();
    void OnChallengeCompleted(const ChallengeData* challenge);
    void OnTableItemSpawned(TableItem* item);
    void OnFinalChanceScratched(bool died);
    void OnGameSceneLoaded();
    void OnPrestigeUpgradeBought(PrestigeUpgradePanel* node);

private:
    std::unique_ptr<IAchievementManager> achievementManager;
    bool subscribed = false;
    double napTimeMoney = 0;

    std::vector<Row> rows;

    void Grant(const std::string& id);
    // Records the key (and "Achievement Hunter" when it completes the set) without popups; the keys
    // newly recorded, in grant order.
    std::vector<std::string> Record(const std::string& id);
    void CheckAchievementHunter(std::vector<std::string>& recorded);
    void Subscribe();
    void UpdatePopups();
    void UpdateNapTime();
    static bool AnyKeyPressedThisFrame();
    static bool AllShownSkillTreeNodesMaxed();
};
