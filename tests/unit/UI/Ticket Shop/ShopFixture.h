/*
 * Gives the shop tests a small world in which tables, save and money are written directly. A test
 * first adds its tickets or upgrades, then builds a row, a selector or a shop, and then either
 * steps the world or calls the method under test. The helpers write to the same registry and save
 * that the shop code reads, so data has to be in place before the row or shop that uses it is
 * filled. A later change of money or count reaches a row's label only when the row is priced
 * again.
 */
#pragma once
// A headless world with hand-made ticket and upgrade tables, a save with money, the sound ids of
// the shop, and helpers to build rows and a ticket shop without the scene.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/AudioManager.h"
#include "General/GlobalEvents.h"
#include "General/StaticData.h"
#include "Perks/PerkManager.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "UI/MultiBuyButton.h"
#include "UI/MultiBuyPanel.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

class ShopFixture : public ::testing::Test {
protected:
    // Declared first, so it is built before the other members and destroyed after them. The raw
    // pointers below point to objects that live in this world and own nothing.
    eng::TestWorld w;
    // Shared with SaveData::SetCurrent, so a write through this pointer changes the save the game
    // code sees.
    std::shared_ptr<SaveData> save;
    StaticData* registry = nullptr;
    PerkManager* perks = nullptr;
    PlayerWallet* wallet = nullptr;
    GlobalEvents* events = nullptr;
    eng::GameObject* canvas = nullptr;

    void SetUp() override {
        w.EmptyScene();
        // Inactive: the registry keeps the tables the test writes instead of loading the shipped ones.
        auto* holder = eng::GameObject::Create("StaticData");
        // Must come before AddComponent, so that the registry is never added to an active object.
        holder->SetActive(false);
        registry = holder->AddComponent<StaticData>();
        save = std::make_shared<SaveData>(nullptr);
        save->layerOne.money = 0;
        // Made current before the wallet and the perk manager are added, so a save is already
        // there when they start.
        SaveData::SetCurrent(save);
        wallet = eng::GameObject::Create("Wallet")->AddComponent<PlayerWallet>();
        perks = eng::GameObject::Create("Perks")->AddComponent<PerkManager>();
        events = eng::GameObject::Create("GlobalEvents")->AddComponent<GlobalEvents>();
        auto* audio = eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        audio->audioFolder = "";
        std::vector<eng::ClipPtr> clips;
        // Played() returns these names and the tests compare them, so they must match the ids the
        // shop asks for.
        for (const char* name : {"buy", "error", "levelUp"})
            clips.push_back(std::make_shared<eng::AudioClip>(name, 1, 48000, std::vector<float>(480, 0.1f)));
        audio->LoadClipGroups(clips);
        canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::CanvasScaler>()->referenceResolution = {1920, 1080};
        canvas->AddComponent<eng::Canvas>();
    }
    // The current save is static state that outlives the fixture, so it is cleared here to keep it
    // out of the next test.
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    // Writes the definition to the registry and a fresh progress record to the save under the same
    // id. The xp needed at a level is xpNeeded x xpMult^level, so 4 and 2.0 need 8 at level 1. A
    // catalog of 0 belongs to the base list, and one of -1 is never listed.
    TicketData& AddTicket(const std::string& id, double price, int catalog, int xpNeeded = 10,
                          float xpMult = 1.5f) {
        registry->ticketData.Set(id, TicketData(id, "", price, 0, 0, 0.6f, xpNeeded, xpMult, 1.1f, catalog));
        save->layerOne.ticketProgressionDict.Set(id, TicketProgressionData(id));
        return *registry->ticketData.Find(id);
    }
    // The number already bought goes into the save record, not into the definition. Together they
    // give the price, for example base 10, increase 2 and 4 bought make 160.
    UpgradeData& AddUpgrade(const std::string& id, int count, double price, float increase, int bought = 0,
                            int panelIndex = 0) {
        registry->upgradeData.Set(id,
                                  UpgradeData(id, count, price, increase, MathOperator::Null, 0, panelIndex));
        UpgradeSaveData record;
        record.id = id;
        record.buyCount = bought;
        save->layerOne.upgradeDataDict.Set(id, record);
        return *registry->upgradeData.Find(id);
    }
    // Writes the save directly and bypasses the wallet, so no event is raised. Rows keep their old
    // colour until CalculatePrice or RaiseMoneyUpdated runs.
    void SetMoney(double money) { save->layerOne.money = money; }
    double Money() const { return save->layerOne.money; }
    // What the wallet raises after a change of money.
    void RaiseMoneyUpdated() { wallet->RaiseMoneyUpdated(); }

    // A built row for a ticket or upgrade id already in the tables.
    ShopPanel* Row(const std::string& id) {
        ShopPanel* row = ShopRowBuilder::Build(canvas);
        ShopItemData data;
        data.id = id;
        // Tickets are looked up first, so an id in both tables becomes a ticket row. A ticket
        // leaves priceIncrease and upgradeCount at their defaults, and an unknown id gives a row
        // with nothing but its id.
        if (const TicketData* t = registry->ticketData.Find(id)) {
            data.basePrice = t->price;
            data.panelIndex = t->catalog;
        } else if (const UpgradeData* u = registry->upgradeData.Find(id)) {
            data.basePrice = u->basePrice;
            data.priceIncrease = u->priceIncrease;
            data.upgradeCount = u->upgradeCount;
            data.panelIndex = u->panelIndex;
        }
        row->UpdatePanel(data);
        return row;
    }
    // Reads the label without pricing the row, so a test can tell whether something else has
    // repriced it.
    std::string PriceText(ShopPanel* row) { return row->priceLabel.Get()->text; }

    // A selector with buttons of these counts, the first marked selected whatever its count.
    MultiBuyPanel* Selector(const std::vector<int>& counts) {
        auto* obj = eng::GameObject::Create("MultiBuy");
        auto* panel = obj->AddComponent<MultiBuyPanel>();
        // The strip is a child object, so it can be hidden while the object that carries the
        // MultiBuyPanel stays active.
        auto* strip = eng::GameObject::Create("Strip", obj);
        panel->panel = strip;
        for (size_t i = 0; i < counts.size(); ++i) {
            auto* b = eng::GameObject::Create("x" + std::to_string(counts[i]), strip)
                          ->AddComponent<MultiBuyButton>();
            b->buyCount = counts[i];
            b->SetSelected(i == 0);
            // Kept in the order of the counts, because digit key n picks buttons[n - 1].
            panel->buttons.emplace_back(b);
        }
        return panel;
    }
    // A ticket shop with `pages` act pages under a plain list.
    TicketShop* Shop(int pages) {
        // No rows are built here. They appear on the shop's first frame or when the test calls
        // PopulateShop.
        auto* obj = eng::GameObject::Create("TicketShop");
        auto* shop = obj->AddComponent<TicketShop>();
        auto* list = eng::GameObject::Create("List", obj);
        eng::RectTransform::Ensure(list);
        shop->shopPanelParent = list;
        // Pages are numbered from 1, so "Catalog 1" is catalogs[0]. With 0 pages the vector stays
        // empty.
        for (int i = 1; i <= pages; ++i) {
            auto* page = eng::GameObject::Create("Catalog " + std::to_string(i), list);
            eng::RectTransform::Ensure(page);
            shop->catalogs.emplace_back(page);
        }
        return shop;
    }
    std::vector<std::string> Played() { return eng::Audio::Get().Recorder().ClipNames(); }
    void ClearPlayed() { eng::Audio::Get().Recorder().Clear(); }
};
