/*
 * Sets up a small world in which money goals can be earned, claimed and inspected. A test usually
 * adds its tickets and upgrades, calls BuildShops so that rows exist for them, sets the goals and
 * then calls Load, after which earned money drives the progression. Unlock events are collected in
 * two lists, and small readers expose locks, popup, bar and table items. Changing the tables after
 * BuildShops does not change the rows already built.
 */
#pragma once
// The shop fixture's hand-made tables and shops, plus what the money goals reach: the goal and level
// managers, the dialogue queue (calls missing from the hand-made tables end at once), a table with
// the item spawner and the player's reward popup, and a bar with its label.
#include <string>
#include <vector>

#include "General/ItemSpawner.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Player/Player.h"
#include "Progression/ProgressionManager.h"
#include "Progression/TicketProgressionManager.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/ProgressBar.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFactory.h"
#include "unit/UI/Ticket Shop/ShopFixture.h"

class ProgressionFixture : public ShopFixture {
protected:
    ProgressionManager* progression = nullptr;
    TicketProgressionManager* levels = nullptr;
    DialogueManager* dialogue = nullptr;
    Player* player = nullptr;
    ItemSpawner* spawner = nullptr;
    ItemUnlockPopup* popup = nullptr;
    TicketShop* ticketShop = nullptr;
    UpgradeShop* upgradeShop = nullptr;
    eng::GameObject* upgradeTab = nullptr;
    std::vector<std::string> unlockedTickets;
    std::vector<int> unlockedCatalogs;
    // Kept as members so that they last through the test. Being declared after the lists their
    // callbacks write to, they are destroyed before them.
    eng::Subscription ticketSub, catalogSub;

    // The canvas, wallet, events and save used below come from the base fixture, so its SetUp has
    // to run first.
    void SetUp() override {
        ShopFixture::SetUp();
        eng::GameObject::Create("Main Camera")->AddComponent<eng::Camera>()->orthographicSize = 2.25f;
        auto* p = eng::GameObject::Create("Player");
        player = p->AddComponent<Player>();
        player->wallet = wallet;
        player->tableItemsParent = eng::GameObject::Create("Table Items");
        spawner = eng::GameObject::Create("ItemSpawner")->AddComponent<ItemSpawner>();
        // Spawner and player share one parent object, so spawned items land where the player's
        // other table items are.
        spawner->tableItemParent = player->tableItemsParent;
        popup = ItemUnlockPopup::Create(canvas, "Popup");
        player->itemUnlockPopup = popup;
        dialogue = eng::GameObject::Create("DialogueManager")->AddComponent<DialogueManager>();
        progression = eng::GameObject::Create("Progression")->AddComponent<ProgressionManager>();
        levels = eng::GameObject::Create("Levels")->AddComponent<TicketProgressionManager>();
        ProgressBar* bar = ProgressBar::Create(canvas, "Bar", {}, {600, 60});
        progression->progressionBar = bar;
        progression->progressionBarLabel = eng::UIFactory::CreateLabel(canvas, "Bar Label", "", 40);
        upgradeTab = eng::GameObject::Create("Upgrades Tab");
        // Starts inactive, so finding it active later shows that the upgrade catalog was claimed.
        upgradeTab->SetActive(false);
        progression->upgradeShop = upgradeTab;
        ticketSub = events->OnTicketUnlocked.Subscribe(
            [this](const std::string& id) { unlockedTickets.push_back(id); });
        catalogSub = events->OnCatalogUnlocked.Subscribe([this](int n) { unlockedCatalogs.push_back(n); });
        save->layerOne.money = 1;
    }

    // Both shops with rows for the tables as they are now, loaded as after a save load.
    void BuildShops(int pages = 4) {
        // Can be called again for a rebuild: the members are pointed at the new shops, but the
        // previous objects are left for the caller to destroy.
        ticketShop = Shop(pages);
        auto* obj = eng::GameObject::Create("UpgradeShop");
        upgradeShop = obj->AddComponent<UpgradeShop>();
        auto* list = eng::GameObject::Create("Upgrade List", obj);
        eng::RectTransform::Ensure(list);
        upgradeShop->shopPanelParent = list;
        // Wired again on every build; otherwise the level manager would go on using the shop of an
        // earlier build.
        levels->ticketShop = ticketShop;
        // One frame runs between wiring the new objects and loading data into them.
        w.Step();
        ticketShop->LoadData();
        upgradeShop->LoadData();
    }
    void Goals(std::vector<ProgressionGoalData> goals) { registry->progressionGoalData = std::move(goals); }
    void Load() {
        progression->LoadData();
        // Messages written during the load itself are dropped, so a later log check sees only what
        // happened after it.
        w.log().Clear();
    }
    bool Locked(const std::string& id) {
        // The ticket shop is asked first and the upgrade shop only if it has no such row. An id
        // found in neither fails the test and reads as locked, which avoids following a null row.
        ShopPanel* row = ticketShop ? ticketShop->GetPanel(id) : nullptr;
        if (!row && upgradeShop) row = upgradeShop->GetPanel(id);
        EXPECT_NE(row, nullptr) << id;
        return !row || row->IsLocked;
    }
    std::string PopupText() { return popup->label.Get() ? popup->label.Get()->text : ""; }
    std::string BarText() { return progression->progressionBarLabel.Get()->text; }
    float BarValue() { return progression->progressionBar.Get()->Current; }
    // No goal left reads as -1, an amount that none of the tests give to a goal.
    double CurrentGoal() { return progression->CurrentGoal() ? progression->CurrentGoal()->moneyNeeded : -1; }
    std::vector<std::string> ItemIDs() {
        std::vector<std::string> ids;
        for (auto& item : player->TableItems())
            if (TableItem* live = item.Get()) ids.push_back(live->Id());
        return ids;
    }
    // The record goes into the registry first because ActivatePerk is handed the pointer found
    // there. The bought count is stored too, since some perk sums read it from the save. With
    // Quick Learner at value 5, for example, one cashed ticket brings 5 experience instead of 1.
    void Buy(const std::string& perkID, PerkType type, float value, int times = 1) {
        registry->perkData.Set(perkID, PerkData(perkID, type, "", 1, 1, 5, value));
        save->boughtPrestigeUpgrades.Set(perkID, times);
        perks->ActivatePerk(type, times, registry->perkData.Find(perkID));
    }
};

// The empty defaults mean no call before the reward, no condition to meet and no upgrade that
// claims it at load.
inline ProgressionRewardData Reward(const std::string& type, const std::string& id,
                                    const std::string& dialogue = "", const std::string& condition = "",
                                    const std::string& instantClaim = "") {
    return ProgressionRewardData(type, id, dialogue, condition, instantClaim);
}
