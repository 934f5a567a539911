#pragma once
// A headless world with the fixture design tables loaded as the scene's registry, and helpers for the
// real save files of its own data folder.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/StaticData.h"
#include "Save System/ISaveSceneHooks.h"
#include "Save System/SaveData.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "unit/General/DesignFixture.h"

// Records what the save manager asks of the scene; the table is a plain list of records.
class RecordingHooks : public ISaveSceneHooks {
public:
    std::vector<std::string> calls;
    std::vector<TableItemSave> table;
    std::vector<uint64_t> spawnFrames;

    void ResumeDeath(bool byFinalChance) override {
        calls.push_back(byFinalChance ? "ResumeDeath(final chance)" : "ResumeDeath");
    }
    void LoadTicketShop() override { calls.push_back("TicketShop.LoadData"); }
    void LoadUpgradeShop() override { calls.push_back("UpgradeShop.LoadData"); }
    void LoadPlayer() override { calls.push_back("Player.LoadData"); }
    void LoadProgression() override { calls.push_back("ProgressionManager.LoadData"); }
    void SpawnTableItem(const TableItemSave& record) override {
        calls.push_back("Spawn " + record.id);
        table.push_back(record);
        spawnFrames.push_back(eng::Time::frameCount());
    }
    void SyncAchievements() override { calls.push_back("SyncAchievements"); }
    void CollectTableItemSaves(std::vector<TableItemSave>& out) override {
        out.insert(out.end(), table.begin(), table.end());
    }
    void ClearTableItems() override { table.clear(); }
};

class SaveFixture : public ::testing::Test {
protected:
    SaveFixture() : assets(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        eng::Prefs::Reload();
        SaveData::SetCurrent(nullptr);
        w.EmptyScene();
        registry = eng::GameObject::Create("Static Data")->AddComponent<StaticData>(assets.root);
        w.log().Clear();
    }
    ~SaveFixture() override {
        SaveData::SetCurrent(nullptr);
        eng::Prefs::Reload();
    }

    std::string SavePath() const { return eng::Files::Join(w.DataPath(), "save.json"); }
    std::string ReadSave() const { return eng::Files::ReadText(SavePath()).value_or("<missing>"); }
    void WriteSave(const std::string& text) const { ASSERT_TRUE(eng::Files::WriteText(SavePath(), text)); }
    // The names in the data folder, sorted.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(w.DataPath()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A stored document with something in it, as text.
    std::string StoredDocument(int act, double money) const {
        SaveData d(registry);
        d.currentAct = act;
        d.layerOne.money = money;
        return d.ToJson();
    }

    eng::TestWorld w;
    FixtureAssets assets;
    StaticData* registry = nullptr;
};
