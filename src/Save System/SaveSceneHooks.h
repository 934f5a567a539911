#pragma once
#include "Save System/ISaveSceneHooks.h"

// The save manager's calls into the game scene's own managers. Each one that is absent from the scene
// is skipped with a logged error.
class SaveSceneHooks : public ISaveSceneHooks {
public:
    void ResumeDeath(bool deathByFinalChance) override;
    void LoadTicketShop() override;
    void LoadUpgradeShop() override;
    void LoadPlayer() override;
    void LoadProgression() override;
    void SpawnTableItem(const TableItemSave& record) override;
    void SyncAchievements() override;
    void CollectTableItemSaves(std::vector<TableItemSave>& out) override;
    void ClearTableItems() override;
};
