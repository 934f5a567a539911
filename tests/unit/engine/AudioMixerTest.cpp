#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

using namespace eng;

namespace {

// A mono clip whose every sample is distinct, so any dropped or repeated sample shows.
ClipPtr Ramp(const std::string& name, int frames, float from, float step, int rate = 48000) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[i] = from + step * i;
    return std::make_shared<AudioClip>(name, 1, rate, std::move(s));
}

ClipPtr Constant(float value, int frames, int channels = 1) {
    return std::make_shared<AudioClip>("c", channels, 48000,
                                       std::vector<float>(static_cast<size_t>(frames * channels), value));
}

// Renders in uneven pieces so block edges fall everywhere; gives the left channel.
std::vector<float> RenderLeft(AudioMixer& m, int frames, int piece = 333) {
    std::vector<float> left;
    std::vector<float> buf(2 * static_cast<size_t>(piece));
    while (frames > 0) {
        int n = std::min(piece, frames);
        m.Render(buf.data(), n);
        for (int i = 0; i < n; ++i) left.push_back(buf[2 * i]);
        frames -= n;
    }
    return left;
}

}  // namespace

TEST(AudioMixer, IntroFlowsIntoItsLoopWithoutAGapOrAnOverlap) {
    AudioMixer m;
    const int introFrames = 1001, loopFrames = 517, start = 480;
    auto intro = Ramp("intro", introFrames, -0.5f, 0.0004f);
    auto loop = Ramp("loop", loopFrames, 0.1f, 0.0005f);
    auto iv = std::make_shared<Voice>(intro, AudioBus::Music, 1.0f, 1.0f, false, start);
    auto lv = std::make_shared<Voice>(loop, AudioBus::Music, 1.0f, 1.0f, true, start + introFrames);
    m.Submit(iv);
    m.Submit(lv);
    auto out = RenderLeft(m, start + introFrames + 3 * loopFrames + 10);
    for (int i = 0; i < start; ++i) ASSERT_EQ(out[i], 0.0f) << "frame " << i;
    for (int i = 0; i < introFrames; ++i) ASSERT_EQ(out[start + i], intro->Left(i)) << "intro frame " << i;
    for (int k = 0; k < 3 * loopFrames + 10; ++k)
        ASSERT_EQ(out[start + introFrames + k], loop->Left(k % loopFrames)) << "loop frame " << k;
    EXPECT_TRUE(iv->IsFinished());
    EXPECT_TRUE(lv->IsPlaying());
    EXPECT_EQ(lv->StartedFrame(), start + introFrames);
}

TEST(AudioMixer, BusGainsAreDecibelsAndMultiplyWithMaster) {
    struct Case {
        float masterDb, busDb, expected;
    };
    const Case cases[] = {
        {0, 0, 0.5f},         {0, -6.0206f, 0.25f}, {-6.0206f, -6.0206f, 0.125f}, {6.0206f, -12.0412f, 0.25f},
        {0, SILENT_DB, 0.0f}, {SILENT_DB, 0, 0.0f},
    };
    for (const Case& c : cases) {
        AudioMixer m;
        m.SetBusGainDb(AudioBus::Master, c.masterDb);
        m.SetBusGainDb(AudioBus::SFX, c.busDb);
        m.Submit(std::make_shared<Voice>(Constant(0.5f, 4000), AudioBus::SFX, 1.0f, 1.0f, false, -1));
        m.Submit(std::make_shared<Voice>(Constant(0.25f, 4000, 2), AudioBus::Music, 1.0f, 1.0f, false, -1));
        auto out = RenderLeft(m, 100);
        // The music voice hears only the master.
        float music = 0.25f * DecibelsToGain(c.masterDb);
        EXPECT_NEAR(out[50], std::min(1.0f, c.expected + music), 1e-4f) << c.masterDb << " / " << c.busDb;
    }
}

