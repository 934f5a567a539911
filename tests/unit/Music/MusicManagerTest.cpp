/*
 * Drives the music manager over a simulated world and checks which clips reach the audio recorder,
 * at which frame and at what volume. Most tests build a fixture with hand-made tracks, send
 * requests straight to the manager or through the event hub, step simulated time, then read the
 * recorder, the log and the player's state. The last two tests use song files instead: one renders
 * temporary songs on a worker thread, the other parses the shipped folder. The waits are chosen to
 * fall just before or just after a delay or fade ends, so changing a duration means reworking the
 * waits beside it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>

#include <nlohmann/json.hpp>

#include "General/GlobalEvents.h"
#include "Music/MusicManager.h"
#include "Save System/SaveData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Tracker.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

using namespace eng;

namespace {

// Samples are interleaved stereo, hence two floats per frame, all at a constant 0.1. A clip lasts
// frames / rate: 88,200 frames at 44,100 Hz is 2.0 s, and 48,000 at the default rate is 1.0 s.
ClipPtr Clip(const std::string& name, int frames, int rate = 48000) {
    return std::make_shared<AudioClip>(name, 2, rate,
                                       std::vector<float>(static_cast<size_t>(frames) * 2, 0.1f));
}

// A music manager with small hand-made tracks: DayJob has an intro of 88,200 frames at 44.1 kHz.
struct MusicFixture {
    // The world comes first because the constructor creates every object in it; the raw pointers
    // below are only borrowed from that scene.
    TestWorld w;
    GlobalEvents* hub = nullptr;
    MusicManager* mm = nullptr;
    MusicPlayer* player = nullptr;
    MusicFixture() {
        w.EmptyScene();
        hub = GameObject::Create("GlobalEvents")->AddComponent<GlobalEvents>();
        auto* go = GameObject::Create("Music");
        // The object stays inactive while it is put together, so the track list and the folder
        // switch are set before the components start working. Activating it earlier would let the
        // player start with its default settings.
        go->SetActive(false);
        player = go->AddComponent<MusicPlayer>();
        player->loadTracksFromFolder = false;
        player->tracks = {
            {MusicType::DayJob, Clip("dayjob_intro", 88200, 44100), Clip("dayjob_loop", 48000), ""},
            {MusicType::MainMenu, nullptr, Clip("menu_loop", 48000), ""},
            {MusicType::Prestige, nullptr, Clip("prestige_loop", 48000), ""},
            {MusicType::FinalChance, nullptr, Clip("final_loop", 48000), ""},
            {MusicType::Catalog1, nullptr, Clip("cat1_loop", 48000), ""},
            {MusicType::Catalog2, nullptr, Clip("cat2_loop", 48000), ""},
            {MusicType::Catalog3, nullptr, Clip("cat3_loop", 48000), ""},
            {MusicType::Catalog4, nullptr, Clip("cat4_loop", 48000), ""},
        };
        mm = go->AddComponent<MusicManager>();
        go->SetActive(true);
        // This one frame puts every test 1/60 s into the audio clock before its first request,
        // which matters where absolute start times are compared.
        w.Step();
    }
    std::vector<AudioPlayRecord> Plays() { return Audio::Get().Recorder().Plays(); }
    std::vector<std::string> Clips() { return Audio::Get().Recorder().ClipNames(); }
    float MusicVolume() { return player->musicSource->volume(); }
    // Checks that something is playing before looking at its type, so it is false rather than a
    // bad read when no music has started.
    bool Current(MusicType t) { return player->currentMusic && player->currentMusic->type == t; }
};

using V = std::vector<std::string>;

// Renders happen on a worker thread, in real time: frames alone do not wait for it.
bool StepUntilRendered(TestWorld& w, const std::function<bool()>& done) {
    // Gives up after 2000 rounds of at least 5 ms, so a render that never arrives fails after some
    // ten seconds instead of hanging. The final call to done() counts a result brought by the very
    // last step.
    for (int i = 0; i < 2000 && !done(); ++i) {
        w.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace

TEST(MusicManager, IntroIsScheduledAndTheLoopFollowsOnTheSampleAfterIt) {
    MusicFixture f;
    f.mm->StartMusic(MusicType::DayJob);
    EXPECT_TRUE(f.w.log().Contains("Started music: DayJob"));
    auto plays = f.Plays();
    // Must be an ASSERT: the lines below index plays[0] and plays[1], which need both entries to
    // exist.
    ASSERT_EQ(f.Clips(), (V{"dayjob_intro", "dayjob_loop"}));
    EXPECT_EQ(plays[0].bus, AudioBus::Music);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_TRUE(plays[1].loop);
    // 0.1 s after the request on the audio clock, and the loop exactly 2.0 s later.
    EXPECT_EQ(plays[0].startFrame, plays[0].requestFrame + 4800);
    // The intro is 88,200 frames at 44.1 kHz, but the recorder counts mixer frames at 48 kHz: 2.0
    // s * 48,000 = 96,000. Scheduling the loop by the clip's own frame count would put it 7,800
    // frames early, over the intro's end.
    EXPECT_EQ(plays[1].startFrame - plays[0].startFrame, 96000);
    // The loop is due 0.1 + 2.0 = 2.1 s after the request, so 2.2 s is just enough for its voice
    // to have really started, and on the scheduled frame.
    f.w.StepSeconds(2.2f);
    EXPECT_TRUE(f.player->musicSource->isPlaying());
    EXPECT_EQ(f.player->musicSource->MainVoice()->StartedFrame(), plays[1].startFrame);
}

// A faded-out track still counts as the current one, so asking for it again neither replays the
// clip nor lifts the volume. Only an explicit fade in makes it audible again.
TEST(MusicManager, TheSameTypeIsNeverRestartedEvenAfterAFadeOut) {
    MusicFixture f;
    f.mm->StartMusic(MusicType::MainMenu);
    f.mm->FadeOutMusic(0.5f);
    f.w.StepSeconds(1.0f);
    EXPECT_EQ(f.MusicVolume(), 0.0f);
    f.mm->StartMusic(MusicType::MainMenu);
    f.w.StepSeconds(1.0f);
    EXPECT_EQ(f.Clips(), (V{"menu_loop"}));
    EXPECT_EQ(f.MusicVolume(), 0.0f);
    f.mm->FadeInMusic(0.5f);
    f.w.StepSeconds(0.6f);
    EXPECT_EQ(f.MusicVolume(), 1.0f);
}

// Timeline after the fixture's first frame: the fade runs from 0.5 s to 2.5 s, the new track is
// requested at 1.0 s, and the checks fall at 2.4 s, still fading, and 2.55 s, just after it.
TEST(MusicManager, ANewTrackWaitsForARunningFadeAndSkipsTheShortTransition) {
    MusicFixture f;
    f.mm->StartMusic(MusicType::MainMenu);
    f.w.StepSeconds(0.5f);
    f.mm->FadeOutMusic(2.0f);
    f.w.StepSeconds(0.5f);
    f.mm->StartMusic(MusicType::Catalog1);
    f.w.StepSeconds(1.4f);
    EXPECT_TRUE(f.player->IsFading);
    EXPECT_EQ(f.Clips(), (V{"menu_loop"}));
    f.w.StepSeconds(0.15f);  // the 2 s fade has ended: the new track starts at once, at full volume
    EXPECT_FALSE(f.player->IsFading);
    ASSERT_EQ(f.Clips(), (V{"menu_loop", "cat1_loop"}));
    EXPECT_EQ(f.MusicVolume(), 1.0f);
    double fadeEnd = 1.0 / 60 + 0.5 + 2.0;  // the fixture's first frame, the wait, the fade
    // The expected start is 1/60 + 2.5 + 0.1, about 2.617 s, the 0.1 s being the usual scheduling
    // lead. The tolerance of 0.05 s is three frames, too narrow for another short fade to fit in
    // unnoticed.
    EXPECT_NEAR(f.Plays()[1].startFrame / 48000.0, fadeEnd + 0.1, 0.05);
}

TEST(MusicManager, FromOneTrackToAnotherThereIsAShortFadeOut) {
    MusicFixture f;
    f.mm->StartMusic(MusicType::MainMenu);
    f.w.StepSeconds(1.0f);
    f.mm->StartMusic(MusicType::Prestige);
    EXPECT_TRUE(f.player->IsFading);
    // The short fade is caught in the middle at 0.1 s and must be over by 0.25 s, when the new
    // track is on at full volume. A changed transition length has to stay between these two points
    // or the waits must move.
    f.w.StepSeconds(0.1f);
    EXPECT_GT(f.MusicVolume(), 0.0f);
    EXPECT_LT(f.MusicVolume(), 1.0f);
    f.w.StepSeconds(0.15f);
    EXPECT_EQ(f.Clips(), (V{"menu_loop", "prestige_loop"}));
    EXPECT_EQ(f.MusicVolume(), 1.0f);
    EXPECT_TRUE(f.player->lastMusic && f.player->lastMusic->type == MusicType::MainMenu);
}

// A later request cancels a delayed one whatever their delays. In the first half Prestige would be
// due at 1.0 s, but the request at 0.5 s displaces it and the clock runs on to 2.0 s to show it
// never arrives.
TEST(MusicManager, TheNewestStartRequestWinsOverAPendingOne) {
    MusicFixture f;
    f.mm->StartMusic(MusicType::Prestige, 1.0f);
    f.w.StepSeconds(0.5f);
    f.mm->StartMusic(MusicType::MainMenu, 0.0f);
    f.w.StepSeconds(1.5f);
    EXPECT_TRUE(f.Current(MusicType::MainMenu));
    EXPECT_EQ(f.Clips(), (V{"menu_loop"}));

    // Both requests fall in the same frame. FinalChance is due after 0.5 s and Prestige after 1.0
    // s, so waiting 2.0 s would reveal a cancelled Prestige starting on top.
    f.mm->StartMusic(MusicType::Prestige, 1.0f);
    f.mm->StartMusic(MusicType::FinalChance, 0.5f);
    f.w.StepSeconds(2.0f);
    EXPECT_TRUE(f.Current(MusicType::FinalChance));
    EXPECT_EQ(f.Clips(), (V{"menu_loop", "final_loop"}));
}

TEST(MusicManager, ADelayedStartRunsOnRealTimeThroughAPause) {
    MusicFixture f;
    // With the time scale at zero, a delay counted in scaled time would never run out. The checks
    // at 0.9 s and 1.1 s bracket the 1.0 s delay.
    Time::SetTimeScale(0.0f);
    f.mm->StartMusic(MusicType::Prestige, 1.0f);
    f.w.StepSeconds(0.9f);
    EXPECT_FALSE(f.Current(MusicType::Prestige));
    f.w.StepSeconds(0.2f);
    EXPECT_TRUE(f.Current(MusicType::Prestige));
    EXPECT_TRUE(f.w.log().Contains("Started music: Prestige"));
    Time::SetTimeScale(1.0f);
    f.w.StepSeconds(0.2f);
    EXPECT_EQ(f.Clips(), (V{"prestige_loop"}));
}

TEST(MusicManager, ANewFadeReplacesTheRunningOneAndZeroSilencesAtOnce) {
    MusicFixture f;
    f.mm->StartMusic(MusicType::MainMenu);
    f.w.StepSeconds(0.5f);
    f.mm->FadeOutMusic(2.0f);
    f.w.StepSeconds(0.5f);
    // A quarter of the 2 s fade has passed, so a linear fall gives about 0.75; the bounds leave
    // room for frame rounding.
    float mid = f.MusicVolume();
    EXPECT_GT(mid, 0.6f);
    EXPECT_LT(mid, 0.9f);
    f.mm->FadeInMusic(0.5f);
    f.w.StepSeconds(0.6f);
    EXPECT_EQ(f.MusicVolume(), 1.0f);
    EXPECT_FALSE(f.player->IsFading);
    f.w.StepSeconds(1.5f);  // the old fade would have ended here, at 0
    EXPECT_EQ(f.MusicVolume(), 1.0f);

    f.mm->FadeOutMusic(2.0f);
    // One frame lets the 2 s fade get under way, so the zero-length fade has a running one to
    // replace.
    f.w.Step();
    f.mm->FadeOutMusic(0.0f);
    // Read without a step in between: a fade of zero length takes effect inside the call itself.
    // The 2.5 s wait below then outlasts the replaced fade to show that it does not come back.
    EXPECT_EQ(f.MusicVolume(), 0.0f);
    EXPECT_FALSE(f.player->IsFading);
    f.w.StepSeconds(2.5f);
    EXPECT_EQ(f.MusicVolume(), 0.0f);
    EXPECT_FALSE(f.player->IsFading);
}

TEST(MusicManager, MissingTypeIsLoggedAndTheMusicPlayingStays) {
    MusicFixture f;
    f.mm->StartMusic(MusicType::MainMenu);
    // Ending is a valid type that the fixture gives no track. The request must fail before it
    // touches the music already playing.
    f.mm->StartMusic(MusicType::Ending);
    EXPECT_TRUE(f.w.log().Contains(LogType::Error, "No music found for type: Ending"));
    EXPECT_TRUE(f.Current(MusicType::MainMenu));
    // One track per type: a second registration returns false and is logged, rather than replacing
    // the first.
    EXPECT_FALSE(f.player->RegisterTrack({MusicType::MainMenu, nullptr, Clip("again", 10), ""}));
    EXPECT_TRUE(f.w.log().Contains(LogType::Error, "A second music track for type MainMenu was refused"));
}

TEST(MusicManager, CatalogAndTicketEventsFromTheHubPickTheMusic) {
    MusicFixture f;
    struct Case {
        int catalog;
        std::optional<MusicType> expected;
    };
    // The cases share one fixture, so their order matters. The out-of-range numbers 0 and 5 come
    // first, while nothing plays, so comparing has_value() is enough to show that they start
    // nothing. Catalog1 comes last and is the state the checks below build on.
    for (Case c : {Case{0, std::nullopt}, Case{5, std::nullopt}, Case{3, MusicType::Catalog3},
                   Case{1, MusicType::Catalog1}}) {
        auto before = f.player->currentMusic;
        f.hub->OnCatalogUnlocked(c.catalog);
        if (c.expected)
            EXPECT_TRUE(f.Current(*c.expected)) << c.catalog;
        else
            EXPECT_EQ(before.has_value(), f.player->currentMusic.has_value()) << c.catalog;
    }
    // A prestige in progress in the save document holds the catalog music back.
    auto doc = std::make_shared<SaveData>();
    doc->isPrestiging = true;
    SaveData::SetCurrent(doc);
    f.hub->OnCatalogUnlocked(2);
    EXPECT_TRUE(f.Current(MusicType::Catalog1));
    // From here on there is no current save, yet unlocking a catalog must still work and must not
    // log the null save error checked below.
    SaveData::SetCurrent(nullptr);
    // Pages the save reopens while it loads in change nothing; in play they do.
    bool loadingIn = true;
    // The flag is captured by reference, so flipping it below changes the answer without
    // installing a new callback.
    f.mm->isLoadingIn = [&loadingIn] { return loadingIn; };
    f.hub->OnCatalogUnlocked(4);
    EXPECT_TRUE(f.Current(MusicType::Catalog1));
    loadingIn = false;
    f.hub->OnCatalogUnlocked(4);
    EXPECT_TRUE(f.Current(MusicType::Catalog4));
    EXPECT_FALSE(f.w.log().Contains("Save file is null!"));

    // Final Chance is recognised inside a longer name and in any case, while a lower-case "day
    // job" is not taken for the Day Job ticket. A ticket with no music of its own, like Lucky
    // Sevens, leaves the current track alone.
    f.hub->OnTicketUnlocked("Super FINAL CHANCE");
    EXPECT_TRUE(f.Current(MusicType::FinalChance));
    f.hub->OnTicketUnlocked("day job");
    EXPECT_TRUE(f.Current(MusicType::FinalChance));
    f.hub->OnTicketUnlocked("Lucky Sevens");
    EXPECT_TRUE(f.Current(MusicType::FinalChance));
    f.hub->OnTicketUnlocked("Day Job");
    EXPECT_TRUE(f.Current(MusicType::DayJob));
}

TEST(MusicManager, GameSceneLoadedPicksTheMusicOfTheLastUnlockedTicketTwoFramesLater) {
    {
        MusicFixture f;  // no ticket shop yet: nothing unlocked, so the day job plays
        f.hub->OnGameSceneLoaded();
        f.w.Step();
        // The choice is put off: nothing has started after one frame, and the track is there after
        // the second. The other loads step three frames to be past that point.
        EXPECT_FALSE(f.player->currentMusic);
        f.w.Step();
        EXPECT_TRUE(f.Current(MusicType::DayJob));
    }
    {
        MusicFixture f;
        f.mm->StartMusic(MusicType::Catalog1);
        f.mm->lastUnlockedTicketId = [] { return std::optional<std::string>("Lucky Sevens"); };
        f.hub->OnGameSceneLoaded();
        f.w.Step(3);
        EXPECT_TRUE(f.Current(MusicType::Catalog1));
        f.mm->lastUnlockedTicketId = [] { return std::optional<std::string>("Final Chance"); };
        // The ticket now calls for Final Chance, but a prestige in progress holds the change back
        // and Catalog1 stays.
        f.mm->isPrestiging = [] { return true; };
        f.hub->OnGameSceneLoaded();
        f.w.Step(3);
        EXPECT_TRUE(f.Current(MusicType::Catalog1));
        // An empty callback is allowed and counts as not prestiging here, so the same ticket now
        // gets its music.
        f.mm->isPrestiging = nullptr;
        f.hub->OnGameSceneLoaded();
        f.w.Step(3);
        EXPECT_TRUE(f.Current(MusicType::FinalChance));
    }
}

// A ticket that names no music of its own: the highest open act catalog chooses, else what plays
// stays, unless nothing does yet or the menu's music is still on.
TEST(MusicManager, ALoadWithoutATicketOfItsOwnTakesTheOpenCatalogOrTheDayJob) {
    struct Case {
        const char* what;
        std::optional<MusicType> before;
        int openCatalog;
        MusicType expected;
    };
    // An open page outranks the track already playing, as page 4 does over Catalog2. Page 5 has no
    // catalog track, so that case ends like a launch with nothing open and falls back to the day
    // job.
    for (const Case& c : {Case{"fresh launch", std::nullopt, 0, MusicType::DayJob},
                          Case{"from the menu", MusicType::MainMenu, 0, MusicType::DayJob},
                          Case{"reload keeps", MusicType::Catalog3, 0, MusicType::Catalog3},
                          Case{"fresh launch, page 2 open", std::nullopt, 2, MusicType::Catalog2},
                          Case{"reload, page 4 open", MusicType::Catalog2, 4, MusicType::Catalog4},
                          Case{"page past the tracks", std::nullopt, 5, MusicType::DayJob}}) {
        MusicFixture f;
        if (c.before) f.mm->StartMusic(*c.before);
        f.mm->lastUnlockedTicketId = [] { return std::optional<std::string>("Lucky Sevens"); };
        const int open = c.openCatalog;
        f.mm->highestOpenCatalog = [open] { return open; };
        f.hub->OnGameSceneLoaded();
        f.w.Step(3);
        EXPECT_TRUE(f.Current(c.expected)) << c.what;
    }
}

// Songs from the music folder are rendered on the worker and played once they are here; a broken
// one is logged and leaves the music as it was.
TEST(MusicManager, FolderSongsRenderInTheBackgroundAndPlayWhenReady) {
    TestWorld w;
    namespace fs = std::filesystem;
    // The assets path is global to the process, so it is pointed at the temporary folder only
    // while the manager is created, then put back for the tests that follow.
    std::string savedAssets = Platform::AssetsPath();
    fs::path assets = fs::path(w.DataPath()) / "assets";
    fs::create_directories(assets / "music");
    // Each unnamed stream closes at the end of its statement, so the files are complete on disk
    // before the manager looks for them.
    std::ofstream(assets / "music" / "MainMenu.json")
        << R"({"bpm": 120, "instruments": {"i": {"layers": [{}]}},
        "intro": {"tracks": [{"instrument": "i", "notes": "C4 - E4 -"}]},
        "loop": {"tracks": [{"instrument": "i", "notes": "G4 - - - E4 - - -"}]}})";
    // Two different failures: Ending has a valid name but no playable content, which shows up only
    // when it is requested, while Nonsense matches no music type and is warned about as soon as
    // the manager is created.
    std::ofstream(assets / "music" / "Ending.json") << R"({"bpm": 120, "instruments": {}})";
    std::ofstream(assets / "music" / "Nonsense.json") << "{}";
    Platform::SetAssetsPath(assets.string());
    w.EmptyScene();
    auto* mm = GameObject::Create("Music")->AddComponent<MusicManager>();
    Platform::SetAssetsPath(savedAssets);
    EXPECT_TRUE(w.log().Contains(LogType::Warning, "Song file named after no music type"));

    mm->StartMusic(MusicType::MainMenu);
    // The request cannot play at once because the song still has to be rendered; the intro and the
    // loop then make two plays.
    ASSERT_TRUE(StepUntilRendered(w, [] { return Audio::Get().Recorder().Plays().size() == 2; }));
    auto plays = Audio::Get().Recorder().Plays();
    EXPECT_EQ(plays[0].clip, "MainMenu_intro");
    EXPECT_EQ(plays[1].clip, "MainMenu_loop");
    EXPECT_EQ(plays[1].startFrame - plays[0].startFrame, 24000);  // four steps at 120 bpm

    mm->StartMusic(MusicType::Ending);
    ASSERT_TRUE(StepUntilRendered(
        w, [&] { return w.log().Contains(LogType::Error, "Music could not be made for type: Ending"); }));
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Broken song Ending"));
    // Still the two plays of the menu song: the failed request neither added a clip nor restarted
    // the old one.
    EXPECT_EQ(Audio::Get().Recorder().Plays().size(), 2u);
}

// The shipped songs: one per type, each parses with a loop (rendering is checked by the render tool).
TEST(MusicManager, ShippedMusicFolderHasASongForEveryType) {
    TestWorld w;
    std::string folder = Files::Join(Platform::AssetsPath(), "music");
    for (MusicType t : {MusicType::DayJob, MusicType::FinalChance, MusicType::Ending, MusicType::MainMenu,
                        MusicType::Catalog1, MusicType::Catalog2, MusicType::Catalog3, MusicType::Catalog4,
                        MusicType::Prestige}) {
        auto text = Files::ReadText(folder + "/" + MusicTypeName(t) + ".json");
        // ASSERT, because the text is dereferenced below; a missing file ends the test with the
        // name of its type.
        ASSERT_TRUE(text) << MusicTypeName(t);
        TrackerSong song;
        std::string error;
        EXPECT_TRUE(Tracker::Parse(nlohmann::json::parse(*text), song, &error))
            << MusicTypeName(t) << ": " << error;
        EXPECT_GT(song.loop.steps, 0);
        EXPECT_TRUE(song.hasIntro) << MusicTypeName(t);
        // Parser warnings do not make Parse fail, so each is turned into a test failure here; the
        // loop still goes on to the remaining songs.
        for (auto& warning : song.warnings) ADD_FAILURE() << MusicTypeName(t) << ": " << warning;
    }
}
