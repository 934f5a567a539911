/*
 * Runs a real SaveManager in a headless world, with real files in the world's data folder and a
 * recording object in place of the scene. A test usually writes a stored document, starts the
 * manager, steps frames so that its deferred work runs, then compares the recorded calls, the
 * table list and the file read back. Starting the manager already loads the save, so a prepared
 * document has to be on disk before that. Storage and hooks are shared with the running manager,
 * which lets a test change either of them midway.
 */
#include "Save System/SaveManager.h"

#include <chrono>

#include <gtest/gtest.h>

#include "General/Helper.h"
#include "engine/core/Clock.h"

#include "Save System/FileSystemSaveStorage.h"
#include "unit/Save System/SaveFixture.h"

using namespace eng;

namespace {

// The local file storage that counts its writes and can stand in for a cloud layer.
class TestStorage : public FileSystemSaveStorage {
public:
    int saves = 0;
    // Handed to the manager when it asks for a sync; an empty optional means there is nothing to
    // wait for. The tests set it before starting the manager.
    std::optional<PendingOperation> sync;
    bool Save(const std::string& name, const SaveData& data) override {
        ++saves;
        return FileSystemSaveStorage::Save(name, data);
    }
    std::optional<PendingOperation> SyncFromCloud(const std::string&) override { return sync; }
};

class SaveManagerTest : public SaveFixture {
protected:
    // The load runs inside AddComponent, so the current document is there as soon as this returns.
    // Each call makes a new object; a test that starts twice destroys the earlier manager first.
    SaveManager* StartManager() {
        manager = GameObject::Create("Save Manager")->AddComponent<SaveManager>(storage, hooks);
        return manager;
    }
    // What the stored file holds now.
    std::shared_ptr<SaveData> Stored() {
        // A separate reader is used so that the result comes from the file and not from the
        // manager's memory. After a failed read the pointer may be null, which is why StoredIds
        // checks it.
        std::shared_ptr<SaveData> d;
        FileSystemSaveStorage reader;
        EXPECT_TRUE(reader.TryLoad("save", d));
        return d;
    }
    std::vector<std::string> StoredIds() {
        std::vector<std::string> ids;
        if (auto d = Stored())
            for (const auto& r : d->layerOne.tableItemSaves) ids.push_back(r.id);
        return ids;
    }
    // Fills position and symbols besides the flags, so that comparing whole documents covers more
    // than the ids.
    static TableItemSave Item(const std::string& id, bool sticky = false, bool autoScratched = false) {
        TableItemSave r(id);
        r.onStickyMat = sticky;
        r.autoScratched = autoScratched;
        r.posX = 0.5f;
        r.cachedSymbols = {"Clean", "Broken"};
        return r;
    }

    // Both objects outlive a destroyed manager, so a second start within one test meets the same
    // storage and the same table.
    std::shared_ptr<TestStorage> storage = std::make_shared<TestStorage>();
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();
    SaveManager* manager = nullptr;
};

TEST_F(SaveManagerTest, FirstStartWritesAFreshDocumentAndTheShopsLoadOneFrameLater) {
    StartManager();
    ASSERT_NE(SaveData::Current(), nullptr);
    EXPECT_EQ(SaveData::Current()->GetMoney(), 1);
    EXPECT_EQ(SaveData::Current()->currentAct, 1);
    EXPECT_TRUE(SaveData::Current()->layerOne.ticketProgressionDict.Contains("Lucky Seven"));
    auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->currentAct, 1);
    EXPECT_TRUE(stored->layerOne.tableItemSaves.empty());

    // Only the achievement sync runs inside the load.
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"SyncAchievements"});
    // The first frame makes the remaining calls in a fixed order: the two shops, the player, then
    // progression. With no items to put back, the rebuild is over in the same frame.
    w.Step();
    EXPECT_EQ(hooks->calls,
              (std::vector<std::string>{"SyncAchievements", "TicketShop.LoadData", "UpgradeShop.LoadData",
                                        "Player.LoadData", "ProgressionManager.LoadData"}));
    EXPECT_TRUE(hooks->table.empty());
    EXPECT_FALSE(manager->IsRebuilding());
}

