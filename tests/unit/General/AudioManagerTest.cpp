/*
 * Runs the sound and vibration components inside a TestWorld and judges them by what the null
 * backend recorded, not by real playback. Audio::Get() is the state they share: components play
 * through it, and the tests read names, volumes and pitches back from its Recorder, or vibration
 * entries from its haptics device. Time moves in explicit steps, so cooldowns and delays can be
 * placed to the hundredth of a second. Apart from the test for sounds before the first frame, the
 * AudioManager tests start from AudioFixture, which loads the clip groups and moves past the
 * cooldown before the first call.
 */
#include <gtest/gtest.h>

#include <set>

#include "General/AudioManager.h"
#include "General/HapticsFromAudioSource.h"
#include "General/HapticsManager.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// 480 samples at 48000 Hz give a mono clip of 10 ms. A constant 0.1 is enough, because the tests
// that use these clips look at names and playback settings, not at samples.
ClipPtr Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, 1, 48000, std::vector<float>(480, 0.1f));
}

// A manager with hand-made clip groups; steps of 10 ms make the cooldown easy to cross.
struct AudioFixture {
    // Constructed before the constructor body runs, so the world is already there when the scene
    // and the manager are created in it. The 0.01 is the step in seconds that the timing comments
    // below count with.
    TestWorld w{TestWorld::Options{1234, 0.01f, {1920, 1080}}};
    // Belongs to the GameObject it was added to; the fixture just points at it and does not delete
    // it.
    AudioManager* am = nullptr;
    explicit AudioFixture(const std::vector<std::string>& clips) {
        w.EmptyScene();
        am = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        am->audioFolder = "";
        std::vector<ClipPtr> loaded;
        for (auto& n : clips) loaded.push_back(Clip(n));
        // Group ids come from the clip names with a trailing number dropped: trash1 and trash2
        // both land in "trash", while a name without a number, such as bubblePop, is its own id.
        am->LoadClipGroups(loaded);
        w.Step(10);  // game time 0.1 s: past the cooldown from time 0
    }
    // Clip names in the order they were played. A call that the manager refuses leaves no entry,
    // so silence shows up as a missing name.
    std::vector<std::string> Played() { return Audio::Get().Recorder().ClipNames(); }
    void Clear() { Audio::Get().Recorder().Clear(); }
};

// Counts from 1, as the clip names do: Names("lose", 2) gives lose1 and lose2.
std::vector<std::string> Names(const std::string& base, int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(base + std::to_string(i));
    return out;
}

using V = std::vector<std::string>;

}  // namespace

// With the first play at 0.10 s, the call at 0.13 s is refused and the one at 0.16 s is heard, so
// the cooldown ends somewhere between 0.03 and 0.06 s. A refused call must leave the index at 1;
// otherwise the third call would play reward3 and the sequence would skip a note.
TEST(AudioManager, RewardStepsWithinTheCooldownAreSilentAndDoNotAdvance) {
    AudioFixture f(Names("reward", 3));
    f.am->PlayRewardSound(false);
    f.w.Step(3);  // 0.03 s later
    f.am->PlayRewardSound(false);
    EXPECT_EQ(f.am->rewardSoundIndex, 1);
    f.w.Step(3);  // 0.06 s after the first
    f.am->PlayRewardSound(false);
    EXPECT_EQ(f.Played(), (V{"reward1", "reward2"}));
}

TEST(AudioManager, RewardSequenceWrapsAndSharesOneIndexWithTheJackpotList) {
    auto clips = Names("reward", 5);
    for (auto& n : Names("rewardJackpot", 3)) clips.push_back(n);
    AudioFixture f(clips);
    // Six steps are 0.06 s, enough to leave the cooldown between plays. Four plays bring the index
    // to 4, which is valid for the five reward clips but past the end of the three jackpot clips.
    for (int i = 0; i < 4; ++i) {
        f.am->PlayRewardSound(false);
        f.w.Step(6);
    }
    EXPECT_EQ(f.am->rewardSoundIndex, 4);
    // Index 4 does not fit the jackpot list, so the call starts that list over: it plays
    // rewardJackpot1 and leaves 1. The next ordinary reward continues from that same 1 and plays
    // reward2, not reward5.
    f.am->PlayRewardSound(true);
    EXPECT_EQ(f.am->rewardSoundIndex, 1);
    f.w.Step(6);
    f.am->PlayRewardSound(false);
    EXPECT_EQ(f.Played(), (V{"reward1", "reward2", "reward3", "reward4", "rewardJackpot1", "reward2"}));
}

