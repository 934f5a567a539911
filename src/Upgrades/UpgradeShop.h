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

// The upgrade shop: rows in a main list (unlocked by the money goals) and an always open secondary
// list. Each bought unit is counted in the run's upgrade record; the counts are all that is saved.
// The effects of the units come with the gadgets they tune.
class UpgradeShop : public eng::SceneSingleton<UpgradeShop> {
public:
    std::function<ShopPanel*(eng::GameObject* parent)> shopPanelPrefab;
    eng::Weak<eng::GameObject> shopPanelParent;
    eng::Weak<eng::GameObject> secondaryShopPanelParent;
    OrderedMap<std::string, eng::Weak<ShopPanel>> shopPanelDict;

    void PopulateShop();
    ShopPanel* SpawnShopPanel(const ShopItemData& data);
    void OnItemBought(ShopPanel* panel, const ShopItemData& item);
    void LoadData();
    void UpdatePanelsVisibility();
    void UpdatePanelOrder();
    // Re-prices every row.
    void OnMoneyUpdated();
    ShopPanel* GetPanel(const std::string& upgradeID);

    void Start() override;
};