TEST_F(SaveManagerTest, TheLoadStampsAndRepairsTheStoredDocument) {
    SaveData old(registry);
    // Each value is a gap the load has to close: an old stamp, prestiges without a death, items in
    // the old id list, and no ticket progression.
    old.timestamp = 1000;
    old.prestigeCount = 2;
    old.deathCount = 0;
    old.layerOne.tableItems = {"Day Job"};
    old.layerOne.ticketProgressionDict = {};
    WriteSave(old.ToJson());

    StartManager();
    SaveData* d = SaveData::Current();
    EXPECT_EQ(d->timestamp,
              std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now().time_since_epoch()).count());
    // The zero is raised to 1; it does not take over prestigeCount, which is 2 here.
    EXPECT_EQ(d->deathCount, 1);
    // The bare id has moved to a full record: the old list ends empty and tableItemSaves holds one
    // entry.
    EXPECT_TRUE(d->layerOne.tableItems.empty());
    ASSERT_EQ(d->layerOne.tableItemSaves.size(), 1u);
    EXPECT_TRUE(d->layerOne.ticketProgressionDict.Contains("Day Job"));
    // The old-format item is rebuilt like any other.
    w.Step();
    ASSERT_EQ(hooks->table.size(), 1u);
    EXPECT_EQ(hooks->table[0].id, "Day Job");
}

TEST_F(SaveManagerTest, APendingDeathResumesAndTheTableIsNotRebuilt) {
    SaveData dying(registry);
    dying.isPrestiging = true;
    dying.deathByFinalChance = true;
    dying.layerOne.tableItemSaves = {Item("Day Job"), Item("Lucky Seven", true)};
    WriteSave(dying.ToJson());

    StartManager();
    // Three frames give a wrongly started rebuild time to show itself. Neither the shop, player
    // and progression loads nor a spawn may appear, although two items are stored.
    w.Step(3);
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"SyncAchievements", "ResumeDeath(final chance)"}));
    EXPECT_TRUE(hooks->table.empty());
}

TEST_F(SaveManagerTest, StickyAndAutoScratchedItemsComeFirstThenTheOthersFallInOnePerFrame) {
    SaveData d(registry);
    // Index 3 is sticky and index 7 auto-scratched; these two move to the front while the other
    // eight keep their stored order.
    for (int i = 0; i < 10; ++i) {
        bool sticky = i == 3;
        bool scratched = i == 7;
        d.layerOne.tableItemSaves.push_back(Item("item" + std::to_string(i), sticky, scratched));
    }
    WriteSave(d.ToJson());
    StartManager();
    EXPECT_TRUE(hooks->table.empty());

    w.Step();
    // Read after the step, so it is the number of the frame in which the rebuild began.
    const uint64_t first = Time::frameCount();
    w.Step(10);
    std::vector<std::string> order;
    for (const auto& r : hooks->table) order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<std::string>{"item3", "item7", "item0", "item1", "item2", "item4", "item5",
                                               "item6", "item8", "item9"}));
    // The two resting items in the rebuild's first frame, then one falling item per frame.
    std::vector<uint64_t> frames = hooks->spawnFrames;
    std::vector<uint64_t> expected{first, first};
    // item0 falls in the same frame as the two resting items, so that frame number appears three
    // times. item9 is the eighth falling item and comes at first + 7.
    for (uint64_t k = 0; k < 8; ++k) expected.push_back(first + k);
    EXPECT_EQ(frames, expected);
    // The loads precede every spawn.
    EXPECT_EQ(hooks->calls[4], "ProgressionManager.LoadData");
    // Entry 0 is the achievement sync and 1 to 4 are the loads, so 5 is the first spawn.
    EXPECT_EQ(hooks->calls[5], "Spawn item3");
    // Records come back whole.
    EXPECT_EQ(hooks->table[0].cachedSymbols, (std::vector<std::string>{"Clean", "Broken"}));
    EXPECT_TRUE(hooks->table[0].onStickyMat);
    EXPECT_TRUE(hooks->table[1].autoScratched);
    EXPECT_FALSE(manager->IsRebuilding());
}

// Save has to join the items on the table with the records still waiting. Without the waiting
// ones, a save during the rebuild would store a shortened table and the rest would be lost at the
// next load.
TEST_F(SaveManagerTest, ASaveWhileItemsAreFallingInLosesNone) {
    SaveData d(registry);
    d.layerOne.tableItemSaves = {Item("a"), Item("b", true), Item("c"), Item("d"), Item("e")};
    WriteSave(d.ToJson());
    StartManager();

    // Before the rebuild has begun.
    manager->Save();
    // The sticky b already leads: the waiting records are in rebuild order before the first frame
    // has run.
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"b", "a", "c", "d", "e"}));

    w.Step(2);  // b and a, then c
    ASSERT_EQ(hooks->table.size(), 3u);
    // Five records less the three on the table leaves d and e, which the next save must add behind
    // them.
    EXPECT_EQ(manager->PendingTableItemSaves().size(), 2u);
    manager->Save();
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"b", "a", "c", "d", "e"}));

    w.Step(5);
    manager->Save();
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"b", "a", "c", "d", "e"}));
    EXPECT_TRUE(manager->PendingTableItemSaves().empty());
}

