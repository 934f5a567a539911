#include "Progression/ProgressionManager.h"

#include "Save System/SaveData.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/Log.h"

bool ProgressionManager::CheckGenerateCustomTicket(const Ticket& ticket,
                                                   std::vector<const SymbolData*>& symbols) {
    symbols.clear();
    const TicketData* data = ticket.Data();
    if (!data || data->id != "Day Job") return false;
    SaveData* save = SaveData::Current();
    const TicketProgressionData* progress =
        save ? save->layerOne.ticketProgressionDict.Find("Day Job") : nullptr;
    if (progress && progress->level != 0) return false;
    for (const SymbolData* s : data->symbols) {
        if (s && s->id == "Clean") {
            symbols.push_back(s);
            return true;
        }
    }
    eng::Log::Error("The Day Job ticket has no Clean symbol");
    return false;
}

void ProgressionManager::OnBadSymbolScratched() {}
void ProgressionManager::LoadData() {}
