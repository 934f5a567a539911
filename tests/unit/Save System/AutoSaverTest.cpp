/*
 * Runs the auto saver in a simulated world and reads the real-time stamps of the writes that reach
 * storage. The fixture sets up the manager with a counting storage, then the ending and the saver,
 * so a test only advances time, toggles the ending flag and looks at the stamps.
 */
#include "Save System/AutoSaver.h"

#include <gtest/gtest.h>

#include "Ending/EndingManager.h"
#include "Save System/FileSystemSaveStorage.h"
#include "Save System/SaveManager.h"
#include "unit/Save System/SaveFixture.h"

using namespace eng;

namespace {

class CountingStorage : public FileSystemSaveStorage {
public:
    std::vector<double> savedAt;  // real seconds since start
    bool Save(const std::string& name, const SaveData& data) override {
        // Stamped before the write and whatever its outcome, so a failed attempt counts too.
        savedAt.push_back(Time::unscaledTime());
        return FileSystemSaveStorage::Save(name, data);
    }
};

class AutoSaverTest : public SaveFixture {
protected:
    AutoSaverTest() {
        // Coarse frames keep the long waits cheap (120 s is 480 frames), and a save that lands one
        // frame late stays within the 0.5 s tolerance.
        w.SetFrameDelta(0.25f);
        GameObject::Create("Save Manager")
            ->AddComponent<SaveManager>(storage, std::make_shared<RecordingHooks>());
        ending = GameObject::Create("Ending")->AddComponent<EndingManager>();
        saver = GameObject::Create("Auto Saver")->AddComponent<AutoSaver>();
        storage->savedAt.clear();  // the first start's write
    }
    std::shared_ptr<CountingStorage> storage = std::make_shared<CountingStorage>();
    EndingManager* ending = nullptr;
    AutoSaver* saver = nullptr;
};

TEST_F(AutoSaverTest, SavesEveryTwoMinutesOfRealTimeAlsoWhilePaused) {
    Time::SetTimeScale(0.0f);  // the pause menu
    // The checks at 119, 121 and 241 s bracket the saves due at 120 and 240 s.
    w.StepSeconds(119);
    EXPECT_TRUE(storage->savedAt.empty());
    w.StepSeconds(2);
    ASSERT_EQ(storage->savedAt.size(), 1u);
    w.StepSeconds(120);
    ASSERT_EQ(storage->savedAt.size(), 2u);
    EXPECT_NEAR(storage->savedAt[0], 120.0, 0.5);
    EXPECT_NEAR(storage->savedAt[1], 240.0, 0.5);
}

TEST_F(AutoSaverTest, ASaveDueWhileTheEndingRunsIsSkippedAndNotMadeUp) {
    ending->isEnding = true;
    // The save due at 120 s falls inside the ending. The later checks come at 230 s, still empty,
    // and 260 s.
    w.StepSeconds(130);
    EXPECT_TRUE(storage->savedAt.empty());
    ending->isEnding = false;
    w.StepSeconds(100);
    EXPECT_TRUE(storage->savedAt.empty()) << "the count started again when the skipped save was due";
    w.StepSeconds(30);
    ASSERT_EQ(storage->savedAt.size(), 1u);
    EXPECT_NEAR(storage->savedAt[0], 240.0, 0.5);
}

TEST_F(AutoSaverTest, QuittingSavesAtOnceExceptDuringTheEnding) {
    w.Step(2);
    ending->isEnding = true;
    AutoSaver::SaveBeforeQuit();
    EXPECT_TRUE(storage->savedAt.empty());
    ending->isEnding = false;
    AutoSaver::SaveBeforeQuit();
    EXPECT_EQ(storage->savedAt.size(), 1u);
}

}  // namespace