TEST(AudioManager, RewardSequenceOfThreeCyclesAndResetStartsOver) {
    AudioFixture three(Names("reward", 3));
    for (int i = 0; i < 5; ++i) {
        three.am->PlayRewardSound(false);
        three.w.Step(6);
    }
    EXPECT_EQ(three.Played(), (V{"reward1", "reward2", "reward3", "reward1", "reward2"}));
    // The index stands at 2 here, so without the reset the next sound would be reward3. The loop's
    // last six steps have already passed the cooldown, which therefore cannot silence the call
    // below.
    three.am->ResetRewardSound();
    three.Clear();
    three.am->PlayRewardSound(false);
    EXPECT_EQ(three.Played(), (V{"reward1"}));
}

TEST(AudioManager, EmptySequenceGroupsPlayNothingAndKeepTheirIndex) {
    AudioFixture f({"buy"});
    // Nonzero values are planted so that a reset to 0 would be noticed as well as an advance. With
    // no clips in a group there is no length to wrap by, so the call has to leave before it
    // touches the index.
    f.am->rewardSoundIndex = 2;
    f.am->loseSoundIndex = 1;
    f.am->PlayRewardSound(true);
    f.am->PlayLoseSound();
    EXPECT_TRUE(f.Played().empty());
    EXPECT_EQ(f.am->rewardSoundIndex, 2);
    EXPECT_EQ(f.am->loseSoundIndex, 1);
}

TEST(AudioManager, LoseStepStaysQuietForAQuietOpenTicketAndOtherwiseRisesAtReducedVolume) {
    AudioFixture f(Names("lose", 2));
    bool quiet = true;
    // The manager asks this callback at the time of the call. It captures the local flag by
    // reference, so changing quiet below changes the answer without setting a new callback.
    f.am->openTicketStaysQuiet = [&] { return quiet; };
    f.am->PlayLoseSound();
    EXPECT_TRUE(f.Played().empty());
    EXPECT_EQ(f.am->loseSoundIndex, 0);
    quiet = false;
    f.am->PlayLoseSound();
    f.am->PlayLoseSound();  // no cooldown on the lose sequence
    f.am->PlayLoseSound();
    EXPECT_EQ(f.Played(), (V{"lose1", "lose2", "lose1"}));
    // Entry 0 is the first audible lose step, since the quiet call recorded nothing.
    EXPECT_FLOAT_EQ(Audio::Get().Recorder().Plays()[0].volume, 0.7f);
}

TEST(AudioManager, UnknownIdLogsAndPlaysNothingWhileVariantsShareTheirGroup) {
    AudioFixture f({"trash1", "trash2", "rewardJackpot1", "reward1", "bubblePop"});
    f.am->PlaySound("nope");
    EXPECT_TRUE(f.w.log().Contains(LogType::Error, "Could not find sound with id: nope"));
    EXPECT_TRUE(f.Played().empty());
    EXPECT_EQ(f.am->GetClips("trash").size(), 2u);
    EXPECT_EQ(f.am->GetClips("rewardJackpot").size(), 1u);
    // "rewardJackpot1" also begins with "reward", yet it must not be counted here. Matching ids by
    // prefix would give 2 and mix jackpot clips into the ordinary sequence.
    EXPECT_EQ(f.am->GetClips("reward").size(), 1u);
    std::set<std::string> seen;
    // Forty draws make it practically certain that both variants turn up if the choice is even.
    // GetAudioFromID picks a clip without playing it, which is why the recorder is still empty
    // after the loop.
    for (int i = 0; i < 40; ++i) seen.insert(f.am->GetAudioFromID("trash")->Name());
    EXPECT_EQ(seen, (std::set<std::string>{"trash1", "trash2"}));
    f.am->PlaySound(ClipPtr{}, 1.0f);  // a missing clip is silently nothing
    EXPECT_TRUE(f.Played().empty());
    f.am->PlaySound("bubblePop", 0.4f);
    f.am->PlaySound("bubblePop", 1.0f);  // overlapping plays both sound
    ASSERT_EQ(f.Played(), (V{"bubblePop", "bubblePop"}));
    EXPECT_FLOAT_EQ(Audio::Get().Recorder().Plays()[0].volume, 0.4f);
}

