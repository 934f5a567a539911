#pragma once
// The achievement tracker with its popups beside a headless table (the shipped design tables), a
// fresh save document and a recording games service the player is signed in to, with every
// identifier of the back end registered and not completed.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Achievements/AchievementBuilder.h"
#include "Achievements/AchievementManager.h"
#include "Achievements/AndroidAchievementManager.h"
#include "General/Platforms/GooglePlayManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "engine/services/Services.h"
#include "unit/Player/TableFixture.h"

class AchievementFixture : public ::testing::Test, public TableObjects {
public:
    eng::TestWorld w;
    std::shared_ptr<eng::FakeGamesService> games = std::make_shared<eng::FakeGamesService>();
    StaticData* registry = nullptr;
    std::shared_ptr<SaveData> save;
    AchievementManager* tracker = nullptr;

    void SetUp() override {
        eng::Services::SetGamesService(games);
        GooglePlayManager::SetCurrent(nullptr);
        GooglePlayManager::Current().IsInitialized = true;
        AndroidAchievementManager table;
        for (const auto& entry : table.achievementStringToId)
            games->achievements.push_back({entry.second, false});
        w.EmptyScene();
        registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
        save = std::make_shared<SaveData>(registry);
        save->layerOne.money = 10;
        SaveData::SetCurrent(save);
        Build();
        tracker = BuildAchievementManager();
        w.Step(2);
        w.log().Clear();
    }
    void TearDown() override {
        SaveData::SetCurrent(nullptr);
        GooglePlayManager::SetCurrent(nullptr);
    }

    const std::vector<std::string>& Gotten() const { return save->achievementsGotten; }
    static std::string IdOf(const std::string& key) {
        AndroidAchievementManager table;
        const std::string* id = table.FindId(key);
        return id ? *id : "";
    }
    // The keys reported to the service so far, as keys.
    std::vector<std::string> Reported() const {
        std::vector<std::string> keys;
        AndroidAchievementManager table;
        for (const auto& [id, progress] : games->reports)
            for (const auto& [k, i] : table.achievementStringToId)
                if (i == id) keys.push_back(k);
        return keys;
    }
    // A card of type `id` with one window per symbol, holding those symbols, none revealed yet.
    Ticket* Card(const std::string& id, const std::vector<std::string>& symbols) {
        auto* obj = eng::GameObject::Create(id);
        for (size_t i = 0; i < symbols.size(); ++i)
            eng::GameObject::Create("Slot" + std::to_string(i), obj)->AddComponent<SymbolSlot>();
        auto* ticket = obj->AddComponent<Ticket>();
        ticket->UpdateData(registry->GetTicketData(id));
        std::vector<const SymbolData*> data;
        for (const auto& s : symbols) data.push_back(registry->GetSingleSymbol(s));
        ticket->GenerateCustom(data);
        return ticket;
    }
    void RevealAll(Ticket* ticket) {
        for (auto& slot : ticket->symbolSlots)
            if (SymbolSlot* s = slot.Get()) s->Reveal();
    }
    TableItem* Put(const std::string& id) { return spawner->SpawnTableItem(id, nullptr, false); }
};
