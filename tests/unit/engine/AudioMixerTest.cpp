#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PcmFile.h"
#include "engine/audio/PendingLoad.h"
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

// The same clip streamed from a file (behind a few bytes of header, as the music cache has).
ClipPtr StreamedCopy(const ClipPtr& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("HEADER!!", 8);
    out.write(reinterpret_cast<const char*>(clip->Data()), static_cast<std::streamsize>(clip->Pcm().size() * 2));
    out.close();
    return AudioClip::Streamed(clip->Name(), clip->Channels(), clip->SampleRate(), clip->Frames(),
                               PcmFile::Open(path), 8);
}

// A stereo clip whose two sides differ and whose every frame is distinct.
ClipPtr StereoRamp(int frames) {
    std::vector<float> s(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = -0.9f + 1.8f * static_cast<float>(i) / static_cast<float>(frames);
        s[2 * i + 1] = 0.3f * std::sin(0.01f * static_cast<float>(i));
    }
    return std::make_shared<AudioClip>("stereo", 2, 48000, s);
}

// Renders stereo in uneven pieces, topping up the streams before each as a filler would.
std::vector<float> RenderPumped(AudioMixer& m, int frames, int piece = 700) {
    std::vector<float> all;
    std::vector<float> buf(2 * static_cast<size_t>(piece));
    while (frames > 0) {
        int n = std::min(piece, frames);
        m.PumpStreams();
        m.Render(buf.data(), n);
        all.insert(all.end(), buf.begin(), buf.begin() + 2 * n);
        frames -= n;
    }
    return all;
}

// What a clip keeps of a float sample (16 bits).
float Q(float v) { return AudioClip::FromPcm(AudioClip::ToPcm(v)); }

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

// Music streams from its file; the hand-over is as exact as with clips in memory.
TEST(AudioMixer, IntroFlowsIntoItsLoopWithoutAGapOrAnOverlap) {
    TestWorld w;
    for (bool streamed : {false, true}) {
        AudioMixer m;
        const int introFrames = 1001, loopFrames = 517, start = 480;
        auto intro = Ramp("intro", introFrames, -0.5f, 0.0004f);
        auto loop = Ramp("loop", loopFrames, 0.1f, 0.0005f);
        ClipPtr playedIntro = streamed ? StreamedCopy(intro, w.DataPath() + "/intro.pcm") : intro;
        ClipPtr playedLoop = streamed ? StreamedCopy(loop, w.DataPath() + "/loop.pcm") : loop;
        auto iv = std::make_shared<Voice>(playedIntro, AudioBus::Music, 1.0f, 1.0f, false, start);
        auto lv = std::make_shared<Voice>(playedLoop, AudioBus::Music, 1.0f, 1.0f, true, start + introFrames);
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
        EXPECT_EQ(iv->Stream() != nullptr, streamed);
    }
}

// A long loop streamed through its one-second read-ahead, at the pitch music plays at and bent:
// what comes out is what the clip in memory gives, sample for sample, round after round.
TEST(AudioMixer, AStreamedClipSoundsExactlyLikeTheSameClipInMemory) {
    TestWorld w;
    auto clip = StereoRamp(70000);  // longer than the read-ahead, so the ring wraps inside a round
    auto streamed = StreamedCopy(clip, w.DataPath() + "/long.pcm");
    EXPECT_EQ(streamed->MemoryBytes(), 0u);
    for (float pitch : {1.0f, 1.37f}) {
        AudioMixer memory, stream;
        memory.Submit(std::make_shared<Voice>(clip, AudioBus::Music, 0.8f, pitch, true, 100));
        auto sv = std::make_shared<Voice>(streamed, AudioBus::Music, 0.8f, pitch, true, 100);
        stream.Submit(sv);
        auto a = RenderPumped(memory, 230000);
        auto b = RenderPumped(stream, 230000);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "pitch " << pitch << ", value " << i;
        EXPECT_EQ(sv->Stream()->Underruns(), 0u);
        EXPECT_LE(sv->Stream()->CapacityFrames(), 48000);
    }
}

