#include "Perks/PerkManager.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "General/OrderedMap.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/Log.h"

bool PerkManager::TryGetActivePerk(PerkType type, const PerkData** data) {
    if (data) *data = nullptr;
    PerkManager* pm = Current();
    if (!pm) return false;
    for (const ActivePerk& p : pm->activePerks) {
        if (p.type != type) continue;
        if (data) *data = p.data;
        return true;
    }
    return false;
}

void PerkManager::ActivatePerk(PerkType type, int count, const PerkData* data) {
    for (ActivePerk& p : activePerks) {
        if (p.type == type) {
            p.count = count;
            return;
        }
    }
    activePerks.push_back({type, data, count});
}

void PerkManager::DeactivatePerk(PerkType type) {
    activePerks.erase(std::remove_if(activePerks.begin(), activePerks.end(),
                                     [type](const ActivePerk& p) { return p.type == type; }),
                      activePerks.end());
}

float PerkManager::GetPerkValue(const PerkData* data) {
    if (!data) return 0;
    SaveData* save = SaveData::Current();
    const int n = save ? save->GetPrestigeUpgradeBuyCount(data->id) : 0;
    return data->IsPercentage() ? data->value / 100.0f * static_cast<float>(n)
                                : data->value * static_cast<float>(n);
}

std::vector<SymbolChance> PerkManager::GetSymbolChances(const Ticket& ticket) {
    // The working list is kept, so generation does not allocate it afresh on every card.
    static std::vector<SymbolChance> symbols;
    symbols.clear();
    const TicketData* data = ticket.Data();
    if (!data) return {};
    const size_t column = static_cast<size_t>(std::max(0, ticket.GetLuckIndex()));
    for (const SymbolData* s : data->symbols) {
        if (!s) continue;
        // A symbol whose weight list is too short has no weight in this column.
        symbols.emplace_back(s, column < s->chances.size() ? s->chances[column] : 0.0f);
    }
    auto find = [&](const char* id) -> SymbolChance* {
        for (auto& c : symbols)
            if (c.data->id == id) return &c;
        return nullptr;
    };

    if (data->id == "Day Job") {
        SymbolChance* clean = find("Clean");
        SymbolChance* broken = find("Broken");
        SymbolChance* ring = find("Gold Ring_DJ");
        if (clean && broken && ring) {
            if (!TryGetActivePerk(PerkType::FineDining)) {
                clean->chance += ring->chance;
                ring->chance = 0;
            }
            SaveData* save = SaveData::Current();
            const TicketProgressionData* progress =
                save ? save->layerOne.ticketProgressionDict.Find("Day Job") : nullptr;
            const int level = progress ? progress->level : 0;
            const float b = broken->chance;
            float moved = 0;
            const PerkData* softHands = nullptr;
            if (level == 0)
                moved = b;
            else if (TryGetActivePerk(PerkType::SoftHands, &softHands))
                moved = b * GetPerkValue(softHands);
            clean->chance += moved;
            broken->chance -= moved;
        } else {
            eng::Log::Error("The Day Job ticket lacks one of the symbols Clean, Broken, Gold Ring_DJ");
        }
    }

    if (ticket.IsSuperJackpot() && TryGetActivePerk(PerkType::SuperLucky)) {
        PerkManager* pm = Current();
        for (auto& c : symbols) {
            if (c.data->type == SymbolType::Bad) c.chance = pm->superLuckyPerkBadSymbolChance;
            if (c.data->type == SymbolType::SuperJackpot) c.chance = pm->superLuckyPerkGoodSymbolChance;
        }
    }

    std::vector<SymbolChance> out;
    out.reserve(symbols.size());
    for (const auto& c : symbols)
        if (c.chance > 0) out.push_back(c);
    return out;
}

bool PerkManager::TryGetSuperJackpotChanceChance(const std::string& ticketID, int slotCount,
                                                 SymbolChance& chance) {
    chance = {};
    SaveData* save = SaveData::Current();
    if (!save) return false;
    const auto& gotten = save->layerOne.jackpotsGotten;
    if (std::find(gotten.begin(), gotten.end(), ticketID) == gotten.end()) return false;
    // One record per ticket type, made on first need and kept: slots and counts hold it by identity.
    static OrderedMap<std::string, std::unique_ptr<SymbolData>> made;
    if (!made.Contains(ticketID))
        made.Set(ticketID, std::make_unique<SymbolData>(ticketID, "SuperJPC_Generic", 0, 1, 1,
                                                        std::vector<float>{1}, SymbolType::SuperJackpot));
    float perMille = 5.0f / static_cast<float>(std::max(1, slotCount));
    if (TryGetActivePerk(PerkType::SuperLucky)) perMille *= 2;
    chance = SymbolChance(made.Find(ticketID)->get(), perMille);
    return true;
}

float PerkManager::GetTicketMult(const Ticket&) {
    // The perk terms come with the perks themselves; with none active the factor is 1.
    return 1.0f;
}

int PerkManager::GetTicketXP(const TicketData& data, int xp, bool wasTrashed, bool autoScratched) {
    auto apply = [&xp](PerkType type) {
        const PerkData* perk = nullptr;
        if (!TryGetActivePerk(type, &perk) || !perk) return;
        xp *= static_cast<int>(GetPerkValue(perk));
    };
    const bool dayJob = data.id == "Day Job";
    apply(PerkType::QuickLearner);
    if (dayJob) apply(PerkType::HonestWork);
    if (wasTrashed) apply(PerkType::Recycling);
    if (!autoScratched && !wasTrashed) apply(PerkType::LearnByDoing);
    if (dayJob) apply(PerkType::PlateMaster5000);
    return xp;
}

int PerkManager::GetTicketMaxLevel(const std::string& ticketID) {
    if (ticketID == "Day Job" && TryGetActivePerk(PerkType::PlateMaster5000)) return std::numeric_limits<int>::max();
    const PerkData* experienced = nullptr;
    if (TryGetActivePerk(PerkType::Experienced, &experienced))
        return 10 + static_cast<int>(GetPerkValue(experienced));
    return 10;
}