TEST(AudioManager, SoundsAskedForBeforeTheFirstFrameAreNotFound) {
    TestWorld w;
    w.EmptyScene();
    // Built by hand instead of with AudioFixture, because the fixture loads groups and steps the
    // world. Here no frame runs between adding the component and asking for a sound, so the lookup
    // has to end in the logged error.
    auto* am = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    am->audioFolder = "";
    am->PlaySound("buttonClick");
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Could not find sound with id: buttonClick"));
}

TEST(AudioManager, RandomPitchIsDrawnInRangeAndKeptOnItsSource) {
    AudioFixture f({"bubblePop"});
    // No step between the calls: the twenty plays show that this path has no cooldown like that of
    // the reward sequence.
    for (int i = 0; i < 20; ++i) f.am->PlayRandomPitchSound("bubblePop", 0.8f, 1.2f, 0.7f);
    std::set<float> pitches;
    for (auto& p : Audio::Get().Recorder().Plays()) {
        EXPECT_GE(p.pitch, 0.8f);
        EXPECT_LE(p.pitch, 1.2f);
        EXPECT_FLOAT_EQ(p.volume, 0.7f);
        pitches.insert(p.pitch);
    }
    // The set keeps distinct pitches, so a fixed pitch would give a size of 1. The limit of 10 out
    // of 20 leaves room for a few equal draws.
    EXPECT_GT(pitches.size(), 10u);
    EXPECT_FLOAT_EQ(f.am->randomPitchSfxSource->pitch, Audio::Get().Recorder().Plays().back().pitch);
    // The plain source is untouched.
    EXPECT_FLOAT_EQ(f.am->sfxSource->pitch, 1.0f);
}

TEST(AudioManager, DelayedSoundWaitsGameTimeAndHoldsWhilePaused) {
    AudioFixture f({"death"});
    f.am->PlaySoundDelayed(0.5f, "death", 0.9f);
    // At time scale 0 the two seconds stepped here add no game time. A delay measured in real time
    // would have run out four times over and failed the next check.
    Time::SetTimeScale(0.0f);
    f.w.StepSeconds(2.0f);
    EXPECT_TRUE(f.Played().empty());
    Time::SetTimeScale(1.0f);
    // 0.45 s of the 0.5 s delay have now passed; the further 0.1 s below brings it to 0.55 s.
    // Staying clear of exactly 0.5 keeps float rounding out of the result.
    f.w.StepSeconds(0.45f);
    EXPECT_TRUE(f.Played().empty());
    f.w.StepSeconds(0.1f);
    EXPECT_EQ(f.Played(), (V{"death"}));
    EXPECT_FLOAT_EQ(Audio::Get().Recorder().Plays()[0].volume, 0.9f);
}

TEST(HapticsManager, PlaysOnlyTheThreeExactNamesAndRespectsTheSwitch) {
    TestWorld w;
    w.EmptyScene();
    auto* hm = GameObject::Create("Haptics")->AddComponent<HapticsManager>();
    auto* motor = dynamic_cast<RecordingHaptics*>(&Audio::Get().HapticsDevice());
    // The cast gives null if the device is not the recording one, and the assertion then ends the
    // test before motor is used.
    ASSERT_NE(motor, nullptr);
    // Seven names go in and three come out: the match is case-sensitive and covers the whole name,
    // so "Death" and "ring" do nothing.
    for (const char* name : {"death", "jackpot", "ringing", "Death", "JACKPOT", "", "ring"})
        hm->PlayHaptic(name);
    EXPECT_EQ(motor->Played(), (V{"death", "jackpot", "ringing"}));
    Audio::Get().SetHapticsEnabled(false);
    hm->PlayHaptic("death");
    // Still 3: while haptics are off, the request is dropped and not kept for when they are
    // switched on again.
    EXPECT_EQ(motor->Played().size(), 3u);
    Audio::Get().SetHapticsEnabled(true);
    Audio::Get().SetHapticsLevel(0.5f);
    hm->PlayHaptic("jackpot");
    EXPECT_FLOAT_EQ(motor->entries.back().level, 0.5f);
}

