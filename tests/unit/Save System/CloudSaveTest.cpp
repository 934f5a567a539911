// The cloud mirror of the save: the conflict rule between the local file and the games service's
// saved game, what a winning cloud copy does to the file and the game, uploads, and that a new game
// or an import is never undone by the mirror. Real file storage, scripted games service.
#include "Save System/AndroidSaveStorage.h"

#include <gtest/gtest.h>

#include "General/Platforms/GooglePlayManager.h"
#include "Save System/CloudSaveQueue.h"
#include "Save System/SaveManager.h"
#include "engine/services/Services.h"
#include "unit/Save System/SaveFixture.h"

using namespace eng;

namespace {

constexpr int64_t HOUR = 3600 * 1000;

class CloudSaveTest : public SaveFixture {
protected:
    CloudSaveTest() {
        GooglePlayManager::SetCurrent(nullptr);
        games = std::make_shared<FakeGamesService>();
        games->authenticated = true;
        Services::SetGamesService(games);
        SignIn(true);
    }
    ~CloudSaveTest() override { GooglePlayManager::SetCurrent(nullptr); }

    void SignIn(bool in) { GooglePlayManager::Current().IsInitialized = in; }

    // A document told apart by its loan count.
    std::shared_ptr<SaveData> Doc(int tag, int act, int64_t played, int prestige = 0, int64_t stamp = 0) {
        auto d = std::make_shared<SaveData>(registry);
        d->loanCount = tag;
        d->currentAct = act;
        d->playedTime = played;
        d->prestigeCount = prestige;
        d->timestamp = stamp ? stamp : 1700000000000 + tag;
        return d;
    }
    void PutCloud(const std::string& bytes) { games->savedGames["save"] = bytes; }
    std::shared_ptr<SaveData> Cloud() {
        auto it = games->savedGames.find("save");
        if (it == games->savedGames.end()) return nullptr;
        return SaveData::FromJson(it->second, registry);
    }
    std::shared_ptr<SaveData> Local() {
        std::shared_ptr<SaveData> d;
        FileSystemSaveStorage reader;
        reader.TryLoad("save", d);
        return d;
    }
    int Backups() {
        int n = 0;
        for (const auto& name : DataFiles())
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bak") == 0) ++n;
        return n;
    }
    SaveManager* Start() {
        manager = GameObject::Create("Save Manager")->AddComponent<SaveManager>(nullptr, hooks);
        popups = 0;
        conflictSub = manager->ConflictingSaveDetected.Subscribe([this] { ++popups; });
        return manager;
    }
    // Lets the cloud queue finish everything asked of it.
    void Settle() {
        w.Step();
        ASSERT_TRUE(w.StepUntil([] { return CloudSaveQueue::Instance().IsIdle(); }, 5.0f));
        w.Step();
    }
    // The game scene reloads: a new manager (and storage) on the same files.
    void Reload() {
        conflictSub.Reset();
        if (manager) GameObject::Destroy(manager->gameObject());
        w.Step();
        SaveData::SetCurrent(nullptr);
        Start();
    }

