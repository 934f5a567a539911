#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Progression/ProgressionGoalData.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"

namespace eng {
class GameObject;
class Label;
class Sprite;
}  // namespace eng
class ProgressBar;
class ShopPanel;
class Ticket;
struct SymbolData;

// The money goals that pace a run. Money earned fills the current goal; reaching it claims the
// goal's rewards (shop rows, story calls, catalogs and other custom table items, the prestige
// button) and moves on to the next one. The run's progress lives in the save's run layer; after a
// load the reached goals are claimed again, quietly, to reopen what the shops locked.
class ProgressionManager : public eng::SceneSingleton<ProgressionManager> {
public:
    eng::Weak<ProgressBar> progressionBar;
    eng::Weak<eng::Label> progressionBarLabel;
    // The gap on each side of the slash between the earned and the needed amount.
    float textSpacing = 4;
    // Shown once the upgrade catalog has been opened.
    eng::Weak<eng::GameObject> upgradeShop;
    // The table's end-the-run button, shown by the "Prestige Button" mechanic (when one is wired).
    eng::Weak<eng::GameObject> prestigeButton;
    eng::LocalizedString unlockedItemString{"UI", "progression_unlocked"};
    eng::LocalizedString maxedOutString{"UI", "progression_maxed_out"};
    eng::LocalizedString catalogNumLabel{"UI", "progression_catalog_num"};  // holds "{x}"
    eng::LocalizedString upgradesString{"UI", "progression_upgrades"};

    // The design data's goals, smallest amount first (set by LoadData).
    std::vector<ProgressionGoalData> allGoals;
    // Ids of the custom table items besides the act catalogs.
    std::vector<std::string> customTableItems{"Upgrade Catalog", "Badge Collection"};
    // A "Final Chance" ticket was bought since the game scene loaded (not saved).
    bool boughtFinalChance = false;

    // The goal being filled; null once every reachable goal is done.
    const ProgressionGoalData* CurrentGoal() const { return currentGoal; }

    // After a load, once the shops have loaded theirs.
    void LoadData();
    // Every positive amount the wallet earns (loans and rewards excepted).
    void OnMoneyEarned(double amount);
    void ClaimGoalRewards(const ProgressionGoalData& goal, bool loadingFromSave);
    void UpdateCurrentGoal();
    void UpdateProgressionBar();
    static bool RewardConditionMet(const std::string& condition);
    static bool CanInstantClaim(const ProgressionGoalData& goal);

    // Opens a shop row; with `showPopup` the reward popup announces it. `spriteIDSuffix` "_Small"
    // names the popup's sprite by the row's shared id.
    void UnlockShopPanel(ShopPanel* row, bool showPopup, const std::string& spriteIDSuffix);
    void UnlockMechanic(const std::string& id);
    // Puts a custom item on the table, or applies it at once when the run has opened it before.
    void SpawnCustomTableItem(const std::string& id);
    // The player opened a custom item (the catalogs are used up, the badge collection stays).
    void OnCustomTableItemOpened(const std::string& id, bool showPopup, bool& removeFromTable);

    // Act catalogs ("Act ... Catalog") and the listed items: opened, not scratched.
    static bool IsCustomTableItem(const std::string& id);
    static bool BoughtFinalChance();
    // A "Day Job" card while "Day Job" is at level 0: the single symbol "Clean".
    static bool CheckGenerateCustomTicket(const Ticket& ticket, std::vector<const SymbolData*>& symbols);
    // The first bad symbol of an ordinary ticket teaches the trash can.
    static void OnBadSymbolScratched();

    void Start() override;

private:
    const ProgressionGoalData* currentGoal = nullptr;

    void GiveReward(const ProgressionRewardData& reward, bool showPopup);
    void ShowPopup(const std::string& spriteName, const std::string& text);
};
