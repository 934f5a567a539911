#pragma once
#include <functional>
#include <string>
#include <vector>

#include "General/OrderedMap.h"
#include "UI/Ticket Shop/Scripts/ShopItemData.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class GameObject;
}
class ShopPanel;
struct TicketData;

// The ticket shop: one row per ticket type the current act offers, in a base list and one page per
// act catalog; every bought unit becomes a table item. Runs its first frame before ordinary objects
// and after the save manager, so the save document is current when it builds its rows.
class TicketShop : public eng::SceneSingleton<TicketShop> {
public:
    static constexpr int EXECUTION_ORDER = -10;
    // The last act of the full game: Final Chance tickets of catalogs from MAX_ACT - 1 on stay listed.
    static constexpr int MAX_ACT = 5;

    // Builds one row under the parent (the row template).
    std::function<ShopPanel*(eng::GameObject* parent)> shopPanelPrefab;
    eng::Weak<eng::GameObject> shopPanelParent;
    // Act pages: page n at index n - 1.
    std::vector<eng::Weak<eng::GameObject>> catalogs;
    OrderedMap<std::string, eng::Weak<ShopPanel>> shopPanelDict;
    std::vector<eng::Weak<ShopPanel>> shopPanelList;
    eng::Event<const std::string&> OnTicketBought;

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    int CatalogCount() const { return static_cast<int>(catalogs.size()); }
    int ActiveCatalogs() const;

    void PopulateShop();
    ShopPanel* SpawnShopPanel(const ShopItemData& data);
    void ShowCatalog(int catalog, bool loadingIn);
    void UpdatePanelsCanAfford();
    void OnItemBought(ShopPanel* panel, const ShopItemData& item);
    void LoadData();
    // The dearest unlocked ticket (the earlier row on ties); null when no row is unlocked.
    TicketData* GetLastTicketUnlocked();
    ShopPanel* GetPanel(const std::string& ticketID);

    void Start() override;
};
