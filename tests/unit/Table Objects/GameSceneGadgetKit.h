#pragma once
// The booted "Game" scene for the gadget tests that pay for what they buy: buy a gadget through its
// shop row with exactly its price added, put items on the table, click at world points.
#include <gtest/gtest.h>

#include <string>

#include "General/ItemSpawner.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "unit/Scenes/GameSceneFixture.h"

class GameSceneGadgetKit : public GameSceneFixture {
protected:
    void Buy(const std::string& upgrade) {
        ShopPanel* row = UpgradeShop::Current()->GetPanel(upgrade);
        ASSERT_NE(row, nullptr) << upgrade;
        row->SetLocked(false);
        const double money = Money();
        PlayerWallet::Current()->SetMoney(money + row->CurrentPrice());
        row->TryBuy(-1);
        w.Step(2);
    }
    void ClickWorld(eng::Vec2 world) { ClickAt(Screen(world)); }
    TableItem* Put(const std::string& id, eng::Vec2 at) {
        ItemSpawner* spawner = ItemSpawner::Current();
        TableItem* item = spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), false);
        if (item) item->transform().SetPosition(eng::Vec3{at, 0});
        return item;
    }
    double Money() { return PlayerWallet::Current()->Money(); }
    PrestigeLayerOneData& Run() { return SaveData::Current()->layerOne; }
};
