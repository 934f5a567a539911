#pragma once
// The booted "Game" scene for the gadget tests: load and reload it, buy a gadget through its shop
// row, put items on the table, press the pointer at world points and read what was heard.
#include <gtest/gtest.h>

#include <string>

#include "General/ItemSpawner.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class GameSceneGadgetKit : public ::testing::Test {
protected:
    eng::TestWorld w;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
    }
    void TearDown() override { SaveData::SetCurrent(nullptr); }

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
    // Saves, loads the scene again and lets the replay of the upgrades run.
    void Reload() {
        SaveManager::Current()->Save();
        Load();
        w.Step();
    }
    void Buy(const std::string& upgrade) {
        ShopPanel* row = UpgradeShop::Current()->GetPanel(upgrade);
        ASSERT_NE(row, nullptr) << upgrade;
        row->SetLocked(false);
        const double money = Money();
        PlayerWallet::Current()->SetMoney(money + row->CurrentPrice());
        row->TryBuy(-1);
        w.Step(2);
    }
    eng::Vec2 Screen(eng::Vec2 world) { return eng::Camera::Main()->WorldToScreenPoint(world); }
    void ClickScreen(eng::Vec2 at) {
        w.PointerMove(at);
        w.Step();
        w.PointerDown(at);
        w.Step();
        w.PointerUp(at);
        w.Step();
    }
    void ClickWorld(eng::Vec2 world) { ClickScreen(Screen(world)); }
    // The screen point of a UI element's centre (screen or world canvas).
    eng::Vec2 ScreenOf(eng::GameObject* ui) {
        eng::RectTransform* rect = eng::RectTransform::Of(ui);
        const eng::Rect r = rect->WorldRect();
        const eng::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        return rect->GetCanvas()->CanvasToScreen(centre);
    }
    TableItem* Put(const std::string& id, eng::Vec2 at) {
        ItemSpawner* spawner = ItemSpawner::Current();
        TableItem* item = spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), false);
        if (item) item->transform().SetPosition(eng::Vec3{at, 0});
        return item;
    }
    bool Heard(const std::string& id) {
        for (const std::string& name : eng::Audio::Get().Recorder().ClipNames())
            if (name.rfind(id, 0) == 0 &&
                name.find_first_not_of("0123456789", id.size()) == std::string::npos)
                return true;
        return false;
    }
    void ClearHeard() { eng::Audio::Get().Recorder().Clear(); }
    double Money() { return PlayerWallet::Current()->Money(); }
    PrestigeLayerOneData& Run() { return SaveData::Current()->layerOne; }
};
