/*
 * Builds the ticket rows from the design data, keeps their prices and locks current, and turns a
 * purchase into a ticket on the table. Start fills the lists and reopens the claimed act pages;
 * LoadData puts saved levels and locks on rows that must already exist. Rows are held weakly in a
 * dictionary for lookup by id and in a list for plain walks. A purchase arrives through the row's
 * OnBought, and OnTicketBought passes the delivered id on.
 */
#include "UI/Ticket Shop/Scripts/TicketShop.h"

#include <algorithm>
#include <cmath>

#include "Ending/EndingManager.h"
#include "General/GlobalEvents.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Localization/LocalizationManager.h"
#include "Perks/PerkManager.h"
#include "Progression/ProgressionManager.h"
#include "Progression/TicketProgressionManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace {
std::shared_ptr<eng::Sprite> FindSprite(const std::string& name) {
    return ShopRowBuilder::FindSprite(name);
}
}  // namespace

// Counts the pages whose own active flag is set; pages that no longer exist are skipped.
int TicketShop::ActiveCatalogs() const {
    int n = 0;
    for (auto& page : catalogs)
        if (eng::GameObject* g = page.Get(); g && g->activeSelf()) ++n;
    return n;
}

void TicketShop::PopulateShop() {
    StaticData* registry = StaticData::Current();
    SaveData* save = SaveData::Current();
    if (!registry || !save) {
        eng::Log::Error("Ticket shop: no design data or save document; the shop stays empty");
        return;
    }
    const int act = save->currentAct;
    for (auto& [id, ticket] : registry->ticketData) {
        // A negative catalog keeps a ticket type out of the shop in every act.
        if (ticket.catalog < 0) continue;
        // A Final Chance ticket leaves once its act has passed, except in the last catalogs. With
        // MAX_ACT 5 the limit is 4: in act 3 a catalog 2 ticket is skipped, while in act 5 a
        // catalog 4 ticket is still listed.
        if (id.find("Final Chance") != std::string::npos && ticket.catalog < MAX_ACT - 1 &&
            ticket.catalog < act)
            continue;
        // Later acts wait: in act 2, catalogs 0 to 2 pass and 3 does not.
        if (ticket.catalog > act) continue;
        ShopItemData data;
        data.id = id;
        data.iconSprite = FindSprite(ticket.SharedID());
        data.title = LocalizationManager::GetLocalizedStringReference(ticket.SharedID() + "_name");
        data.basePrice = ticket.price;
        data.priceIncrease = 1;
        data.upgradeCount = 0;
        data.panelIndex = ticket.catalog;
        SpawnShopPanel(data);
    }
}

ShopPanel* TicketShop::SpawnShopPanel(const ShopItemData& data) {
    eng::GameObject* parent = nullptr;
    const bool baseList = data.panelIndex <= 0 || catalogs.empty();
    // A number past the last page lands on the last page: with 4 pages, panelIndex 6 gives min(5,
    // 3) = 3.
    if (baseList)
        parent = shopPanelParent.Get();
    else
        parent = catalogs[static_cast<size_t>(std::min(data.panelIndex - 1, CatalogCount() - 1))].Get();
    // A page that is gone falls back to the base list. baseList stays false, so such a row is
    // neither moved before the pages nor tinted.
    if (!parent) parent = shopPanelParent.Get();
    if (!parent) {
        eng::Log::Error("Ticket shop: no list to put the row \"" + data.id + "\" in");
        return nullptr;
    }
    ShopPanel* row = shopPanelPrefab ? shopPanelPrefab(parent) : ShopRowBuilder::Build(parent);
    if (!row) return nullptr;
    // The move matters when the pages are children of the same list as the base rows; with pages
    // under another parent the row stays where it was built.
    if (baseList) {
        // Base rows come before the pages.
        if (!catalogs.empty())
            if (eng::GameObject* first = catalogs[0].Get(); first && first->parent() == parent)
                ShopRowBuilder::MoveBefore(row->gameObject(), first);
        if (auto* bg = row->GetComponent<eng::Image>()) bg->color = {0, 0, 0, 0.6f};
    }
    row->UpdatePanel(data);
    subscriptions +=
        row->OnBought.Subscribe([this](ShopPanel* p, const ShopItemData& item) { OnItemBought(p, item); });
    shopPanelDict.Set(data.id, eng::Weak<ShopPanel>(row));
    shopPanelList.emplace_back(row);
    return row;
}

