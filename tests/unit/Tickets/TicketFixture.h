#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/BrushLibrary.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

// A headless world with a save, a player with its coin and scratcher, and helpers to build ticket
// types and cards by hand.
class TicketFixture : public ::testing::Test {
protected:
    eng::TestWorld w;
    std::shared_ptr<SaveData> save;
    std::deque<SymbolData> symbolStore;
    std::deque<TicketData> ticketStore;
    PlayerScratching* scratching = nullptr;
    PlayerScratchTool* tool = nullptr;
    PerkManager* perks = nullptr;
    Player* player = nullptr;

    void SetUp() override {
        w.EmptyScene();
        save = std::make_shared<SaveData>(nullptr);
        SaveData::SetCurrent(save);
        auto* playerObj = eng::GameObject::Create("Player");
        player = playerObj->AddComponent<Player>();
        // The card tests place the pointer on the table themselves; the controller's own step stays off.
        player->SetEnabled(false);
        tool = playerObj->AddComponent<PlayerScratchTool>();
        scratching = playerObj->AddComponent<PlayerScratching>();
        scratching->scratchTool = tool;
        perks = eng::GameObject::Create("Perks")->AddComponent<PerkManager>();
    }
    void TearDown() override {
        SaveData::SetCurrent(nullptr);
        eng::Random::ClearForcedValues();
    }

    const SymbolData* Symbol(const std::string& ticketID, const std::string& id, double value,
                             int countNeeded, int maxCount, std::vector<float> chances, SymbolType type) {
        symbolStore.emplace_back(ticketID, id, value, countNeeded, maxCount, std::move(chances), type);
        return &symbolStore.back();
    }
    TicketData* Type(const std::string& id, int hardness = 0, int baseLuck = 0, float scratchRatio = 0.6f,
                     float valueMultIncrease = 1.0f) {
        ticketStore.emplace_back(id, id + " card", 10, hardness, baseLuck, scratchRatio, 10, 1.5f,
                                 valueMultIncrease, 1);
        save->layerOne.ticketProgressionDict.Set(id, TicketProgressionData(id));
        return &ticketStore.back();
    }
    void SetLevel(const std::string& id, int level) {
        save->layerOne.ticketProgressionDict[id].level = level;
    }

    // A card with one slot per type given, laid out in a row one unit apart (100 x 100 px coatings).
    Ticket* Card(const std::vector<SymbolSlotType>& slotTypes, float spacing = 1.2f) {
        auto* obj = eng::GameObject::Create("Ticket");
        for (size_t i = 0; i < slotTypes.size(); ++i) {
            auto* s = eng::GameObject::Create("Slot" + std::to_string(i), obj);
            s->transform().localPosition = {static_cast<float>(i) * spacing, 0, 0};
            s->AddComponent<SymbolSlot>()->slotType = slotTypes[i];
        }
        return obj->AddComponent<Ticket>();
    }
    Ticket* Card(int slots) {
        return Card(std::vector<SymbolSlotType>(static_cast<size_t>(slots), SymbolSlotType::Default));
    }
};

// A flat stamp of one alpha everywhere.
inline BrushImage FlatBrush(int w, int h, uint8_t a) {
    BrushImage b;
    b.width = w;
    b.height = h;
    b.alpha.assign(static_cast<size_t>(w) * h, a);
    return b;
}
