#include "Save System/SaveManager.h"

#include <chrono>
#include <exception>
#include <limits>

#include "General/Helper.h"
#include "General/StaticData.h"
#include "Save System/AndroidSaveStorage.h"
#include "Save System/SaveData.h"
#include "Save System/SaveSceneHooks.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace {
int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(eng::Clock::Now().time_since_epoch()).count();
}

// played + (now - since), saturating: a stored time near the 64-bit limits must not wrap around.
int64_t AddPlayedTime(int64_t played, int64_t now, int64_t since) {
    if (now <= since) return played;
    if (since < 0 && now > std::numeric_limits<int64_t>::max() + since)
        return std::numeric_limits<int64_t>::max();
    const int64_t elapsed = now - since;
    if (played > std::numeric_limits<int64_t>::max() - elapsed) return std::numeric_limits<int64_t>::max();
    return played + elapsed;
}
}  // namespace

SaveManager::SaveManager() : SaveManager(nullptr, nullptr) {}

SaveManager::SaveManager(std::shared_ptr<ISaveStorage> storage, std::shared_ptr<ISaveSceneHooks> _hooks)
    : saveStorage(storage ? std::move(storage) : std::make_shared<AndroidSaveStorage>()),
      hooks(_hooks ? std::move(_hooks) : std::make_shared<SaveSceneHooks>()) {}

void SaveManager::Awake() {
    std::shared_ptr<SaveData> document;
    try {
        document = saveStorage->LoadCreate(saveName, std::make_shared<SaveData>());
    } catch (const std::exception& e) {
        // Nothing is written here: whatever is stored stays as it is for the next start.
        eng::Log::Error(std::string("Loading the save failed: ") + e.what());
    }
    if (!document) {
        eng::Log::Error("The save storage gave no document; starting from a fresh one");
        document = std::make_shared<SaveData>();
    }
    SaveData::SetCurrent(document);
    // The time between the last save and this load is not play time.
    document->timestamp = NowMilliseconds();
    document->CheckForChanges(StaticData::Current());

    // Until the rebuild has put them back, the saved items are still part of the run: a save in the
    // meantime must write them too.
    pendingTableItems.clear();
    for (const TableItemSave& record : document->layerOne.tableItemSaves)
        if (!record.ComeInFromTop()) pendingTableItems.push_back(record);
    for (const TableItemSave& record : document->layerOne.tableItemSaves)
        if (record.ComeInFromTop()) pendingTableItems.push_back(record);
    rebuild = StartRoutine(RebuildRoutine());

    hooks->SyncAchievements();
    subscriptions += saveStorage->ConflictingSaveDetected().Subscribe([this] {
        HoldSaves("the cloud copy replaced the save file");
        ConflictingSaveDetected.Invoke();
    });

    try {
        cloudSync = saveStorage->SyncFromCloud(saveName);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Syncing the save failed: ") + e.what());
        return;
    }
    StartRoutine(CloudSyncRoutine());
}

eng::Routine SaveManager::RebuildRoutine() {
    // Every object of the scene has been created and has run its first frame by then.
    co_await eng::NextFrame{};
    SaveData* document = SaveData::Current();
    if (!document) co_return;
    if (document->isPrestiging) {
        // The death resumes and the run layer is replaced; the table is not rebuilt.
        hooks->ResumeDeath(document->deathByFinalChance);
        co_return;
    }
    hooks->LoadTicketShop();
    hooks->LoadUpgradeShop();
    hooks->LoadPlayer();
    hooks->LoadProgression();

    // Items that lay on the sticky mat or were finished by the bot are put back at once.
    while (!pendingTableItems.empty() && !pendingTableItems.front().ComeInFromTop()) {
        TableItemSave record = std::move(pendingTableItems.front());
        pendingTableItems.pop_front();
        hooks->SpawnTableItem(record);
    }
    // The others fall in one per frame.
    while (!pendingTableItems.empty()) {
        TableItemSave record = std::move(pendingTableItems.front());
        pendingTableItems.pop_front();
        hooks->SpawnTableItem(record);
        co_await eng::NextFrame{};
    }
}

eng::Routine SaveManager::CloudSyncRoutine() {
    // Picked up in the frame poll, even when the storage had finished before answering.
    co_await eng::NextFrame{};
    while (cloudSync && !cloudSync->IsReady()) {
        co_await eng::NextFrame{};
    }
    bool ok = !cloudSync || cloudSync->Get();
    cloudSync.reset();
    if (!ok) {
        eng::Log::Error("Syncing the save ended with an error; going on with the local save");
        co_return;
    }
    eng::Log::Info("Done syncing save");
}

void SaveManager::HoldSaves(const char* why) {
    savesHeld = true;
    heldSaveLogged = false;
    eng::Log::Info(std::string("Saves held until the game reloads: ") + why);
}

bool SaveManager::Save() {
    SaveData* document = SaveData::Current();
    if (!document) return false;
    if (savesHeld) {
        // The file holds a newer document than the one in memory; writing would undo it.
        if (!heldSaveLogged)
            eng::Log::Warning("Save skipped: the save file was replaced; reload the game to go on");
        heldSaveLogged = true;
        return false;
    }
    try {
        std::vector<TableItemSave>& records = document->layerOne.tableItemSaves;
        records.clear();
        hooks->CollectTableItemSaves(records);
        records.insert(records.end(), pendingTableItems.begin(), pendingTableItems.end());

        // A clock set back must not take play time away; the count goes on from the new time.
        int64_t now = NowMilliseconds();
        document->playedTime = AddPlayedTime(document->playedTime, now, document->timestamp);
        document->timestamp = now;
        return saveStorage->Save(saveName, *document);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Save failed: ") + e.what());
    }
    return false;
}

void SaveManager::ClearSave() {
    hooks->ClearTableItems();
    pendingTableItems.clear();
    savesHeld = false;
    auto fresh = std::make_shared<SaveData>(StaticData::Current());
    SaveData::SetCurrent(fresh);
    try {
        saveStorage->ReplaceSave(saveName, *fresh);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Save failed: ") + e.what());
    }
}

void SaveManager::ResetLayerOne() {
    SaveData* document = SaveData::Current();
    if (!document) return;
    hooks->ClearTableItems();
    pendingTableItems.clear();
    document->layerOne = PrestigeLayerOneData();
    Save();
}

std::optional<std::string> SaveManager::Export() {
    return saveStorage->GetSaveAsJson(saveName);
}

bool SaveManager::Import(SaveData& saveData) {
    saveData.saveVersion = SaveData::CURRENT_SAVE_VERSION;
    saveData.gameVersion = Helper::GetVersion();
    saveData.timestamp = NowMilliseconds();
    if (!saveStorage->ReplaceSave(saveName, saveData)) return false;
    HoldSaves("a save was imported");
    return true;
}
