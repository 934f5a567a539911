/*
 * Works out the scratching coin, its strength and its size from the purchase counts in the save.
 * UpdateStats() does the work and stores the results in fields, so it has to run again after a
 * purchase before those fields are right. The id lookups and the shop row filter search the same
 * ladder by position.
 */
#include "Player/PlayerScratchTool.h"

#include <algorithm>

#include "Perks/PerkManager.h"
#include "Save System/SaveData.h"
#include "engine/core/Log.h"

int PlayerScratchTool::BuyCount(const std::string& upgradeID) {
    // A missing record counts as never bought: an old save may lack a newer coin.
    SaveData* save = SaveData::Current();
    if (!save) return 0;
    const UpgradeSaveData* record = save->layerOne.upgradeDataDict.Find(upgradeID);
    return record ? std::max(0, record->buyCount) : 0;
}

void PlayerScratchTool::UpdateStats() {
    if (scratchTools.empty()) {
        eng::Log::Error("The coin ladder is empty");
        Strength = ScratchToolIndex = sizeBacking = 0;
        CurrentTool.clear();
        return;
    }
    int index = 0;
    // The highest coin bought wins and gaps below it don't matter: coins 1 and 4 bought give index
    // 4.
    for (int i = 1; i < static_cast<int>(scratchTools.size()); ++i)
        if (BuyCount(scratchTools[i]) > 0) index = i;

    const PerkData* toolBelt = nullptr;
    if (PerkManager::TryGetActivePerk(PerkType::ToolBelt, &toolBelt)) {
        SaveData* save = SaveData::Current();
        // The first purchase adds no step: 1 bought gives floor 0, 4 bought give floor 3.
        const int bought = save && toolBelt ? save->GetPrestigeUpgradeBuyCount(toolBelt->id) : 0;
        // Kept on the ladder: a skill-tree count beyond the last coin gives the last coin.
        const int floor = std::min(std::max(0, bought - 1), static_cast<int>(scratchTools.size()) - 1);
        index = std::max(index, floor);
    }
    ScratchToolIndex = index;
    CurrentTool = scratchTools[index];
    Strength = 2 * index;
    // A coin above the base starts one size up: two size upgrades give 3 on the Tin Coin and 2 on
    // the Base Coin.
    sizeBacking = BuyCount("Scratch Size_" + CurrentTool) + (CurrentTool == "Base Coin" ? 0 : 1);
}

int PlayerScratchTool::GetStrength(const std::string& id) const {
    auto it = std::find(scratchTools.begin(), scratchTools.end(), id);
    return it == scratchTools.end() ? 0 : 2 * static_cast<int>(it - scratchTools.begin());
}

int PlayerScratchTool::GetCurrentCoinSize() const {
    if (ScratchToolIndex < 0 || ScratchToolIndex >= static_cast<int>(scratchTools.size())) return 0;
    return BuyCount("Scratch Size_" + scratchTools[ScratchToolIndex]);
}

bool PlayerScratchTool::IsScratchTool(const std::string& id) const {
    return std::find(scratchTools.begin(), scratchTools.end(), id) != scratchTools.end();
}

bool PlayerScratchTool::CheckModifyPanelVisibility(const std::string& rowID, bool& show) const {
    for (int i = 0; i < static_cast<int>(scratchTools.size()); ++i) {
        if (rowID != scratchTools[i] && rowID != "Scratch Size_" + scratchTools[i]) continue;
        // At index 2, coin row 3 and size row 2 show; on the last coin no next coin matches.
        const bool sizeRow = rowID.find("Scratch Size") != std::string::npos;
        show = sizeRow ? i == ScratchToolIndex : i == ScratchToolIndex + 1;
        return true;
    }
    return false;
}
