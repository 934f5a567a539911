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

bool ProgressionManager::IsCustomTableItem(const std::string& id) {
    const std::string act = "Act", catalog = "Catalog";
    if (id.size() >= act.size() + catalog.size() && id.compare(0, act.size(), act) == 0 &&
        id.compare(id.size() - catalog.size(), catalog.size(), catalog) == 0)
        return true;
    if (ProgressionManager* pm = Current()) {
        for (const auto& custom : pm->customTableItems)
            if (custom == id) return true;
        return false;
    }
    return id == "Upgrade Catalog" || id == "Badge Collection";
}

bool ProgressionManager::BoughtFinalChance() {
    ProgressionManager* pm = Current();
    return pm && pm->boughtFinalChance;
}

void ProgressionManager::OnCustomTableItemOpened(const std::string&, bool, bool& removeFromTable) {
    removeFromTable = false;
}

void ProgressionManager::OnMoneyEarned(double amount) {
    if (SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr)
        save->AddTotalMoneyEarnedThisProgressionGoal(amount);
}
