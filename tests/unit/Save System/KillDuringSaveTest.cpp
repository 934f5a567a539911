// A game killed while it saves: a child process saves numbered documents to the local file and the
// cloud folder and dies at the crash points of the file layer (inside the temporary write, before
// the rename, before the folder sync, inside the cloud commit) or by SIGKILL at a random moment.
// The next start must load one of the documents written, never a fresh game, and a torn cloud file
// must never win the sync.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "General/Platforms/GooglePlayManager.h"
#include "Save System/AndroidSaveStorage.h"
#include "Save System/CloudSaveQueue.h"
#include "Save System/FileSystemSaveStorage.h"
#include "Save System/SaveManager.h"
#include "engine/platform/Files.h"
#include "engine/services/GamesService.h"
#include "engine/services/Services.h"
#include "unit/Save System/SaveFixture.h"

namespace {

namespace fs = std::filesystem;

enum class Crash { None, InsideTemporaryWrite, BeforeRename, BeforeFolderSync, InsideCloudCommit };

class KillDuringSaveTest : public SaveFixture {
protected:
    std::string cloud = eng::Files::Join(w.DataPath(), "Cloud");
    std::string cloudFile = eng::Files::Join(cloud, "save.savedgame");

    std::string DocText(int n) const {
        SaveData d(registry);
        d.loanCount = n;
        d.currentAct = 1 + n % 5;
        d.timestamp = 1700000000000 + n;
        return d.ToJson();
    }
    // The child: saves documents 1, 2, ... through the real storage with a file layer that dies at
    // `crash` in save number `crashAt` (or never: the parent kills it).
    [[noreturn]] void Child(Crash crash, int crashAt) {
        FileSystemSaveStorage storage;
        int round = 0;
        storage.writer = [&](const std::string& path, const std::string& text, std::string* error) {
            if (round != crashAt || crash == Crash::None || crash == Crash::InsideCloudCommit)
                return eng::Files::WriteAtomic(path, text, error);
            const std::string tmp = path + ".tmp";
            if (crash == Crash::InsideTemporaryWrite) {
                eng::Files::WriteText(tmp, text.substr(0, text.size() / 2));
                ::_exit(0);
            }
            eng::Files::WriteText(tmp, text);
            if (crash == Crash::BeforeRename) ::_exit(0);
            std::rename(tmp.c_str(), path.c_str());
            ::_exit(0);  // BeforeFolderSync: renamed, the folder entry not yet synced
        };
        for (round = 1;; ++round) {
            auto d = SaveData::FromJson(DocText(round), registry);
            storage.Save("save", *d);
            // The mirror: the same commit the local games service makes, torn when it dies inside.
            const std::string file = eng::LocalGamesService::EncodeSavedGame("Saved", DocText(round));
            if (crash == Crash::InsideCloudCommit && round == crashAt) {
                eng::Files::WriteText(cloudFile + ".tmp", file.substr(0, file.size() / 3));
                ::_exit(0);
            }
            eng::Files::WriteAtomic(cloudFile, file);
            if (crash == Crash::None && round > 100000) ::_exit(0);
        }
    }
    // Runs the child to its crash, or kills it after `killAfterMicros`.
    void RunChild(Crash crash, int crashAt, int killAfterMicros) {
        fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) Child(crash, crashAt);
        if (crash == Crash::None) {
            ::usleep(killAfterMicros);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    // The next start: the document the game loads, and whether it was a stored one.
    int NextStartLoads() {
        FileSystemSaveStorage storage;
        std::shared_ptr<SaveData> loaded;
        EXPECT_TRUE(storage.TryLoad("save", loaded)) << "never a fresh game";
        return loaded ? loaded->loanCount : -1;
    }
};

TEST_F(KillDuringSaveTest, EveryCrashPointLeavesAWrittenDocument) {
    fs::create_directories(cloud);
    ASSERT_TRUE(FileSystemSaveStorage().Save("save", *SaveData::FromJson(DocText(0), registry)));
    for (Crash crash : {Crash::InsideTemporaryWrite, Crash::BeforeRename, Crash::BeforeFolderSync,
                        Crash::InsideCloudCommit}) {
        for (int crashAt : {1, 3}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(crash)) + " at save " + std::to_string(crashAt));
            const int before = NextStartLoads();
            RunChild(crash, crashAt, 0);
            const int loaded = NextStartLoads();
            // The save that died is either whole or not there; the one before it always is.
            if (crash == Crash::BeforeFolderSync || crash == Crash::InsideCloudCommit)
                EXPECT_EQ(loaded, crashAt);
            else
                EXPECT_EQ(loaded, crashAt == 1 ? before : crashAt - 1);
        }
    }
}

TEST_F(KillDuringSaveTest, KilledAtRandomMomentsTheNextStartLoadsAWrittenDocumentAndATornCloudFileNeverWins) {
    fs::create_directories(cloud);
    ASSERT_TRUE(FileSystemSaveStorage().Save("save", *SaveData::FromJson(DocText(0), registry)));
    std::mt19937 random(20261227);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunChild(Crash::None, 0, 2000 + static_cast<int>(random() % 30000));
        EXPECT_GE(NextStartLoads(), 0);
        // The cloud file is whole or absent: the service reads it or refuses it, never half.
        if (eng::Files::Exists(cloudFile)) {
            std::string description, bytes;
            EXPECT_TRUE(eng::LocalGamesService::DecodeSavedGame(eng::Files::ReadText(cloudFile).value(),
                                                                description, bytes));
        }
    }

    // A sync tool that copied the cloud file half-way: a torn copy of a later, higher-act save.
    const int local = NextStartLoads();
    const std::string whole = eng::LocalGamesService::EncodeSavedGame("Saved", DocText(local + 7));
    ASSERT_TRUE(eng::Files::WriteText(cloudFile, whole.substr(0, whole.size() - 40)));
    GooglePlayManager::SetCurrent(nullptr);
    GooglePlayManager::Current().IsInitialized = true;
    eng::Services::SetGamesService(std::make_shared<eng::LocalGamesService>(cloud));
    auto hooks = std::make_shared<RecordingHooks>();
    auto* manager = eng::GameObject::Create("Save Manager")->AddComponent<SaveManager>(nullptr, hooks);
    int popups = 0;
    auto sub = manager->ConflictingSaveDetected.Subscribe([&] { ++popups; });
    ASSERT_TRUE(w.StepUntil(
        [] {
            static_cast<eng::LocalGamesService&>(eng::Services::GamesService()).WaitForFileWork();
            return CloudSaveQueue::Instance().IsIdle();
        },
        5.0f));
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(SaveData::Current()->loanCount, local);
    EXPECT_EQ(NextStartLoads(), local);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "the saved game save is damaged"));
    GooglePlayManager::SetCurrent(nullptr);
}

}  // namespace