// Pages count from 1. loadingIn holds the unlock event back, so restoring a save does not announce
// old pages as new.
void TicketShop::ShowCatalog(int catalog, bool loadingIn) {
    if (catalog >= 1 && catalog <= CatalogCount()) {
        if (eng::GameObject* page = catalogs[static_cast<size_t>(catalog - 1)].Get()) page->SetActive(true);
    } else {
        eng::Log::Error("Ticket shop: no catalog page " + std::to_string(catalog));
    }
    if (!loadingIn)
        if (GlobalEvents* events = GlobalEvents::Current()) events->OnCatalogUnlocked.Invoke(catalog);
}

void TicketShop::UpdatePanelsCanAfford() {
    for (auto& row : shopPanelList)
        if (ShopPanel* p = row.Get()) p->CalculatePrice();
}

// Delivers one bought unit. The id can change twice on the way, by the loan check and then by the
// ending check, and the final id is the one spawned and announced.
void TicketShop::OnItemBought(ShopPanel*, const ShopItemData& item) {
    // This path returns early: no ticket is spawned and OnTicketBought stays silent.
    if (ShopTableLink::DeveloperFreeBuy()) {
        // Developer shortcut: level the type up instead of delivering.
        StaticData* registry = StaticData::Current();
        if (TicketProgressionManager* levels = TicketProgressionManager::Current())
            levels->AddXPToTicket(registry ? registry->GetTicketData(item.id) : nullptr, false, false, true);
        return;
    }
    std::string id = LoanPanel::CheckModifyBoughtTicketID(item.id);
    // rfind from position 0 is a prefix test; the name further inside an id does not count.
    if (id.rfind("Final Chance", 0) == 0) {
        if (ProgressionManager* progression = ProgressionManager::Current())
            progression->boughtFinalChance = true;
        if (EndingManager::CheckSpawnFinalChanceWin()) id = Ticket::FINAL_CHANCE_WIN_ID;
    }
    // The winning ticket lies on the table looking like any Final Chance ticket.
    ShopTableLink::SpawnTicket(id, FindSprite(TicketData::GetSharedID(id) + "_Small"));
    OnTicketBought.Invoke(id);
}

void TicketShop::LoadData() {
    StaticData* registry = StaticData::Current();
    SaveData* save = SaveData::Current();
    bool first = true;
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row) continue;
        const TicketData* ticket = registry ? registry->ticketData.Find(id) : nullptr;
        const TicketProgressionData* progress =
            save ? save->layerOne.ticketProgressionDict.Find(id) : nullptr;
        if (ticket && progress) {
            // For example, 30 xp of a needed 120 gives a share of 0.25.
            const int need = TicketProgressionManager::GetXPNeeded(*ticket, progress->level);
            // A need of 0 or less (broken data) shows a full bar rather than dividing by it.
            const float share = need > 0 ? static_cast<float>(progress->xp) / static_cast<float>(need) : 1.0f;
            row->SetLevelProgress(progress->level, share, TicketProgressionManager::IsMaxed(id));
        }
        row->CalculatePrice();
        // The first live row opens and the rows after it are locked; a dead row is skipped above
        // and does not use up the open place.
        row->SetLocked(!first);
        first = false;
    }
}

// Compares the design base prices, not what a unit costs at the moment.
TicketData* TicketShop::GetLastTicketUnlocked() {
    ShopPanel* best = nullptr;
    for (auto& weak : shopPanelList) {
        ShopPanel* row = weak.Get();
        if (!row || row->IsLocked) continue;
        if (!best || row->Data.basePrice > best->Data.basePrice) best = row;
    }
    if (!best) return nullptr;
    StaticData* registry = StaticData::Current();
    return registry ? registry->GetTicketData(best->Data.id) : nullptr;
}

// Null for an unknown id and for a row that has since been destroyed.
ShopPanel* TicketShop::GetPanel(const std::string& ticketID) {
    eng::Weak<ShopPanel>* row = shopPanelDict.Find(ticketID);
    return row ? row->Get() : nullptr;
}

void TicketShop::Start() {
    subscriptions += ShopTableLink::OnMoneyUpdated([this] { UpdatePanelsCanAfford(); });
    PopulateShop();
    // The pages are hidden after their rows are built, so ShowCatalog has nothing to build when it
    // opens one.
    for (auto& page : catalogs)
        if (eng::GameObject* g = page.Get()) g->SetActive(false);
    SaveData* save = SaveData::Current();
    if (!save) return;
    const auto& claimed = save->layerOne.claimedCustomTableItems;
    for (int n = 1; n <= CatalogCount(); ++n) {
        // A page is recognised by the exact name of its claimed item: page 2 opens when "Act 2
        // Catalog" is in the list.
        const std::string name = "Act " + std::to_string(n) + " Catalog";
        if (std::find(claimed.begin(), claimed.end(), name) != claimed.end()) ShowCatalog(n, true);
    }
}
