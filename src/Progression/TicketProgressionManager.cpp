#include "Progression/TicketProgressionManager.h"

#include <algorithm>
#include <climits>

#include "General/Helper.h"
#include "Night Market/CosmeticManager.h"
#include "Perks/PerkManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Log.h"

TicketShop* TicketProgressionManager::Shop() const {
    if (TicketShop* shop = ticketShop.Get()) return shop;
    return TicketShop::Current();
}

int TicketProgressionManager::GetXPNeeded(const TicketData& data, int level) {
    int need = Helper::GetPredictedValueInt(data.xpNeeded, data.xpIncreaseMult, level);
    const PerkData* perk = nullptr;
    if (PerkManager::TryGetActivePerk(PerkType::BuiltDifferent, &perk)) {
        const float v = PerkManager::GetPerkValue(perk);
        need = static_cast<int>((1.0f - v) * static_cast<float>(need));
    }
    // A strength beyond 1 would ask for negative experience, which would hand out levels and
    // experience together; nothing at all is the most it can ask.
    return std::max(0, need);
}

bool TicketProgressionManager::IsMaxed(const std::string& ticketID) {
    SaveData* save = SaveData::CurrentOrNull();
    const TicketProgressionData* progress =
        save ? save->layerOne.ticketProgressionDict.Find(ticketID) : nullptr;
    return progress && progress->level >= PerkManager::GetTicketMaxLevel(ticketID);
}

void TicketProgressionManager::AddXPToTicket(const TicketData* data, bool wasTrashed, bool autoScratched,
                                             bool instantLevelUp) {
    if (!data) return;
    const std::string& id = data->id;
    if (id == "Loan" || id.rfind("Super_", 0) == 0 || IsMaxed(id)) return;
    SaveData* save = SaveData::CurrentOrNull();
    TicketProgressionData* progress = save ? save->GetTicketProgressionData(id) : nullptr;
    if (!progress) return;

    const int gain = PerkManager::GetTicketXP(*data, 1, wasTrashed, autoScratched);
    int need = GetXPNeeded(*data, progress->level);
    // Saturating: a type without a cap may sit close to the top of the range.
    progress->xp = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(progress->xp) + gain, INT_MIN, INT_MAX));
    if (instantLevelUp) progress->xp = need;

    TicketShop* shop = Shop();
    ShopPanel* row = shop ? shop->GetPanel(id) : nullptr;
    if (!row) {
        eng::Log::Error("Could not find shop panel for ticket ID: " + id);
        return;
    }
    // One level per ticket at most; what is left over counts toward the next one.
    if (progress->xp >= need) {
        progress->xp -= need;
        progress->level += 1;
        need = GetXPNeeded(*data, progress->level);
        row->PlayLevelUpEffect();
        if (progress->level >= PerkManager::GetTicketMaxLevel(id)) CosmeticManager::CheckCosmeticsUnlocked();
    }
    const float share =
        need > 0 ? std::clamp(static_cast<float>(progress->xp) / static_cast<float>(need), 0.0f, 1.0f) : 1.0f;
    row->SetLevelProgress(progress->level, share, IsMaxed(id));
}