    std::shared_ptr<FakeGamesService> games;
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();
    SaveManager* manager = nullptr;
    int popups = 0;
    Subscription conflictSub;
};

// Which copy a file or the cloud holds after the sync, by its tag; FRESH is a new document.
constexpr int FRESH = 0, LOCAL = 111, CLOUD = 222, NONE = -1;

TEST_F(CloudSaveTest, ConflictMatrix) {
    enum class L { Missing, Unreadable, Older, Newer, AheadInAct, SameStamp };
    enum class C { Missing, Empty, NotJson, FailsAcceptance, Older, Newer, HigherAct, MorePrestige };
    struct Row {
        const char* what;
        L local;
        C cloud;
        bool signedIn;
        int fileAfterSync;   // tag the local file holds once the sync has run
        int popupsExpected;  // conflict popups raised
        int cloudAfterSave;  // tag the cloud holds after the next save
        int backups;         // ".bak" files beside the save
    } rows[] = {
        // Signed out: the service is never asked; the local file (or a fresh one) is the save.
        {"signed out, cloud ahead", L::Older, C::Newer, false, LOCAL, 0, CLOUD, 0},
        {"signed out, new device", L::Missing, C::HigherAct, false, FRESH, 0, CLOUD, 0},
        // No usable cloud copy: the local one stays and is uploaded.
        {"no cloud copy", L::Older, C::Missing, true, LOCAL, 0, LOCAL, 0},
        {"empty cloud copy", L::Older, C::Empty, true, LOCAL, 0, LOCAL, 0},
        {"cloud copy not JSON", L::Newer, C::NotJson, true, LOCAL, 0, LOCAL, 0},
        {"cloud copy fails acceptance", L::Older, C::FailsAcceptance, true, LOCAL, 0, LOCAL, 0},
        {"first start, no cloud", L::Missing, C::Missing, true, FRESH, 0, FRESH, 0},
        // The rule: longer cloud play, higher act, more prestige win for the cloud.
        {"same act, cloud played longer", L::Older, C::Newer, true, CLOUD, 1, CLOUD, 1},
        {"local act higher but cloud played longer", L::AheadInAct, C::Newer, true, CLOUD, 1, CLOUD, 1},
        {"cloud act higher and played longer than a newer local", L::Newer, C::HigherAct, true, CLOUD, 1,
         CLOUD, 1},
        {"cloud act higher", L::Older, C::HigherAct, true, CLOUD, 1, CLOUD, 1},
        {"equal, cloud one prestige more", L::Older, C::MorePrestige, true, CLOUD, 1, CLOUD, 1},
        {"local ahead", L::Newer, C::Older, true, LOCAL, 0, LOCAL, 0},
        {"same timestamp", L::SameStamp, C::Older, true, LOCAL, 0, LOCAL, 0},
        // A new device, or a damaged local file: the cloud copy comes in, the old file kept aside.
        {"new device, cloud from act 3", L::Missing, C::HigherAct, true, CLOUD, 1, CLOUD, 1},
        {"unreadable local, cloud copy", L::Unreadable, C::Older, true, CLOUD, 1, CLOUD, 2},
        {"unreadable local, no cloud", L::Unreadable, C::Missing, true, FRESH, 0, FRESH, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(w.DataPath());
        std::filesystem::create_directories(w.DataPath());
        games->savedGames.clear();
        games->savedGameCalls.clear();
        SignIn(row.signedIn);

        // Local act 2 with 10 h (older) or act 3 with 12 h (newer).
        switch (row.local) {
            case L::Missing:
                break;
            case L::Unreadable:
                WriteSave("{\"currentAct\": 2, \"layerOne\": {");
                break;
            case L::Older:
                WriteSave(Doc(LOCAL, 2, 10 * HOUR)->ToJson());
                break;
            case L::Newer:
                WriteSave(Doc(LOCAL, 3, 12 * HOUR)->ToJson());
                break;
            case L::AheadInAct:
                WriteSave(Doc(LOCAL, 3, 5 * HOUR)->ToJson());
                break;
            case L::SameStamp:
                WriteSave(Doc(LOCAL, 2, 10 * HOUR, 0, 1700000000999)->ToJson());
                break;
        }
        switch (row.cloud) {
            case C::Missing:
                break;
            case C::Empty:
                PutCloud("");
                break;
            case C::NotJson:
                PutCloud("this is not a save {");
                break;
            case C::FailsAcceptance:
                PutCloud(Doc(CLOUD, 9, 50 * HOUR)->ToJson());
                break;  // act 9
            case C::Older:
                PutCloud(Doc(CLOUD, 2, 5 * HOUR, 0, row.local == L::SameStamp ? 1700000000999 : 0)->ToJson());
                break;
            case C::Newer:
                PutCloud(Doc(CLOUD, 2, 12 * HOUR)->ToJson());
                break;
            case C::HigherAct:
                PutCloud(Doc(CLOUD, 3, 13 * HOUR)->ToJson());
                break;
            case C::MorePrestige:
                PutCloud(Doc(CLOUD, 2, 10 * HOUR, 1)->ToJson());
                break;
        }
        const std::string cloudBefore =
            games->savedGames.count("save") ? games->savedGames["save"] : "<none>";
        SaveData::SetCurrent(nullptr);
        Start();
        Settle();

        auto local = Local();
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->loanCount, row.fileAfterSync);
        EXPECT_EQ(popups, row.popupsExpected);
        if (!row.signedIn) {
            EXPECT_TRUE(games->savedGameCalls.empty());
            EXPECT_FALSE(w.log().Contains("cloud")) << "offline without a word about the cloud";
        }
        if (row.cloud == C::NotJson) {
            EXPECT_TRUE(w.log().Contains(LogType::Error, "Failed to deserialize cloud save: "));
        }

        // The next save: held after a popup (the cloud keeps its copy), uploaded otherwise.
        const std::string fileBefore = ReadSave();
        manager->Save();
        Settle();
        if (row.popupsExpected) {
            EXPECT_EQ(ReadSave(), fileBefore) << "no save until the reload";
        }
        if (!row.signedIn) {
            EXPECT_EQ(games->savedGames.count("save") ? games->savedGames["save"] : "<none>", cloudBefore);
        } else {
            auto cloud = Cloud();
            ASSERT_NE(cloud, nullptr);
            EXPECT_EQ(cloud->loanCount, row.cloudAfterSave);
        }
        EXPECT_EQ(Backups(), row.backups);

        // A reload after the popup runs on the cloud copy, without another popup.
        if (row.popupsExpected) {
            Reload();
            Settle();
            EXPECT_EQ(SaveData::Current()->loanCount, CLOUD);
            EXPECT_EQ(popups, 0);
        }
        conflictSub.Reset();
        GameObject::Destroy(manager->gameObject());
        manager = nullptr;
        w.Step();
        w.log().Clear();
    }
}

TEST_F(CloudSaveTest, ANewGameOrAnImportIsNotUndoneByTheOlderCloudCopy) {
    PutCloud(Doc(CLOUD, 3, 40 * HOUR)->ToJson());
    WriteSave(Doc(LOCAL, 4, 50 * HOUR)->ToJson());
    Start();
    Settle();
    ASSERT_EQ(Cloud()->loanCount, LOCAL) << "local was ahead and uploaded";

    // New game: the cleared document becomes the cloud copy too, without a sync bringing act 4 back.
    manager->ClearSave();
    Settle();
    EXPECT_EQ(Local()->loanCount, FRESH);
    EXPECT_EQ(Cloud()->loanCount, FRESH);
    Reload();
    Settle();
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(SaveData::Current()->currentAct, 1);
    EXPECT_EQ(Local()->loanCount, FRESH);

    // An imported act-1 save with little play, while the cloud holds act 4: it stays.
    games->savedGames["save"] = Doc(CLOUD, 4, 90 * HOUR)->ToJson();
    auto imported = Doc(333, 1, 1 * HOUR);
    ASSERT_TRUE(manager->Import(*imported));
    // Until the reload nothing overwrites the imported file.
    SaveData::Current()->loanCount = 999;
    EXPECT_FALSE(manager->Save());
    Settle();
    EXPECT_EQ(Local()->loanCount, 333);
    EXPECT_EQ(Cloud()->loanCount, 333);
    Reload();
    Settle();
    EXPECT_EQ(SaveData::Current()->loanCount, 333);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(Cloud()->loanCount, 333);

    // A new game chosen before the load's sync has even run: the sync never brings the old copy back.
    games->savedGames["save"] = Doc(CLOUD, 4, 90 * HOUR)->ToJson();
    conflictSub.Reset();
    GameObject::Destroy(manager->gameObject());
    w.Step();
    WriteSave(Doc(LOCAL, 2, 1 * HOUR)->ToJson());
    Start();
    manager->ClearSave();
    Settle();
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(Local()->loanCount, FRESH);
    EXPECT_EQ(Cloud()->loanCount, FRESH);
}

TEST_F(CloudSaveTest, CloudWorkRunsInOrderAfterTheCallThatAskedForIt) {
    WriteSave(Doc(LOCAL, 2, 10 * HOUR)->ToJson());
    games->holdSavedGames = true;
    Start();
    // Nothing is asked of the service inside the load itself.
    EXPECT_TRUE(games->savedGameCalls.empty());
    SaveData::Current()->loanCount = 1;
    manager->Save();
    SaveData::Current()->loanCount = 2;
    manager->Save();
    // The answers come one at a time, and the queue waits for each.
    for (int i = 0; i < 40 && !CloudSaveQueue::Instance().IsIdle(); ++i) {
        w.Step();
        games->ReleaseSavedGameAnswers();
    }
    Settle();
    // The load's sync finds nothing; the first save syncs again and uploads; the second save's sync
    // finds that upload and then uploads its own text.
    EXPECT_EQ(games->savedGameCalls,
              (std::vector<std::string>{"fetch", "fetch", "open save", "commit save", "fetch", "open save",
                                        "read save", "open save", "commit save"}));
    ASSERT_NE(Cloud(), nullptr);
    EXPECT_EQ(Cloud()->loanCount, 2) << "the last save's text, not a later state of the document";
}

TEST_F(CloudSaveTest, AnUploadWhosePreSyncPicksTheCloudIsDropped) {
    // No local file: the load writes a fresh one and uploads it, syncing first.
    PutCloud(Doc(CLOUD, 3, 20 * HOUR)->ToJson());
    Start();
    Settle();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(Cloud()->loanCount, CLOUD) << "the fresh document never reached the cloud";
    EXPECT_EQ(games->commits, 0);
    EXPECT_TRUE(w.log().Contains("Upload dropped"));
    EXPECT_EQ(Local()->loanCount, CLOUD);
}

TEST_F(CloudSaveTest, FailedServiceStepsKeepTheLocalFile) {
    WriteSave(Doc(LOCAL, 2, 10 * HOUR)->ToJson());
    PutCloud(Doc(CLOUD, 3, 20 * HOUR)->ToJson());
    struct Case {
        const char* what;
        SavedGameStatus FakeGamesService::*status;
        const char* logged;
    } cases[] = {
        {"list", &FakeGamesService::fetchStatus, "Failed to fetch cloud saves. Status: TimeoutError"},
        {"open", &FakeGamesService::openStatus, "Failed to open cloud save. Status: TimeoutError"},
        {"read", &FakeGamesService::readStatus, "Failed to read cloud save data. Status: TimeoutError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (*games).*(c.status) = SavedGameStatus::TimeoutError;
        SaveData::SetCurrent(nullptr);
        Start();
        Settle();
        EXPECT_TRUE(w.log().Contains(LogType::Error, c.logged));
        EXPECT_EQ(Local()->loanCount, LOCAL);
        EXPECT_EQ(popups, 0);
        (*games).*(c.status) = SavedGameStatus::Success;
        conflictSub.Reset();
        GameObject::Destroy(manager->gameObject());
        w.Step();
        w.log().Clear();
    }
    // A refused commit is logged and not retried.
    games->savedGames.clear();
    games->commitStatus = SavedGameStatus::InternalError;
    Start();
    Settle();
    manager->Save();
    Settle();
    EXPECT_TRUE(w.log().Contains("Cloud save commit failed: InternalError"));
    EXPECT_EQ(games->savedGames.count("save"), 0u);
}

}  // namespace
