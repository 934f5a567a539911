#pragma once
#include <vector>

#include "Tickets/Scripts/TableItemSave.h"

// What the save manager asks of the rest of the game scene: the subsystems that rebuild themselves
// from a loaded document and the table it writes back. The game uses SaveSceneHooks; tests record.
class ISaveSceneHooks {
public:
    virtual ~ISaveSceneHooks() = default;
    // A death was stored before the game closed: resume it in its loading-in form.
    virtual void ResumeDeath(bool deathByFinalChance) = 0;
    virtual void LoadTicketShop() = 0;
    virtual void LoadUpgradeShop() = 0;
    virtual void LoadPlayer() = 0;
    virtual void LoadProgression() = 0;
    virtual void SpawnTableItem(const TableItemSave& record) = 0;
    virtual void SyncAchievements() = 0;
    // Appends the record of every item on the table, in table order.
    virtual void CollectTableItemSaves(std::vector<TableItemSave>& out) = 0;
    virtual void ClearTableItems() = 0;
};