// A filler that falls behind costs silence, never old or shifted samples: the music stays on time.
// A file cut short after the clip was made plays silence where it ends, and says so once.
TEST(AudioMixer, AStreamThatRunsDryGoesSilentAndPicksUpOnTime) {
    TestWorld w;
    auto clip = StereoRamp(100000);
    auto streamed = StreamedCopy(clip, w.DataPath() + "/dry.pcm");
    AudioMixer m;
    auto v = std::make_shared<Voice>(streamed, AudioBus::Music, 1.0f, 1.0f, false, 0);
    m.Submit(v);  // reads the first second ahead
    std::vector<float> out(2 * 60000);
    m.Render(out.data(), 60000);  // no top-up meanwhile
    const int64_t ahead = v->Stream()->CapacityFrames();
    EXPECT_EQ(out[2 * (ahead - 1)], clip->Left(ahead - 1));
    EXPECT_EQ(out[2 * ahead], 0.0f);
    EXPECT_EQ(out[2 * 59999 + 1], 0.0f);
    EXPECT_GT(v->Stream()->Underruns(), 0u);
    auto after = RenderPumped(m, 1000, 500);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(after[2 * i + 1], clip->Right(60000 + i)) << "frame " << i;

    RenderPumped(m, 40000);
    EXPECT_TRUE(v->IsFinished());
    EXPECT_FALSE(w.log().Contains(LogType::Error, "Could not read the music"));

    std::filesystem::resize_file(w.DataPath() + "/dry.pcm", 8 + 4 * 30000);
    AudioMixer cut;
    auto c = std::make_shared<Voice>(streamed, AudioBus::Music, 1.0f, 1.0f, false, 0);
    cut.Submit(c);
    auto played = RenderPumped(cut, 101000);
    EXPECT_EQ(played[2 * 29999], clip->Left(29999));
    EXPECT_EQ(played[2 * 30000], 0.0f);
    EXPECT_EQ(played[2 * 99999], 0.0f);
    EXPECT_TRUE(c->IsFinished());
    EXPECT_EQ(w.log().Count("Could not read the music stereo"), 1u);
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
    // A ramp rising by one 16-bit step a frame.
    const float lsb = 1.0f / AudioClip::PCM_SCALE;
    auto clip = Ramp("r", 30000, -0.45f, lsb);
    auto voice = std::make_shared<Voice>(clip, AudioBus::SFX, 1.0f, 1.0f, true, 0);
    m.Submit(voice);
    auto before = RenderLeft(m, 1000, 500);
    voice->SetPitch(2.0f);
    EXPECT_FLOAT_EQ(voice->Pitch(), 2.0f);
    auto glide = RenderLeft(m, 500, 500);
    auto after = RenderLeft(m, 1000, 500);
    // One sample step per output frame before, two after; in between the step grows evenly.
    EXPECT_NEAR(before[999] - before[998], lsb, 1e-7f);
    EXPECT_NEAR(after[500] - after[499], 2 * lsb, 1e-7f);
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
    EXPECT_EQ(rest[100], Q(0.5f));
    EXPECT_EQ(rest[199], Q(0.5f));
    EXPECT_EQ(rest[200], 0.0f);
    EXPECT_EQ(v->StartedFrame(), 1000);
    EXPECT_TRUE(v->IsFinished());

    // Asked for a moment already mixed: it starts with the next block.
    auto late = std::make_shared<Voice>(Constant(0.5f, 100), AudioBus::SFX, 1.0f, 1.0f, false, 10);
    m.Submit(late);
    auto next = RenderLeft(m, 10);
    EXPECT_EQ(next[0], Q(0.5f));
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
    EXPECT_NEAR(ramp[99], Q(0.8f) * 0.5f, 1e-6f);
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
    EXPECT_NEAR(out[5], 300 * Q(0.001f), 1e-4f);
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

namespace {
// A sound card that takes the mixer and never pulls (the test does not need sound).
class SilentCard : public IAudioDevice {
public:
    bool Open(AudioMixer&) override { return true; }
    void Close() override {}
    bool IsVirtual() const override { return false; }
};
}  // namespace

// Sounds are made in the background. With a sound card a frame never waits for one: the voice waits,
// scheduled, and starts in the first frame after its clip arrives (or ends unheard if stopped first).
// Headless, the clip is made at once, so a run plays the same every time.
TEST(AudioSystem, AVoiceWaitsForItsClipWithASoundCardAndHeadlessTheClipIsMadeAtOnce) {
    std::shared_ptr<AudioClip> late, dropped, headless;
    int made = 0;
    auto fill = [&made](const std::shared_ptr<AudioClip>& c) {
        ++made;
        c->Fill(1, 48000, std::vector<int16_t>(4800, 1000));
    };
    auto lateLoad = std::make_shared<PendingLoad>([&] { fill(late); });
    late = AudioClip::Pending("late", lateLoad);
    auto droppedLoad = std::make_shared<PendingLoad>([&] { fill(dropped); });
    dropped = AudioClip::Pending("dropped", droppedLoad);
    {
        AudioSystem card(std::make_unique<SilentCard>(), nullptr);
        auto v = card.Play(late, AudioBus::SFX, 1.0f, 1.0f, false);
        auto d = card.Play(dropped, AudioBus::SFX, 1.0f, 1.0f, false);
        EXPECT_FALSE(late->IsReady());
        EXPECT_TRUE(v->IsPlaying());
        EXPECT_EQ(card.WaitingVoiceCount(), 2u);
        EXPECT_EQ(card.Mixer().LiveVoiceCount(), 0u);
        card.Tick(1.0 / 60);
        EXPECT_EQ(card.WaitingVoiceCount(), 2u);
        d->Stop();
        lateLoad->Run();  // what the sounds worker does
        card.Tick(1.0 / 60);
        EXPECT_EQ(card.WaitingVoiceCount(), 0u);
        EXPECT_EQ(card.Mixer().LiveVoiceCount(), 1u);
        EXPECT_TRUE(d->IsFinished());
        EXPECT_FALSE(dropped->IsReady());  // never needed, never made
        EXPECT_EQ(made, 1);
    }
    auto headlessLoad = std::make_shared<PendingLoad>([&] { fill(headless); });
    headless = AudioClip::Pending("headless", headlessLoad);
    AudioSystem virtualCard(std::make_unique<HeadlessAudioDevice>(), nullptr);
    auto h = virtualCard.Play(headless, AudioBus::SFX, 1.0f, 1.0f, false);
    EXPECT_TRUE(headless->IsReady());
    EXPECT_EQ(headless->Frames(), 4800);
    EXPECT_EQ(virtualCard.WaitingVoiceCount(), 0u);
    EXPECT_EQ(virtualCard.Recorder().Count("headless"), 1u);
    EXPECT_EQ(made, 2);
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

// A voice turned all the way down is not mixed, but it keeps its place: turned up again, it plays
// on exactly where a voice left at full volume is (at its own pitch or another, looping or not), and
// it ends when that one ends.
TEST(AudioMixer, AVoiceTurnedDownKeepsItsPlaceAndEndsOnTime) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        int frames;      // of the clip
        int newPitchAt;  // frames into the silence at which the pitch changes (-1: never)
    };
    const Case cases[] = {
        {"at its own pitch", 1.0f, false, 48000, -1},
        {"faster, looping", 1.37f, true, 5000, -1},
        {"slower", 0.61f, false, 48000, -1},
        {"gliding to a new pitch while silent", 1.0f, true, 7000, 2000},
        {"looping round many times while silent", 1.0f, true, 900, -1},
    };
    for (const Case& c : cases) {
        AudioMixer loud, quiet;
        auto clip = Ramp("r", c.frames, -0.9f, 1.8f / static_cast<float>(c.frames));
        auto a = std::make_shared<Voice>(clip, AudioBus::SFX, 1.0f, c.pitch, c.loop, -1);
        auto b = std::make_shared<Voice>(clip, AudioBus::SFX, 1.0f, c.pitch, c.loop, -1);
        loud.Submit(a);
        quiet.Submit(b);
        auto both = [&](int frames) {
            RenderLeft(loud, frames, 250);
            return RenderLeft(quiet, frames, 250);
        };
        both(1000);
        b->SetVolume(0);
        auto down = both(1000);  // the fade down, then silence
        for (size_t i = 250; i < down.size(); ++i) ASSERT_EQ(down[i], 0.0f) << c.what << " frame " << i;
        if (c.newPitchAt >= 0) {
            both(c.newPitchAt);
            a->SetPitch(1.5f);
            b->SetPitch(1.5f);
        }
        both(5000);
        b->SetVolume(1);
        both(250);  // the fade up
        auto expected = RenderLeft(loud, 2000, 250);
        auto heard = RenderLeft(quiet, 2000, 250);
        for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << c.what << " frame " << i;
        b->SetVolume(0);
        for (int k = 0; k < 400; ++k) {
            both(250);
            ASSERT_EQ(a->IsFinished(), b->IsFinished()) << c.what << " block " << k;
        }
        EXPECT_EQ(a->IsFinished(), !c.loop) << c.what;
        EXPECT_EQ(b->IsFinished(), !c.loop) << c.what;
    }
}
