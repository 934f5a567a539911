#pragma once
// A headless table: the shipped design tables, a camera, the player with wallet, coin and scratcher,
// the spawner, the event hub, the dialogue queue with its phone, with a plain three-window card
// registered as the template of every ticket id the tests use.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/GlobalEvents.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/Phone/Phone.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"

inline void RegisterPlainTicketTemplates(eng::SceneManager& scenes, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        scenes.RegisterTemplate("Tickets/Prefabs/" + id, [id](eng::GameObject* parent) {
            auto* obj = eng::GameObject::Create(id, parent);
            for (int i = 0; i < 3; ++i) {
                auto* slot = eng::GameObject::Create("Slot" + std::to_string(i), obj);
                slot->transform().localPosition = {static_cast<float>(i) * 0.5f - 0.5f, 0, 0};
                slot->AddComponent<SymbolSlot>();
            }
            auto* ticket = obj->AddComponent<Ticket>();
            ticket->boundsRect = {-1, -1, 2, 2};
            return obj;
        });
    }
}

// Builds the table's objects into the active scene (also the body of the round-trip test's scene).
struct TableObjects {
    eng::Camera* camera = nullptr;
    Player* player = nullptr;
    PlayerWallet* wallet = nullptr;
    PlayerScratching* scratching = nullptr;
    ItemSpawner* spawner = nullptr;
    DialogueManager* dialogue = nullptr;
    Phone* phone = nullptr;
    ScratchBot* bot = nullptr;
    ProgressionManager* progression = nullptr;

    void Build() {
        if (!GlobalEvents::Current()) eng::GameObject::Create("GlobalEvents")->AddComponent<GlobalEvents>();
        auto* cam = eng::GameObject::Create("Main Camera");
        camera = cam->AddComponent<eng::Camera>();
        camera->orthographicSize = 2.25f;
        auto* p = eng::GameObject::Create("Player");
        player = p->AddComponent<Player>();
        wallet = p->AddComponent<PlayerWallet>();
        auto* tool = p->AddComponent<PlayerScratchTool>();
        scratching = p->AddComponent<PlayerScratching>();
        scratching->scratchTool = tool;
        player->scratching = scratching;
        player->wallet = wallet;
        player->tableItemsParent = eng::GameObject::Create("Table Items");
        player->overlayTableItemsParent = eng::GameObject::Create("Held Item");
        spawner = eng::GameObject::Create("ItemSpawner")->AddComponent<ItemSpawner>();
        spawner->tableItemParent = player->tableItemsParent;
        dialogue = eng::GameObject::Create("DialogueManager")->AddComponent<DialogueManager>();
        // The phone on the right rim, so calls ring and are picked up as on the real table.
        auto* phoneObj = eng::GameObject::Create("Phone");
        phoneObj->transform().SetPosition(eng::Vec3{2.95f, -0.72f, 0});
        phoneObj->SetActive(false);
        auto* handset = eng::GameObject::Create("Handset", phoneObj);
        phone = phoneObj->AddComponent<Phone>();
        phone->phone = handset;
        phoneObj->SetActive(true);
        dialogue->phone = phone;
        // Hidden, as on the real table before its upgrade: it keeps finished tickets but takes none.
        eng::GameObject* botObj = eng::GameObject::Create("ScratchBot");
        botObj->SetActive(false);
        bot = botObj->AddComponent<ScratchBot>();
        progression = eng::GameObject::Create("Progression")->AddComponent<ProgressionManager>();
    }
};

class TableFixture : public ::testing::Test, protected TableObjects {
protected:
    eng::TestWorld w;
    StaticData* registry = nullptr;
    std::shared_ptr<SaveData> save;

    void SetUp() override {
        RegisterPlainTicketTemplates(w.scenes(), {"Pocket Change", "Clover Patch", "Loan", "Day Job"});
        w.EmptyScene();
        registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
        save = std::make_shared<SaveData>(registry);
        save->layerOne.money = 10;
        SaveData::SetCurrent(save);
        Build();
        w.Step(2);
        w.log().Clear();
    }
    void TearDown() override {
        SaveData::SetCurrent(nullptr);
        eng::Random::ClearForcedValues();
    }

    eng::Vec2 Screen(eng::Vec2 world) const { return camera->WorldToScreenPoint(world); }

    // An item put down at a table position (no slide).
    TableItem* Put(const std::string& id, eng::Vec2 at) {
        TableItem* item = spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), false);
        if (item) item->transform().SetPosition(eng::Vec3{at, 0});
        return item;
    }
    void Click(eng::Vec2 world) {
        w.PointerMove(Screen(world));
        w.Step();
        w.PointerDown(Screen(world));
        w.Step();
        w.PointerUp(Screen(world));
        w.Step();
    }
    Ticket* Open() { return scratching->CurrentTicket.Get(); }
};
