#include "Upgrades/UpgradeShop.h"

#include <vector>

#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Player/PlayerScratchTool.h"
#include "Save System/SaveData.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace {
// The player's coin ladder (one per game scene; none in some tests).
PlayerScratchTool* FindScratchTool() {
    eng::Engine* engine = eng::Engine::Instance();
    return engine ? engine->FindFirst<PlayerScratchTool>() : nullptr;
}
}  // namespace

namespace {
int BuyCount(const std::string& id) {
    SaveData* save = SaveData::Current();
    const UpgradeSaveData* record = save ? save->layerOne.upgradeDataDict.Find(id) : nullptr;
    return record ? record->buyCount : 0;
}
}  // namespace

void UpgradeShop::PopulateShop() {
    StaticData* registry = StaticData::Current();
    if (!registry) {
        eng::Log::Error("Upgrade shop: no design data; the shop stays empty");
        return;
    }
    for (auto& [id, upgrade] : registry->upgradeData) {
        const auto cut = id.find('_');
        const std::string name = cut == std::string::npos ? id : id.substr(0, cut);
        ShopItemData data;
        data.id = id;
        data.iconSprite = ShopRowBuilder::FindSprite(id);
        data.title = LocalizationManager::GetLocalizedStringReference(name + "_name");
        data.basePrice = upgrade.basePrice;
        data.priceIncrease = upgrade.priceIncrease;
        data.upgradeCount = upgrade.upgradeCount;
        data.panelIndex = upgrade.panelIndex;
        SpawnShopPanel(data);
    }
}

ShopPanel* UpgradeShop::SpawnShopPanel(const ShopItemData& data) {
    eng::GameObject* parent = data.panelIndex == 1 ? secondaryShopPanelParent.Get() : shopPanelParent.Get();
    if (!parent) parent = shopPanelParent.Get();
    if (!parent) {
        eng::Log::Error("Upgrade shop: no list to put the row \"" + data.id + "\" in");
        return nullptr;
    }
    ShopPanel* row = shopPanelPrefab ? shopPanelPrefab(parent) : ShopRowBuilder::Build(parent);
    if (!row) return nullptr;
    row->UpdatePanel(data);
    subscriptions +=
        row->OnBought.Subscribe([this](ShopPanel* p, const ShopItemData& item) { OnItemBought(p, item); });
    subscriptions += row->OnLockedUpdated.Subscribe([this](ShopPanel*) { UpdatePanelOrder(); });
    // Upgrade rows show only the level label.
    if (ProgressBar* bar = row->levelBar.Get()) bar->gameObject()->SetActive(false);
    shopPanelDict.Set(data.id, eng::Weak<ShopPanel>(row));
    return row;
}

void UpgradeShop::OnItemBought(ShopPanel* panel, const ShopItemData& item) {
    SaveData* save = SaveData::Current();
    if (UpgradeSaveData* record = save ? save->GetUpgradeSaveData(item.id) : nullptr) record->buyCount += 1;
    if (PlayerScratchTool* tool = FindScratchTool()) tool->UpdateStats();
    UpdatePanelsVisibility();
    if (panel)
        if (ShopPanelLevelLabel* label = panel->levelLabel.Get()) label->UpdateLabel();
    if (item.id == "Warp Speed" && BuyCount(item.id) >= item.upgradeCount)
        ShopTableLink::TriggerAchievement("Time machine");
}

void UpgradeShop::LoadData() {
    StaticData* registry = StaticData::Current();
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row) continue;
        const UpgradeData* data = registry ? registry->upgradeData.Find(id) : nullptr;
        if (data && BuyCount(id) >= data->upgradeCount)
            row->UpdateAllBought(true, false);
        else if (ShopPanelLevelLabel* label = row->levelLabel.Get())
            label->UpdateLabel();
    }
    OnMoneyUpdated();
    for (auto& [id, weak] : shopPanelDict)
        if (ShopPanel* row = weak.Get()) row->SetLocked(row->Data.panelIndex == 0);
    UpdatePanelsVisibility();
}

void UpgradeShop::UpdatePanelsVisibility() {
    PlayerScratchTool* tool = FindScratchTool();
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row) continue;
        const int cap = row->Data.upgradeCount;
        row->UpdateAllBought(cap != 0 && BuyCount(id) >= cap, false);
        bool show = true;
        if (tool && tool->CheckModifyPanelVisibility(id, show)) row->gameObject()->SetActive(show);
        if (ShopPanelLevelLabel* label = row->levelLabel.Get()) label->UpdateLabel();
    }
    int k = 0;
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row || row->Data.panelIndex == 1) continue;
        if (row->IsLocked)
            row->gameObject()->transform().SetAsLastSibling();
        else
            row->gameObject()->transform().SetSiblingIndex(k++);
    }
}

void UpgradeShop::UpdatePanelOrder() {
    std::vector<ShopPanel*> locked;
    int k = 0;
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row || row->Data.panelIndex == 1) continue;
        if (row->IsLocked)
            locked.push_back(row);
        else
            row->gameObject()->transform().SetSiblingIndex(k++);
    }
    // Locked rows follow in reverse table order.
    for (auto it = locked.rbegin(); it != locked.rend(); ++it)
        (*it)->gameObject()->transform().SetSiblingIndex(k++);
}

void UpgradeShop::OnMoneyUpdated() {
    for (auto& [id, weak] : shopPanelDict)
        if (ShopPanel* row = weak.Get()) row->CalculatePrice();
}

ShopPanel* UpgradeShop::GetPanel(const std::string& upgradeID) {
    eng::Weak<ShopPanel>* row = shopPanelDict.Find(upgradeID);
    return row ? row->Get() : nullptr;
}

void UpgradeShop::Start() {
    PopulateShop();
    subscriptions += ShopTableLink::OnMoneyUpdated([this] { OnMoneyUpdated(); });
    UpdatePanelsVisibility();
}
