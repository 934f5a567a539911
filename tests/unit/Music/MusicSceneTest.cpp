// The music a player hears in the booted game: the table's track on a fresh launch, and the track of
// the run's progress when a save is loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "General/AudioManager.h"
#include "Music/MusicManager.h"
#include "Save System/SaveData.h"
#include "Scenes/GameScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/StreamBuffer.h"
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

// What a player hears of the table's music is its cache file read a second ahead at a time, sample
// for sample as rendered; the sound held in memory is the 16-bit effects, no whole tracks.
TEST_F(MusicScene, TheTableMusicStreamsFromItsFileAndTheSoundsInMemoryStaySmall) {
    w.LoadScene("Game");
    ASSERT_TRUE(StepUntilLoopPlays(w, "DayJob_loop"));
    MusicPlayer* player = MusicManager::Current()->musicPlayer.Get();
    ASSERT_TRUE(player && player->introSource && player->musicSource);
    const eng::VoicePtr intro = player->introSource->MainVoice();
    ASSERT_TRUE(intro && player->musicSource->MainVoice());
    ASSERT_NE(intro->Stream(), nullptr);
    ASSERT_NE(player->musicSource->MainVoice()->Stream(), nullptr);

    // The music bus alone, so the output is the music.
    eng::AudioSystem& audio = eng::Audio::Get();
    audio.SetBusVolumeDb(eng::AudioBus::SFX, eng::SILENT_DB);
    audio.SetBusVolumeDb(eng::AudioBus::Ambience, eng::SILENT_DB);
    w.Step(2);
    eng::HeadlessAudioDevice* device = audio.Headless();
    ASSERT_NE(device, nullptr);
    device->SetCapture(true);
    const int64_t from = audio.Mixer().FramesRendered();
    w.StepSeconds(1.5f);
    const std::vector<float>& heard = device->Captured();
    const std::vector<float> rendered = intro->Clip()->ToFloat();
    const float gain = intro->Volume() * (eng::DecibelsToGain(audio.BusVolumeDb(eng::AudioBus::Master)) *
                                          eng::DecibelsToGain(audio.BusVolumeDb(eng::AudioBus::Music)));
    ASSERT_GT(gain, 0.0f);
    const int64_t started = intro->StartedFrame();
    ASSERT_GE(started, 0);
    int compared = 0;
    float loudest = 0;
    for (int64_t f = std::max(from, started); f < from + static_cast<int64_t>(heard.size() / 2); ++f) {
        const size_t at = static_cast<size_t>(f - started) * 2;
        if (at + 1 >= rendered.size()) break;
        const size_t out = static_cast<size_t>(f - from) * 2;
        ASSERT_NEAR(heard[out], rendered[at] * gain, 1e-5f) << "frame " << f;
        ASSERT_NEAR(heard[out + 1], rendered[at + 1] * gain, 1e-5f) << "frame " << f;
        loudest = std::max(loudest, std::abs(heard[out]));
        ++compared;
    }
    EXPECT_GT(compared, 48000);
    EXPECT_GT(loudest, 0.05f);
    EXPECT_EQ(intro->Stream()->Underruns(), 0u);

    AudioManager* sounds = AudioManager::Current();
    ASSERT_NE(sounds, nullptr);
    size_t clips = 0;
    for (auto& [id, group] : sounds->audioDict)
        for (auto& clip : group) {
            clip->EnsureReady();
            ++clips;
        }
    EXPECT_GT(clips, 50u);
    EXPECT_LT(eng::AudioClip::LiveBytes(), 16u << 20);
    EXPECT_LT(eng::StreamBuffer::LiveBytes(), 1u << 20);
}

}  // namespace
