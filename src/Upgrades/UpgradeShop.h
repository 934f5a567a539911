#pragma once
#include <functional>
#include <string>

#include "General/OrderedMap.h"
#include "UI/Ticket Shop/Scripts/ShopItemData.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class GameObject;
}
class ShopPanel;
struct UpgradeData;

// The upgrade shop: rows in a main list (unlocked by the money goals) and an always open secondary
// list. Each bought unit is counted in the run's upgrade record and applied at once through one
// effect table; after a load the saved counts are replayed through the same table, so the counts
// are all that is saved.
class UpgradeShop : public eng::SceneSingleton<UpgradeShop> {
public:
    std::function<ShopPanel*(eng::GameObject* parent)> shopPanelPrefab;
    eng::Weak<eng::GameObject> shopPanelParent;
    eng::Weak<eng::GameObject> secondaryShopPanelParent;
    // The table's trash can, shown by its upgrade.
    eng::Weak<eng::GameObject> trashCan;
    OrderedMap<std::string, eng::Weak<ShopPanel>> shopPanelDict;

    void PopulateShop();
    ShopPanel* SpawnShopPanel(const ShopItemData& data);
    void OnItemBought(ShopPanel* panel, const ShopItemData& item);
    // One unit of an upgrade through the effect table; an id the design data lacks does nothing.
    void ApplyUpgrade(const std::string& id);
    // One value step when `data` is the upgrade named `upgradeID`: the target is multiplied by or
    // added to `valueIncrease` (an int target keeps the result truncated toward zero), then
    // `data.OnValueModified` is raised. Answers whether the upgrade matched.
    static bool CheckModifyValue(const std::string& upgradeID, float& value, UpgradeData& data);
    static bool CheckModifyValue(const std::string& upgradeID, int& value, UpgradeData& data);
    void LoadData();
    void UpdatePanelsVisibility();
    void UpdatePanelOrder();
    // Re-prices every row.
    void OnMoneyUpdated();
    ShopPanel* GetPanel(const std::string& upgradeID);

    void Start() override;
};
