/*
 * Starts a run layer with the rounded starting money and gives it a record for each ticket and
 * upgrade id in the registry.
 */
#include "Save System/PrestigeLayerOneData.h"

#include "General/StaticData.h"
#include "General/Helper.h"
#include "Save System/SaveData.h"

PrestigeLayerOneData::PrestigeLayerOneData() : money(Helper::Round(SaveData::STARTING_MONEY)) {}

PrestigeLayerOneData PrestigeLayerOneData::Fresh(const StaticData* registry) {
    PrestigeLayerOneData layer;
    layer.AddMissingRecords(registry);
    return layer;
}

void PrestigeLayerOneData::AddMissingRecords(const StaticData* registry) {
    // With no registry the maps stay as they are. Otherwise ids already present are skipped, so a
    // loaded layer keeps its progress.
    if (!registry) return;
    for (const auto& [id, ticket] : registry->ticketData)
        if (!ticketProgressionDict.Contains(id)) ticketProgressionDict.Set(id, TicketProgressionData(id));
    for (const auto& [id, upgrade] : registry->upgradeData)
        if (!upgradeDataDict.Contains(id)) upgradeDataDict.Set(id, UpgradeSaveData(id));
}
