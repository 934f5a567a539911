#pragma once
// The booted "Game" scene with money to spend, for the table gadgets: buy a gadget's upgrade from the
// real shop row, put items on the table, click and drag with the pointer, and hear what played.
#include <gtest/gtest.h>

#include <string>

#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "unit/Scenes/GameSceneFixture.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"

class GadgetScene : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        PlayerWallet::Current()->SetMoney(1e12);
    }

    // Buys `count` units of an upgrade from its row, as the player does.
    void Buy(const std::string& id, int count = 1) {
        ShopPanel* row = UpgradeShop::Current()->GetPanel(id);
        ASSERT_NE(row, nullptr) << id;
        row->SetLocked(false);
        row->TryBuy(count);
        w.Step(2);
    }
    TableItem* Put(const std::string& id, eng::Vec2 at) {
        ItemSpawner* spawner = ItemSpawner::Current();
        TableItem* item = spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), false);
        if (item) item->transform().SetPosition(eng::Vec3{at, 0});
        w.Step();
        return item;
    }
    void Press(eng::Vec2 world) {
        w.PointerMove(Screen(world));
        w.Step();
        w.PointerDown(Screen(world));
        w.Step();
    }
    void Release(eng::Vec2 world) {
        w.PointerUp(Screen(world));
        w.Step();
    }
    void Click(eng::Vec2 world) {
        Press(world);
        Release(world);
    }
    void Drop(TableItem* item, eng::Vec2 to) {
        const eng::Vec3 p = item->transform().position();
        Press({p.x, p.y});
        // A drag in a few moves, as a hand makes it.
        for (int i = 1; i <= 4; ++i) {
            const float t = static_cast<float>(i) / 4;
            w.PointerMove(Screen({p.x + (to.x - p.x) * t, p.y + (to.y - p.y) * t}));
            w.Step();
        }
        Release(to);
    }
    Ticket* OpenTicket() { return PlayerScratching::Current()->CurrentTicket.Get(); }
};

template <class T>
bool Gone(const eng::Weak<T>& weak) {
    return !weak.Get() || weak.Get()->IsMarkedForDestroy();
}