TEST_F(SaveManagerTest, SaveWritesTheTableAsItLiesNow) {
    StartManager();
    w.Step();
    hooks->table = {Item("Lucky Seven"), Item("Day Job", true)};
    // The document's own list is replaced on each save by what the hooks collect, so this entry
    // must not reach the file.
    SaveData::Current()->layerOne.tableItemSaves = {Item("stale")};
    manager->Save();
    auto stored = Stored();
    ASSERT_EQ(stored->layerOne.tableItemSaves.size(), 2u);
    EXPECT_EQ(stored->layerOne.tableItemSaves[0].id, "Lucky Seven");
    EXPECT_TRUE(stored->layerOne.tableItemSaves[1].onStickyMat);
    EXPECT_EQ(stored->layerOne.tableItemSaves[1].cachedSymbols,
              (std::vector<std::string>{"Clean", "Broken"}));
}

TEST_F(SaveManagerTest, PlayedTimeCountsOnlyRunningTimeAndNeverShrinks) {
    using std::chrono::seconds;
    StartManager();
    Clock::Advance(seconds(30));
    manager->Save();
    // The load stamped the document, and the save 30 seconds later adds the 30000 ms since that
    // stamp.
    EXPECT_EQ(Stored()->playedTime, 30000);

    // Closed for an hour, then loaded again: the hour is not played.
    GameObject::Destroy(manager->gameObject());
    w.Step();
    Clock::Advance(seconds(3600));
    // Loading stamps the document anew, so the closed hour lies before the point from which time
    // is counted.
    StartManager();
    manager->Save();
    EXPECT_EQ(Stored()->playedTime, 30000);

    // The clock is set back a minute: nothing is taken away, and counting goes on from the new time.
    Clock::Advance(seconds(-60));
    // The difference is -60000 ms and is not added, but the stamp still moves to the earlier time.
    // Had the old stamp stayed, the ten seconds that follow would also come out negative and be
    // dropped.
    manager->Save();
    EXPECT_EQ(Stored()->playedTime, 30000);
    EXPECT_EQ(Stored()->timestamp, SaveData::Current()->timestamp);
    Clock::Advance(seconds(10));
    manager->Save();
    EXPECT_EQ(Stored()->playedTime, 40000);
}

TEST_F(SaveManagerTest, ExportGivesTheStoredTextNotTheDocumentInMemory) {
    StartManager();
    SaveData::Current()->currentAct = 3;
    manager->Save();
    const std::string saved = ReadSave();
    SaveData::Current()->currentAct = 4;  // not saved
    EXPECT_EQ(manager->Export(), saved);

    // With the file gone, Export returns nothing and logs an error; it does not fall back on the
    // document in memory.
    Files::Remove(SavePath());
    EXPECT_EQ(manager->Export(), std::nullopt);
    EXPECT_TRUE(w.log().Contains(LogType::Error, "No stored save save to read"));
}

TEST_F(SaveManagerTest, ImportStampsAndStoresWithoutTouchingTheCurrentDocument) {
    StartManager();
    SaveData imported(registry);
    // Import overwrites both versions and the timestamp but keeps the content, such as act 5.
    imported.saveVersion = "9.9";
    imported.gameVersion = "old";
    imported.timestamp = 5;
    imported.currentAct = 5;
    Clock::Advance(std::chrono::seconds(7));
    manager->Import(imported);

    EXPECT_EQ(SaveData::Current()->currentAct, 1);
    auto stored = Stored();
    EXPECT_EQ(stored->currentAct, 5);
    EXPECT_EQ(stored->saveVersion, "0.1");
    EXPECT_EQ(stored->gameVersion, Helper::GetVersion());
    // The current document still bears the stamp of the start, seven seconds before the import.
    EXPECT_EQ(stored->timestamp, SaveData::Current()->timestamp + 7000);
}

TEST_F(SaveManagerTest, ClearSaveAndResetLayerOneEmptyTheTableAndSave) {
    SaveData d(registry);
    d.currentAct = 3;
    d.layerOne.money = 500;
    d.layerOne.tableItemSaves = {Item("a"), Item("b")};
    WriteSave(d.ToJson());
    StartManager();
    w.Step();  // a is on the table, b still waiting

    // The reset has to drop the waiting records as well as clear the table, or b would fall into
    // the new run.
    manager->ResetLayerOne();
    EXPECT_TRUE(hooks->table.empty());
    auto stored = Stored();
    // Only the layer starts over: the act stays 3 while the money goes from 500 back to 1.
    EXPECT_EQ(stored->currentAct, 3);
    EXPECT_EQ(stored->GetMoney(), 1);
    EXPECT_TRUE(stored->layerOne.tableItemSaves.empty());
    w.Step(3);
    EXPECT_TRUE(hooks->table.empty()) << "the rebuild stops putting back the old run's items";

    SaveData::Current()->currentAct = 4;
    hooks->table = {Item("c")};
    // Unlike the reset, this replaces the whole document, so the act returns from 4 to 1 both in
    // the file and in memory.
    manager->ClearSave();
    EXPECT_TRUE(hooks->table.empty());
    EXPECT_EQ(Stored()->currentAct, 1);
    EXPECT_EQ(SaveData::Current()->currentAct, 1);
}