TEST(AudioMixer, EachVoiceKeepsThePitchItStartedWith) {
    TestWorld w;
    w.EmptyScene();
    auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
    auto clip = Ramp("r", 4800, 0.0f, 0.0001f);
    src->pitch = 2.0f;
    src->PlayOneShot(clip);
    src->pitch = 0.5f;
    src->PlayOneShot(clip);
    auto& plays = Audio::Get().Recorder().Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[0].pitch, 2.0f);
    EXPECT_FLOAT_EQ(plays[1].pitch, 0.5f);
    // At twice the speed the clip is over in half its length; at half speed it takes twice as long.
    w.StepSeconds(0.06f);
    EXPECT_TRUE(src->isPlaying());
    w.StepSeconds(0.15f);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioMixer, PitchResamplesByReadingFasterOrSlower) {
    AudioMixer m;
    auto clip = Ramp("r", 1000, 0.0f, 0.001f);
    m.Submit(std::make_shared<Voice>(clip, AudioBus::SFX, 1.0f, 2.0f, false, 0));
    auto fast = RenderLeft(m, 600);
    for (int i = 0; i < 499; ++i) ASSERT_NEAR(fast[i], clip->Left(2 * i), 1e-6f);
    EXPECT_EQ(fast[550], 0.0f);

    AudioMixer slow;
    slow.Submit(std::make_shared<Voice>(clip, AudioBus::SFX, 1.0f, 0.5f, false, 0));
    auto out = RenderLeft(slow, 1990);
    EXPECT_NEAR(out[201], 0.5f * (clip->Left(100) + clip->Left(101)), 1e-6f);
    EXPECT_NEAR(out[1980], clip->Left(990), 1e-6f);
}

TEST(AudioMixer, APlayingVoiceGlidesToANewPitchWithinOneBlock) {
    AudioMixer m;
    auto clip = Ramp("r", 48000, 0.0f, 0.00001f);
    auto voice = std::make_shared<Voice>(clip, AudioBus::SFX, 1.0f, 1.0f, true, 0);
    m.Submit(voice);
    auto before = RenderLeft(m, 1000, 500);
    voice->SetPitch(2.0f);
    EXPECT_FLOAT_EQ(voice->Pitch(), 2.0f);
    auto glide = RenderLeft(m, 500, 500);
    auto after = RenderLeft(m, 1000, 500);
    // One sample step per output frame before, two after; in between the step grows evenly.
    EXPECT_NEAR(before[999] - before[998], 0.00001f, 1e-7f);
    EXPECT_NEAR(after[500] - after[499], 0.00002f, 1e-7f);
    float last = glide[0] - before[999];
    for (size_t i = 1; i < glide.size(); ++i) {
        const float d = glide[i] - glide[i - 1];
        ASSERT_GE(d, last - 1e-7f) << "the speed never drops back at frame " << i;
        ASSERT_LT(d - last, 0.000001f) << "no jump at frame " << i;
        last = d;
    }
    // The pitch stays in the resampler's range.
    voice->SetPitch(0);
    EXPECT_GT(voice->Pitch(), 0);
}

TEST(AudioMixer, ScheduledStartsLandOnTheirFrameAndLateOnesStartAtOnce) {
    AudioMixer m;
    auto v = std::make_shared<Voice>(Constant(0.5f, 100), AudioBus::SFX, 1.0f, 1.0f, false, 1000);
    m.Submit(v);
    auto out = RenderLeft(m, 900, 256);
    EXPECT_EQ(v->GetState(), Voice::State::Scheduled);
    EXPECT_TRUE(v->IsPlaying());  // scheduled counts as playing, as a caller expects after asking
    auto rest = RenderLeft(m, 300, 256);
    EXPECT_EQ(rest[99], 0.0f);
    EXPECT_EQ(rest[100], 0.5f);
    EXPECT_EQ(rest[199], 0.5f);
    EXPECT_EQ(rest[200], 0.0f);
    EXPECT_EQ(v->StartedFrame(), 1000);
    EXPECT_TRUE(v->IsFinished());

    // Asked for a moment already mixed: it starts with the next block.
    auto late = std::make_shared<Voice>(Constant(0.5f, 100), AudioBus::SFX, 1.0f, 1.0f, false, 10);
    m.Submit(late);
    auto next = RenderLeft(m, 10);
    EXPECT_EQ(next[0], 0.5f);
    EXPECT_EQ(late->StartedFrame(), 1200);
}

