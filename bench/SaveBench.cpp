// Saving and loading a full table: Save() with 200 items through the real file (synced write), and the
// load with its repair, as the save manager runs them at every start of the game scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "General/GoogleSheetsImporter.h"
#include "General/StaticData.h"
#include "Save System/FileSystemSaveStorage.h"
#include "Save System/ISaveSceneHooks.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"

namespace {

// Shared by all three benchmarks through FullTable, so their item counts stay equal.
constexpr int ITEM_COUNT = 200;

// A table of 200 tickets with their symbols; the scene's other managers do nothing.
class FullTable : public ISaveSceneHooks {
public:
    std::vector<TableItemSave> table;
    FullTable() {
        // One item in three is a Day Job (67 of the 200, starting with item 0) and the rest are
        // Lucky Seven. Each gets 12 symbols, and the 12 items whose index divides by 17 lie on the
        // mat.
        for (int i = 0; i < ITEM_COUNT; ++i) {
            TableItemSave r(i % 3 ? "Lucky Seven" : "Day Job");
            for (int s = 0; s < 12; ++s) r.cachedSymbols.push_back(s % 2 ? "Cherry_L7" : "Seven_L7");
            // The items run down a diagonal, so no two share a position: item 0 sits at (-2.1,
            // 1.8) and item 199 at about (2.14, -1.60).
            r.posX = -2.1f + 0.0213f * static_cast<float>(i);
            r.posY = 1.8f - 0.0171f * static_cast<float>(i);
            r.onStickyMat = i % 17 == 0;
            table.push_back(std::move(r));
        }
    }
    void ResumeDeath(bool) override {}
    void LoadTicketShop() override {}
    void LoadUpgradeShop() override {}
    void LoadPlayer() override {}
    void LoadProgression() override {}
    void SpawnTableItem(const TableItemSave&) override {}
    void SyncAchievements() override {}
    void CollectTableItemSaves(std::vector<TableItemSave>& out) override {
        // Appends copies, so entries already in `out` stay and this table is just as full for the
        // next call.
        out.insert(out.end(), table.begin(), table.end());
    }
    void ClearTableItems() override {}
};

// The small fixed design tables, loaded as the scene's registry.
struct World {
    // Declared first and therefore destroyed last: the destructor body below still runs with the
    // test world alive.
    eng::TestWorld w;
    std::string assets;
    StaticData* registry = nullptr;
    World() {
        // The process id keeps two runs at the same time out of each other's folder. Benchmarks
        // within one run use the same path in turn, each World removing it at its end.
        assets =
            (std::filesystem::temp_directory_path() / ("scratch-table-bench-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(assets + "/data");
        auto docs =
            GoogleSheetsImporter::ConvertSheets(std::string(ST_SOURCE_DIR) + "/tests/fixtures/sheets");
        // The tables have to be on disk before StaticData is handed the folder below.
        if (docs)
            for (auto& d : *docs) eng::Files::WriteText(assets + "/data/" + d.name, d.text);
        w.EmptyScene();
        registry = eng::GameObject::Create("Static Data")->AddComponent<StaticData>(assets);
    }
    ~World() {
        // Clears the current save here because members are destroyed after this body; the registry
        // a save was built with is still there at this point.
        SaveData::SetCurrent(nullptr);
        std::filesystem::remove_all(assets);
    }
};

// A run well under way: records for as many tickets and upgrades as the shipped tables hold.
void FillRun(SaveData& d) {
    // The values vary by index: Ticket 20 gets level 20 and xp 60, and Upgrade 20 a buy count of
    // 20 % 7 = 6.
    for (int i = 0; i < 60; ++i) {
        TicketProgressionData t("Ticket " + std::to_string(i));
        t.level = i;
        t.xp = 3 * i;
        d.layerOne.ticketProgressionDict.Set(t.id, t);
        UpgradeSaveData u("Upgrade " + std::to_string(i));
        u.buyCount = i % 7;
        d.layerOne.upgradeDataDict.Set(u.id, u);
    }
    for (int i = 0; i < 40; ++i) d.dialoguesPlayed.push_back("dialogue" + std::to_string(i));
}

void BM_SaveWith200Items(benchmark::State& state) {
    World world;
    auto table = std::make_shared<FullTable>();
    SaveManager* manager = eng::GameObject::Create("Save Manager")
                               ->AddComponent<SaveManager>(std::make_shared<FileSystemSaveStorage>(), table);
    // Writes into the current save in place, so one must exist by now; that is why the manager is
    // created first.
    FillRun(*SaveData::Current());
    world.w.Step();
    for (auto _ : state) manager->Save();
    // Read back after the timed loop, so the counter shows the size of the last written file
    // without adding to the measured time.
    state.counters["bytes"] =
        static_cast<double>(eng::Files::ReadText(eng::Files::Join(world.w.DataPath(), "save.json"))->size());
}
BENCHMARK(BM_SaveWith200Items)->Unit(benchmark::kMillisecond);

void BM_LoadAndRepairWith200Items(benchmark::State& state) {
    World world;
    SaveData stored(world.registry);
    FillRun(stored);
    FullTable table;
    stored.layerOne.tableItemSaves = table.table;
    FileSystemSaveStorage storage;
    // Written once, outside the loop: each pass then loads the same stored state.
    storage.Save("save", stored);
    for (auto _ : state) {
        // Each pass hands in a newly built SaveData, so its construction is part of the measured
        // time.
        std::shared_ptr<SaveData> d = storage.LoadCreate("save", std::make_shared<SaveData>(world.registry));
        d->CheckForChanges(world.registry);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_LoadAndRepairWith200Items)->Unit(benchmark::kMillisecond);

// The text alone, without the disk.
void BM_SaveTextWith200Items(benchmark::State& state) {
    World world;
    SaveData d(world.registry);
    FillRun(d);
    // The table belongs to a temporary, so it can be moved in instead of copied.
    d.layerOne.tableItemSaves = FullTable().table;
    for (auto _ : state) benchmark::DoNotOptimize(d.ToJson());
}
BENCHMARK(BM_SaveTextWith200Items)->Unit(benchmark::kMillisecond);

}  // namespace