// The shipped sounds: every id the game plays exists, with several variants for the sequences.
TEST(AudioManager, ShippedFolderHasEverySoundIdTheGamePlays) {
    AudioFixture f({});
    f.am->LoadClipGroups(AudioLibrary::LoadFolder("audio"));
    EXPECT_FALSE(f.w.log().Contains(LogType::Error, "Broken sound recipe"));
    EXPECT_FALSE(f.w.log().Contains("are named"));
    for (const char* id : {"reward",
                           "rewardJackpot",
                           "lose",
                           "buttonClick",
                           "error",
                           "buy",
                           "levelUp",
                           "cardPlace",
                           "cardSlide",
                           "cashOut",
                           "bubblePop",
                           "plateBreaking",
                           "paperTouchShort",
                           "jackpot",
                           "rewardBig",
                           "drumRollHit",
                           "moneyLost",
                           "death",
                           "prestigeWoup",
                           "eggTimerWindUp",
                           "eggTimerRinging",
                           "fanStart",
                           "fanStop",
                           "mundoDeath",
                           "trash",
                           "no",
                           "trashCanDeath",
                           "phonePickup",
                           "phonePutDown",
                           "phoneRinging",
                           "voiceRed",
                           "voiceBlue",
                           "shockwave",
                           "eyeOpening",
                           "rumbleLoop",
                           "doorOpen",
                           "knockOut",
                           "cityDestruction",
                           "buttonHover",
                           "buttonPress",
                           "buttonRelease",
                           "buttonHold",
                           "scratchLoop",
                           "ambience"})
        EXPECT_FALSE(f.am->GetClips(id).empty()) << id;
    // The sequences step through their variants in order, so a group with few clips would soon
    // repeat itself.
    for (const char* seq : {"reward", "rewardJackpot", "lose"})
        EXPECT_GE(f.am->GetClips(seq).size(), 5u) << seq;
    // Natural order: the second variant comes before the tenth.
    const auto& reward = f.am->GetClips("reward");
    // The names must run from 1 without a gap. Plain text sorting would put reward10 ahead of
    // reward2 and fail at i = 1.
    for (size_t i = 0; i < reward.size(); ++i) EXPECT_EQ(reward[i]->Name(), "reward" + std::to_string(i + 1));
    for (auto& [id, clips] : f.am->audioDict)
        for (auto& c : clips) {
            // The largest absolute sample of the clip. The lower bound catches a sound that came
            // out nearly silent, the upper one a sound at or near full scale, where it would clip.
            float peak = 0;
            for (float v : c->ToFloat()) peak = std::max(peak, std::abs(v));
            EXPECT_GT(peak, 0.05f) << c->Name();
            EXPECT_LT(peak, 0.99f) << c->Name();
        }
}

TEST(HapticsFromAudioSource, VibrationStartsAndStopsWithTheSoundAndFollowsItsVolume) {
    TestWorld w;
    w.EmptyScene();
    auto* go = GameObject::Create("Phone");
    auto* src = go->AddComponent<AudioSource>();
    auto* mirror = go->AddComponent<HapticsFromAudioSource>();
    mirror->hapticcSource = std::make_shared<HapticSource>(HapticClip{"ring", {{1.0f, 0.5f}}});
    // The level sent to the motor is the source's volume times this: 1.0 gives 0.5, and the later
    // 0.6 gives 0.3.
    mirror->levelMultiplier = 0.5f;
    auto* motor = dynamic_cast<RecordingHaptics*>(&Audio::Get().HapticsDevice());
    ASSERT_NE(motor, nullptr);
    src->clip = std::make_shared<AudioClip>("ring", 1, 48000, std::vector<float>(4800, 0.1f));  // 0.1 s
    src->Play();
    w.Step();
    src->SetVolume(0.6f);
    w.Step();
    // These steps let the 0.1 s clip run out. They add a single "stop" and no further "level", so
    // a level is sent when it changes and not on each frame.
    w.Step(6);
    std::vector<std::string> actions;
    for (auto& e : motor->entries) actions.push_back(e.action);
    EXPECT_EQ(actions, (V{"play", "level", "level", "stop"}));
    EXPECT_FLOAT_EQ(motor->entries[1].level, 0.5f);
    EXPECT_FLOAT_EQ(motor->entries[2].level, 0.3f);

    // Without a haptic source nothing reaches the motor.
    motor->entries.clear();
    mirror->hapticcSource.reset();
    src->Play();
    w.Step(3);
    EXPECT_TRUE(motor->entries.empty());
}
