#include "Ending/EndingManager.h"

#include <algorithm>

#include "General/StaticData.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/Ticket.h"

bool EndingManager::IsEnding() {
    EndingManager* e = Current();
    return e && e->isEnding;
}

float EndingManager::GetFinalChanceWinChance() { return 0.0f; }

bool EndingManager::GotAllJackpots(bool superJackpots) {
    StaticData* registry = StaticData::Current();
    if (!registry || !SaveData::HasSaveFileLoaded()) return false;
    const PrestigeLayerOneData& run = SaveData::Current()->layerOne;
    const std::vector<std::string>& gotten = superJackpots ? run.superJackpotsGotten : run.jackpotsGotten;
    for (const auto& [id, type] : registry->ticketData) {
        if (type.catalog < 0 || Ticket::IsFinalChanceTicket(id)) continue;
        if (std::find(gotten.begin(), gotten.end(), id) == gotten.end()) return false;
    }
    return true;
}
