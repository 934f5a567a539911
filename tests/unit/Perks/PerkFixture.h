#pragma once
// The card fixture plus a design registry that holds only the perk and upgrade records a test writes,
// and helpers to buy perks and lay items on the table.
#include <string>
#include <vector>

#include "General/StaticData.h"
#include "Perks/PerkManager.h"
#include "Tickets/Scripts/TableItem.h"
#include "engine/core/GameObject.h"
#include "unit/Tickets/TicketFixture.h"

class PerkFixture : public TicketFixture {
protected:
    StaticData* registry = nullptr;

    void SetUp() override {
        TicketFixture::SetUp();
        // Inactive: the registry keeps the tables the test writes instead of loading the shipped ones.
        auto* holder = eng::GameObject::Create("StaticData");
        holder->SetActive(false);
        registry = holder->AddComponent<StaticData>();
    }

    // A perk record in the design data, bought `times` in the skill tree (not yet switched on).
    const PerkData* Record(const std::string& id, PerkType type, float value, int times = 1,
                           const std::string& description = "") {
        registry->perkData.Set(id, PerkData(id, type, description, 1, 1, 5, value));
        if (times > 0) save->boughtPrestigeUpgrades.Set(id, times);
        return registry->perkData.Find(id);
    }
    // Bought and switched on.
    const PerkData* Buy(const std::string& id, PerkType type, float value, int times = 1,
                        const std::string& description = "") {
        const PerkData* record = Record(id, type, value, times, description);
        perks->ActivatePerk(type, times, record);
        return record;
    }
    // A percentage perk: `percent` per purchase.
    const PerkData* BuyPercent(const std::string& id, PerkType type, float percent, int times = 1) {
        return Buy(id, type, percent, times, "+{x}% something");
    }
    void Upgrade(const std::string& id, int bought) {
        UpgradeSaveData record(id);
        record.buyCount = bought;
        save->layerOne.upgradeDataDict.Set(id, record);
    }
    int Bought(const std::string& id) {
        const UpgradeSaveData* record = save->layerOne.upgradeDataDict.Find(id);
        return record ? record->buyCount : -1;
    }
    // `count` items of `id` on the table; the last one made is answered.
    TableItem* Lay(const std::string& id, int count = 1) {
        TableItem* last = nullptr;
        for (int i = 0; i < count; ++i) {
            last = eng::GameObject::Create("Item " + id)->AddComponent<TableItem>();
            last->Data.id = id;
            player->TableItems().push_back(last);
        }
        return last;
    }
};
