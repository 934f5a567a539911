// The music a player hears in the booted game: the table's track on a fresh launch, and the track of
// the run's progress when a save is loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Save System/SaveData.h"
#include "Scenes/GameScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/platform/Files.h"

namespace {

// The loops of the music bus the mixer was asked to play, in order.
std::vector<std::string> MusicLoops() {
    std::vector<std::string> loops;
    for (const eng::AudioPlayRecord& play : eng::Audio::Get().Recorder().Plays())
        if (play.bus == eng::AudioBus::Music && play.loop) loops.push_back(play.clip);
    return loops;
}

// Songs are rendered on a worker thread in real time, so frames alone do not wait for them.
bool StepUntilLoopPlays(eng::TestWorld& w, const std::string& loop) {
    for (int i = 0; i < 3000; ++i) {
        for (const std::string& clip : MusicLoops())
            if (clip == loop) return true;
        w.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class MusicScene : public ::testing::Test {
protected:
    eng::TestWorld w;
    void SetUp() override { RegisterGameScenes(w.scenes()); }
    void TearDown() override { SaveData::SetCurrent(nullptr); }
};

TEST_F(MusicScene, AFreshLaunchPlaysTheDayJobTrack) {
    w.LoadScene("Game");
    ASSERT_TRUE(StepUntilLoopPlays(w, "DayJob_loop"));
    EXPECT_TRUE(w.log().Contains("Started music: DayJob"));
}

// A run that has opened the first act catalog and reached its Final Chance ticket: the load plays
// the Final Chance music, and the catalog page the load reopens does not start its own track first.
TEST_F(MusicScene, ALoadedSaveWithAFinalChanceRowPlaysItsMusic) {
    const std::string save = R"({
      "currentAct": 1,
      "layerOne": {
        "money": 1000000.0,
        "lastUnlockedProgressionGoal": 1000000.0,
        "claimedCustomTableItems": ["Upgrade Catalog", "Act 1 Catalog"]
      }
    })";
    ASSERT_TRUE(eng::Files::WriteText(eng::Files::Join(w.DataPath(), "save.json"), save));
    w.LoadScene("Game");
    ASSERT_TRUE(StepUntilLoopPlays(w, "FinalChance_loop"));
    EXPECT_EQ(MusicLoops(), std::vector<std::string>{"FinalChance_loop"});
    EXPECT_FALSE(w.log().Contains("Started music: Catalog1"));

    // Reloading the scene keeps the track: it is neither restarted nor replaced.
    w.LoadScene("Game");
    w.StepSeconds(1.0f);
    EXPECT_EQ(MusicLoops(), std::vector<std::string>{"FinalChance_loop"});
}

// The same run short of its Final Chance: the open catalog page picks the table's music.
TEST_F(MusicScene, ALoadedSaveWithACatalogOpenPlaysTheCatalogTrack) {
    const std::string save = R"({
      "currentAct": 1,
      "layerOne": {
        "money": 300000.0,
        "lastUnlockedProgressionGoal": 300000.0,
        "claimedCustomTableItems": ["Upgrade Catalog", "Act 1 Catalog"]
      }
    })";
    ASSERT_TRUE(eng::Files::WriteText(eng::Files::Join(w.DataPath(), "save.json"), save));
    w.LoadScene("Game");
    ASSERT_TRUE(StepUntilLoopPlays(w, "Catalog1_loop"));
    EXPECT_EQ(MusicLoops(), std::vector<std::string>{"Catalog1_loop"});
}

}  // namespace
