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
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"

class GadgetScene : public ::testing::Test {
protected:
    eng::TestWorld w;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
        PlayerWallet::Current()->SetMoney(1e12);
    }
    void TearDown() override {
        SaveData::SetCurrent(nullptr);
        eng::Random::ClearForcedValues();
    }

    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil(
            [] {
                SaveManager* saves = SaveManager::Current();
                return saves && !saves->IsRebuilding();
            },
            5));
        w.Step();
    }
    // Saves, loads the scene again and lets the restored items settle.
    void Reload() {
        SaveManager::Current()->Save();
        Load();
        w.Step();
    }
    // Buys `count` units of an upgrade from its row, as the player does.
    void Buy(const std::string& id, int count = 1) {
        ShopPanel* row = UpgradeShop::Current()->GetPanel(id);
        ASSERT_NE(row, nullptr) << id;
        row->SetLocked(false);
        row->TryBuy(count);
        w.Step(2);
    }
    eng::Vec2 Screen(eng::Vec2 world) { return eng::Camera::Main()->WorldToScreenPoint(world); }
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
    static void ClearPlayed() { eng::Audio::Get().Recorder().Clear(); }
    // How often a sound id played (its clips are named id plus a variant number).
    static int TimesPlayed(const std::string& id) {
        int n = 0;
        for (const std::string& name : eng::Audio::Get().Recorder().ClipNames())
            if (name.rfind(id, 0) == 0 &&
                name.find_first_not_of("0123456789", id.size()) == std::string::npos)
                ++n;
        return n;
    }
};

template <class T>
bool Gone(const eng::Weak<T>& weak) {
    return !weak.Get() || weak.Get()->IsMarkedForDestroy();
}