TEST_F(SaveManagerTest, TheStoragesConflictIsRelayedAndItsSyncIsPickedUpInTheFramePoll) {
    // Copies of the operation share one state, so completing this one further down also completes
    // the copy the manager received.
    ISaveStorage::PendingOperation sync;
    storage->sync = sync;
    StartManager();
    int conflicts = 0;
    auto sub = manager->ConflictingSaveDetected.Subscribe([&] { ++conflicts; });
    storage->ConflictingSaveDetected().Invoke();
    EXPECT_EQ(conflicts, 1);

    w.Step(3);
    EXPECT_FALSE(w.log().Contains("Done syncing save"));
    sync.SetValue(true);
    EXPECT_FALSE(w.log().Contains("Done syncing save"))
        << "completing the operation does not run the manager's step";
    w.Step();
    EXPECT_EQ(w.log().Count("Done syncing save"), 1u);
}

TEST_F(SaveManagerTest, ASyncThatEndsAtOnceOrFailsIsStillHandledInTheNextPoll) {
    struct Case {
        const char* what;
        std::optional<ISaveStorage::PendingOperation> sync;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"nothing to sync", std::nullopt, "Done syncing save"},
        {"already finished", ISaveStorage::PendingOperation::FromValue(true), "Done syncing save"},
        {"failed", ISaveStorage::PendingOperation::FromValue(false), "Syncing the save ended with an error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same text, so the log is emptied each round; otherwise a line from
        // the first could satisfy the second.
        w.log().Clear();
        storage->sync = c.sync;
        StartManager();
        EXPECT_FALSE(w.log().Contains(c.logged));
        w.Step();
        EXPECT_TRUE(w.log().Contains(c.logged));
        GameObject::Destroy(manager->gameObject());
        w.Step();
    }
}

TEST_F(SaveManagerTest, AFailedWriteIsLoggedAndTheGameGoesOn) {
    StartManager();
    const std::string before = ReadSave();
    // Takes the place of the function that writes the file; returning false with a text imitates a
    // failed write and leaves the stored file alone.
    storage->writer = [](const std::string&, const std::string&, std::string* error) {
        *error = "disk full";
        return false;
    };
    SaveData::Current()->currentAct = 2;
    manager->Save();
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Save failed: disk full"));
    EXPECT_EQ(ReadSave(), before);
    w.Step();
    EXPECT_EQ(SaveData::Current()->currentAct, 2);
}

}  // namespace

namespace {

TEST_F(SaveManagerTest, AHalfPlayedRunSurvivesAReloadExactly) {
    SaveData d(registry);
    d.currentAct = 2;
    d.prestigeCount = 1;
    d.deathCount = 1;
    d.playedTime = 123456;
    d.layerOne.money = 98765;
    // Find's result is used without a null check, so these names must exist in the fixture tables
    // that fill a new document.
    d.layerOne.ticketProgressionDict.Find("Lucky Seven")->level = 3;
    d.layerOne.ticketProgressionDict.Find("Lucky Seven")->xp = 7;
    d.layerOne.upgradeDataDict.Find("Fan Speed")->buyCount = 2;
    TableItemSave resting = Item("Lucky Seven", true);
    resting.posX = -1.25f;
    resting.posY = 0.1f;
    d.layerOne.tableItemSaves = {Item("Day Job"), resting, Item("Lucky Seven", false, true), Item("Day Job")};
    WriteSave(d.ToJson());

    StartManager();
    // The two resting items and the first Day Job arrive in the first frame and the second Day Job
    // in the next, so five frames are enough.
    w.Step(5);
    manager->Save();
    // Only the clock fields move (frozen clock: no play time passed).
    d.timestamp = SaveData::Current()->timestamp;
    // The rebuild puts resting items first, so that is the table order from now on.
    d.layerOne.tableItemSaves = {resting, Item("Lucky Seven", false, true), Item("Day Job"), Item("Day Job")};
    // Comparing the whole text also catches a change in a field that this test does not name.
    EXPECT_EQ(ReadSave(), d.ToJson());
}

}  // namespace