TEST(AudioMixer, StopAndVolumeChangesRampOverOneBlockAndFinishedVoicesAreLetGo) {
    AudioMixer m;
    auto v = std::make_shared<Voice>(Constant(0.8f, 48000), AudioBus::SFX, 1.0f, 1.0f, true, -1);
    m.Submit(v);
    RenderLeft(m, 100);
    v->SetVolume(0.5f);
    auto ramp = RenderLeft(m, 100, 100);
    EXPECT_GT(ramp[0], 0.4f);
    EXPECT_LT(ramp[0], 0.8f);  // no jump on the first sample
    EXPECT_NEAR(ramp[99], 0.4f, 1e-6f);
    v->Stop();
    auto stop = RenderLeft(m, 100, 100);
    EXPECT_NEAR(stop[99], 0.0f, 1e-6f);
    EXPECT_GT(stop[0], 0.3f);
    EXPECT_TRUE(v->IsFinished());
    EXPECT_EQ(m.LiveVoiceCount(), 1u);
    m.Reap();
    EXPECT_EQ(m.LiveVoiceCount(), 0u);
}

TEST(AudioMixer, AnyNumberOfVoicesMixAndTheSumIsClampedNotWrapped) {
    AudioMixer m;
    std::vector<VoicePtr> voices;
    for (int i = 0; i < 300; ++i) {
        voices.push_back(
            std::make_shared<Voice>(Constant(0.001f, 2000), AudioBus::SFX, 1.0f, 1.0f, false, -1));
        m.Submit(voices.back());
    }
    auto out = RenderLeft(m, 10);
    EXPECT_NEAR(out[5], 0.3f, 1e-4f);
    for (int i = 0; i < 2000; ++i)
        m.Submit(std::make_shared<Voice>(Constant(0.001f, 2000), AudioBus::SFX, 1.0f, 1.0f, false, -1));
    out = RenderLeft(m, 10);
    EXPECT_EQ(out[5], 1.0f);
}

TEST(AudioSystem, HeadlessClockFollowsTheFrameLoopAndEachWorldStartsAfresh) {
    {
        TestWorld w;
        w.EmptyScene();
        EXPECT_EQ(Audio::Get().Time(), 0.0);
        ASSERT_NE(Audio::Get().Headless(), nullptr);
        w.Step(60);
        EXPECT_NEAR(Audio::Get().Time(), 1.0, 1.0 / 48000);
        Audio::Get().Play(Constant(0.1f, 10), AudioBus::SFX, 1.0f, 1.0f, false, 2.0);
        ASSERT_EQ(Audio::Get().Recorder().Plays().size(), 1u);
        EXPECT_EQ(Audio::Get().Recorder().Plays()[0].startFrame, 96000);
    }
    TestWorld fresh;
    EXPECT_EQ(Audio::Get().Time(), 0.0);
    EXPECT_TRUE(Audio::Get().Recorder().Plays().empty());
}

TEST(AudioSource, OneShotsOverlapVolumeReachesPlayingVoicesAndDisablingStops) {
    TestWorld w;
    w.EmptyScene();
    auto* go = GameObject::Create("s");
    auto* src = go->AddComponent<AudioSource>();
    auto clip = Constant(0.5f, 48000);
    src->PlayOneShot(clip, 0.5f);
    src->PlayOneShot(clip, 1.0f);
    src->SetVolume(0.5f);
    auto& plays = Audio::Get().Recorder().Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    w.Step(2);
    EXPECT_TRUE(src->isPlaying());
    go->SetActive(false);
    w.Step(2);
    EXPECT_FALSE(src->isPlaying());
}
