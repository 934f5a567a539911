/*
 * Passes the save manager's requests on to whichever scene managers exist at the moment of the
 * call, looking each one up afresh and keeping no pointer between calls. After a load, the rebuild
 * either resumes a death or has the shops, the player and the progression load, then spawns saved
 * table items one record at a time. On a save, the traffic runs the other way: the player's live
 * items are turned back into records.
 */
#include "Save System/SaveSceneHooks.h"

#include <exception>
#include <string>

#include "Achievements/AchievementManager.h"
#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Prestige/PrestigeManager.h"
#include "Progression/ProgressionManager.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/core/Log.h"

namespace {
// Gives null after logging, so each caller tests the result and the rest of the rebuild goes on
// without that manager.
template <class T>
T* Require(const char* what) {
    T* found = T::Current();
    if (!found) eng::Log::Error(std::string("Save rebuild: no ") + what + " in the scene");
    return found;
}
}  // namespace

void SaveSceneHooks::ResumeDeath(bool deathByFinalChance) {
    if (auto* prestige = Require<PrestigeManager>("prestige manager"))
        prestige->Death(deathByFinalChance, /*giveJP*/ false, /*loadingIn*/ true, nullptr,
                        /*disableDeathSound*/ false);
}

void SaveSceneHooks::LoadTicketShop() {
    if (auto* shop = Require<TicketShop>("ticket shop")) shop->LoadData();
}

void SaveSceneHooks::LoadUpgradeShop() {
    if (auto* shop = Require<UpgradeShop>("upgrade shop")) shop->LoadData();
}

void SaveSceneHooks::LoadPlayer() {
    if (auto* player = Require<Player>("player")) player->LoadData();
}

void SaveSceneHooks::LoadProgression() {
    if (auto* progression = Require<ProgressionManager>("progression manager")) progression->LoadData();
}

void SaveSceneHooks::SpawnTableItem(const TableItemSave& record) {
    if (auto* spawner = Require<ItemSpawner>("item spawner")) spawner->SpawnTableItem(record);
}

void SaveSceneHooks::SyncAchievements() {
    // The achievement manager catches the back end's failures itself; this guards the load too.
    try {
        // On the very first start the persistent services come up after the game scene has woken.
        if (auto* achievements = AchievementManager::Current())
            achievements->SyncAchievements();
        else
            eng::Log::Info("Achievements not synchronised yet: the achievement tracker does it on its first frame");
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Failed to sync achievements! ") + e.what());
    }
}

// Appends to `out` without clearing it: the save manager empties the list before this call and
// adds its still pending items after it. Without a player nothing is added, and nothing is logged.
void SaveSceneHooks::CollectTableItemSaves(std::vector<TableItemSave>& out) {
    Player* player = Player::Current();
    if (!player) return;
    // An entry whose object is gone gives null and leaves no record.
    for (const auto& item : player->TableItems())
        if (TableItem* live = item.Get()) out.push_back(live->GenerateSave());
}

// Must run before a new run layer is saved, because that save collects from this same list and
// would write the old run's items into it.
void SaveSceneHooks::ClearTableItems() {
    if (Player* player = Player::Current()) player->TableItems().clear();
}
