#pragma once
#include <memory>
#include <string>

#include "engine/platform/Localization.h"

namespace eng {
class Sprite;
}

// What a shop row sells: built by its shop for each row.
struct ShopItemData {
    std::string id;                           // ticket id or upgrade id
    std::shared_ptr<eng::Sprite> iconSprite;  // may be null (missing art): the row keeps its icon
    eng::LocalizedString title;               // live entry of the "UI" string table
    double basePrice = 0;
    float priceIncrease = 1;  // per bought unit (upgrades); 1 for tickets
    int upgradeCount = 0;     // how often an upgrade can be bought; 0 for tickets (no cap)
    int panelIndex = 0;       // ticket: catalog (0 base list); upgrade: 0 main list, 1 secondary

    int MaxBuyCount() const { return upgradeCount; }
};
