// One frame of the table: 200 items lying about, one card open and being scratched by the pointer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "General/GlobalEvents.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {

// Builds the whole scene in its constructor, up to a pressed pointer, so the timed loop has only
// to move the pointer and step. The camera and player are plain pointers to components of that
// scene and are usable only while `w` lives.
struct Table {
    eng::TestWorld w;
    eng::Camera* camera = nullptr;
    Player* player = nullptr;
    std::shared_ptr<SaveData> save;

    Table() {
        // Registered under the prefab path before anything is spawned or opened, so the card can
        // be built from code without an asset file.
        w.scenes().RegisterTemplate("Tickets/Prefabs/Pocket Change", [](eng::GameObject* parent) {
            auto* obj = eng::GameObject::Create("Pocket Change", parent);
            for (int i = 0; i < 6; ++i) {
                auto* slot = eng::GameObject::Create("Slot", obj);
                // Integer arithmetic lays the slots out 3 across and 2 high: slot 0 is at (-0.55,
                // -0.3), and slot 4 is column 1, row 1, at (0, 0.25).
                slot->transform().localPosition = {(i % 3) * 0.55f - 0.55f, (i / 3) * 0.55f - 0.3f, 0};
                slot->AddComponent<SymbolSlot>();
            }
            obj->AddComponent<Ticket>()->boundsRect = {-1, -1, 2, 2};
            return obj;
        });
        w.EmptyScene();
        auto* registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
        save = std::make_shared<SaveData>(registry);
        save->layerOne.money = 100;
        // Made current before the game's components are added, so they find a save from their
        // first moment.
        SaveData::SetCurrent(save);
        eng::GameObject::Create("GlobalEvents")->AddComponent<GlobalEvents>();
        camera = eng::GameObject::Create("Main Camera")->AddComponent<eng::Camera>();
        camera->orthographicSize = 2.25f;
        auto* p = eng::GameObject::Create("Player");
        player = p->AddComponent<Player>();
        auto* wallet = p->AddComponent<PlayerWallet>();
        auto* tool = p->AddComponent<PlayerScratchTool>();
        auto* scratching = p->AddComponent<PlayerScratching>();
        // The references between the components are wired by hand, before the first frame is
        // stepped.
        scratching->scratchTool = tool;
        player->scratching = scratching;
        player->wallet = wallet;
        player->tableItemsParent = eng::GameObject::Create("Table Items");
        player->overlayTableItemsParent = eng::GameObject::Create("Held");
        auto* spawner = eng::GameObject::Create("ItemSpawner")->AddComponent<ItemSpawner>();
        w.Step(2);
        // Looked up once and shared by all 200 items.
        auto sprite = spawner->GetTableItemSprite("Pocket Change");
        for (int i = 0; i < 200; ++i) {
            TableItem* item = spawner->SpawnTableItem("Pocket Change", sprite, false);
            // A grid of 20 columns and 10 rows: item 45 is column 5, row 2, at (-0.75, -0.94), and
            // item 199 ends at (2.75, 1.37).
            item->transform().SetPosition(eng::Vec2{-2.0f + (i % 20) * 0.25f, -1.6f + (i / 20) * 0.33f});
        }
        player->OpenTicket(player->TableItems().front().Get(), false);
        w.Step();
        // The pointer goes down at the world origin, a frame after the card was opened, and is not
        // released again, so each later move is a drag.
        w.PointerDown(camera->WorldToScreenPoint({0, 0}));
        w.Step();
    }
};

void BM_TableFrame200ItemsScratching(benchmark::State& state) {
    Table table;
    int frame = 0;
    for (auto _ : state) {
        // The two axes turn at different rates, so the path crosses itself and closes only at t =
        // 20 pi, after about 299 frames.
        const float t = frame++ * 0.21f;
        // A slow circle over the card: the coating runs out after a while, the work per frame does not.
        table.w.PointerMove(
            table.camera->WorldToScreenPoint({0.6f * std::sin(t), 0.45f * std::cos(t * 0.7f)}));
        table.w.Step();
        // `frame` has already been raised, so the coating comes back after frames 600, 1200 and so
        // on, not on the first. The reset counts towards the measured time.
        if (frame % 600 == 0)
            for (SymbolSlot* s : table.player->Scratching()->CurrentTicket.Get()->Symbols())
                s->ResetSurface();
    }
    state.counters["items"] = static_cast<double>(table.player->TableItemCount());
    // A sum over the slots, not an average, and only of what was cleared since the last reset. It
    // stays 0 when no ticket is open at the end.
    float cleared = 0;
    if (Ticket* open = table.player->Scratching()->CurrentTicket.Get())
        for (SymbolSlot* s : open->Symbols()) cleared += s->Mask().Share();
    state.counters["cleared"] = cleared;
}
// The function runs afresh for each repetition with a new Table, and only the statistics over the
// five runs are printed.
BENCHMARK(BM_TableFrame200ItemsScratching)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
