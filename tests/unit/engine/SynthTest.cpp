/*
 * Checks the audio code from JSON text to finished samples: a recipe or song is parsed, rendered
 * to a clip, then measured (peak, zero crossings, jumps at seams) or compared sample for sample
 * with a second way of making the same sound. One path renders a note or song whole, the other in
 * windows or blocks, and the two must agree exactly. The library tests add files on disk, with
 * TestWorld giving the data folder and the log. Renders are also remembered within the process, so
 * AudioLibrary::ForgetRenders has to come between two loads when the second is meant to reach the
 * cache file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/NaturalOrder.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Tracker.h"
#include "engine/audio/WavFile.h"
#include "engine/backends/null/TestWorld.h"

using namespace eng;

namespace {

// A recipe that is refused fails the test but is still rendered, because gtest's ASSERT macros
// can't be used in a function that returns a value. Text that isn't JSON at all throws from
// json::parse before that point.
std::shared_ptr<AudioClip> RenderText(const char* text) {
    SynthRecipe r;
    std::string error;
    EXPECT_TRUE(ParseSynthRecipe(nlohmann::json::parse(text), r, &error)) << error;
    return Synth::Render(r, "t");
}

// Gives 0 for an empty vector. A NaN is passed over, since std::max keeps p when the comparison
// with NaN is false, so a caller that cares about finite samples has to test for that separately.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

// Largest jump between neighbouring frames of one channel.
float LargestStep(const std::vector<float>& stereo) {
    // Samples are interleaved left, right, so the same channel's previous value lies two back.
    // Comparing with i - 1 would measure the stereo difference instead. With one frame or none the
    // result is 0.
    float m = 0;
    for (size_t i = 2; i < stereo.size(); ++i) m = std::max(m, std::abs(stereo[i] - stereo[i - 2]));
    return m;
}

}  // namespace

TEST(Synth, RendersAPitchedToneAtItsPeakLevelStartingAndEndingOnSilence) {
    auto clip = RenderText(
        R"({"note":"A4","peakDb":-6,"layers":[{"wave":"sine","duration":0.5,"attack":0.01,"release":0.05}]})");
    ASSERT_EQ(clip->Channels(), 1);
    // The attack lies inside the duration and the release follows it: 0.5 + 0.05 = 0.55 s.
    EXPECT_NEAR(clip->LengthSeconds(), 0.55, 0.01);
    const std::vector<float> samples = clip->ToFloat();
    // -6 dB as an amplitude is 10^(-6/20), about 0.501.
    EXPECT_NEAR(Peak(samples), 0.501f, 0.01f);
    EXPECT_NEAR(samples.front(), 0.0f, 1e-3f);
    EXPECT_NEAR(samples.back(), 0.0f, 1e-3f);
    // 440 Hz: about 440 upward zero crossings a second in the held part.
    int crossings = 0;
    // At 48000 frames a second this window runs from 0.1 s to 0.35 s, past the 0.01 s attack and
    // ahead of the release at 0.5 s. A quarter of a second of 440 Hz gives 110 crossings, and one
    // more or less depends on where in the cycle the window begins.
    for (size_t i = 4800; i < 4800 + 48000 / 4; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    EXPECT_NEAR(crossings, 110, 1);
}

TEST(Synth, EveryWaveAndFilterRendersFiniteAndFreeOfDC) {
    for (const char* wave : {"sine", "square", "saw", "triangle", "noise", "pluck"}) {
        for (const char* filter : {"none", "lowpass", "highpass", "bandpass"}) {
            // Each of the 24 pairs also carries a falling cutoff, a pitch slide and three detuned
            // voices, so the filters run with moving settings and not just a steady one.
            std::string text =
                std::string(R"({"note":"C3","layers":[{"wave":")") + wave + R"(","filter":")" + filter +
                R"(","cutoff":1200,"cutoffEnd":300,"slide":-5,"slideTime":0.2,"unison":3,"spread":20,"duration":0.4}]})";
            auto clip = RenderText(text.c_str());
            double sum = 0;
            for (float v : clip->ToFloat()) {
                // This stops at the first bad sample. A single NaN would spoil the sum, and Peak
                // would not show it.
                ASSERT_TRUE(std::isfinite(v)) << wave << " " << filter;
                sum += v;
            }
            // The mean of the samples is the constant offset left in the sound; an offset costs
            // headroom and clicks where the clip starts or stops.
            EXPECT_LT(std::abs(sum / clip->ToFloat().size()), 0.01) << wave << " " << filter;
            // The recipe names no peak level, so this bounds the level used by default: 0.71 is
            // just over -3 dB, which is 10^(-3/20) = 0.708.
            EXPECT_LE(Peak(clip->ToFloat()), 0.71f);
        }
    }
}

TEST(Synth, BrokenRecipesAreRefusedWithAReason) {
    // All five are well-formed JSON, so json::parse accepts them and the refusal has to come from
    // ParseSynthRecipe: a root that is no object, an empty layer list, an unknown wave, an unknown
    // note, an unknown filter.
    const char* cases[] = {R"([])", R"({"layers":[]})", R"({"layers":[{"wave":"kazoo"}]})",
                           R"({"note":"H9","layers":[{}]})", R"({"layers":[{"filter":"comb"}]})"};
    for (const char* text : cases) {
        SynthRecipe r;
        // Declared inside the loop so that the reason given for an earlier case can't satisfy the
        // check for a later one.
        std::string error;
        EXPECT_FALSE(ParseSynthRecipe(nlohmann::json::parse(text), r, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Synth, NoteNamesAndChords) {
    EXPECT_NEAR(NoteFrequency("A4"), 440.0f, 1e-3f);
    // Equal temperament from A4: C4 is nine semitones lower, 440 * 2^(-9/12) = 261.626.
    EXPECT_NEAR(NoteFrequency("C4"), 261.626f, 1e-2f);
    EXPECT_NEAR(NoteFrequency("F#3"), 184.997f, 1e-2f);
    EXPECT_NEAR(NoteFrequency("Bb2"), 116.541f, 1e-2f);
    // A frequency of 0 marks a name that can't be read: an unknown letter, a missing octave, or an
    // octave number too big for a 32-bit int, which must be refused and not overflow.
    EXPECT_EQ(NoteFrequency("X4"), 0.0f);
    EXPECT_EQ(NoteFrequency("C"), 0.0f);
    EXPECT_EQ(NoteFrequency("C99999999999999"), 0.0f);
    // Chords come back as MIDI note numbers, with C4 at 60, stacked upward from the root in the
    // given octave. A3 is 12 * (3 + 1) + 9 = 57, and the minor third and fifth above it are 60 and
    // 64, so a chord may run into the next octave.
    EXPECT_EQ(Tracker::ChordNotes("Am", 3), (std::vector<int>{57, 60, 64}));
    EXPECT_EQ(Tracker::ChordNotes("Fmaj7", 3), (std::vector<int>{53, 57, 60, 64}));
    // An unknown root and an unknown chord ending both give an empty list, not a guess at the
    // nearest chord.
    EXPECT_TRUE(Tracker::ChordNotes("Q7", 3).empty());
    EXPECT_TRUE(Tracker::ChordNotes("Cwhatever", 3).empty());
}

TEST(NaturalOrder, DigitsCompareByValue) {
    std::vector<std::string> names = {"reward10",       "reward2", "Reward3", "reward1",
                                      "rewardJackpot1", "lose02",  "lose2",   "lose1"};
    // The expected order pins down three rules beyond digit values: case is ignored (Reward3 sits
    // between reward2 and reward10), a digit comes before a letter (reward10 before
    // rewardJackpot1), and equal numbers are settled by their spelling (lose2 before lose02).
    // Without that last rule std::sort, which isn't stable, could leave the two in either order.
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"lose1", "lose2", "lose02", "reward1", "reward2", "Reward3",
                                               "reward10", "rewardJackpot1"}));
}

// A note added a window at a time gives AddNote's very floats, whatever the windows: kept from
// window to window or started afresh for each, on a plain buffer that cuts the note off and on a
// wrapping one it crosses the end of, or goes round several times.
TEST(Synth, StreamedNoteAddsWhatTheWholeNoteAdds) {
    const char* recipes[] = {
        // a long pad: detuned saws under a sweeping filter, with vibrato and tremolo
        R"({"layers":[{"wave":"saw","unison":3,"spread":15,"filter":"lowpass","cutoff":3000,"cutoffEnd":400,
            "q":2,"attack":0.1,"release":0.8,"vibratoRate":5,"vibratoDepth":12,"tremoloRate":3,"tremoloDepth":0.3},
           {"wave":"square","duty":0.3,"semitones":-12,"slide":-3,"slideTime":0.2,"slideDelay":0.05,"volume":0.4,
            "pan":0.5}]})",
        // a plucked string and sparse noise clicks through a band-pass
        R"({"seed":9,"layers":[{"wave":"pluck","brightness":0.7,"release":0.3},
           {"wave":"noise","density":0.2,"filter":"bandpass","cutoff":2000,"release":0.2,"pan":-0.7}]})",
        // an FM bell ringing three times, the first before the note's own start
        R"({"layers":[{"wave":"sine","fmRatio":3.5,"fmIndex":2,"fmDecay":4,"duration":0.05,"release":0.4,
            "start":-0.02,"repeat":3,"interval":0.13,"repeatDecay":0.6},
           {"wave":"triangle","freq":110,"duration":0.3,"filter":"highpass","cutoff":50,"cutoffEnd":900,
            "sweepTime":0.1}]})",
    };
    // A low rate keeps the buffers short, which matters because each note is rendered again for
    // many window sizes.
    const int rate = 8000;
    // Where a note goes: the buffer's length and the note's start, both in frames, how long the
    // note is held, and whether what passes the end carries on from the front.
    struct Place {
        const char* what;
        int64_t frames, at;
        float gate;
        bool wrap;
    };
    // At 8000 Hz a gate of 0.5 s is 4000 frames: more than the 3500 left after frame 2500 in the
    // first case, and the 2000 left after frame 4000 in the second. In the third, 0.6 s is 4800
    // frames, over three rounds of a 1500-frame loop before the release begins.
    const Place places[] = {
        {"cut off by the end", 6000, 2500, 0.5f, false},
        {"crossing a wrapping end", 6000, 4000, 0.5f, true},
        {"round a short loop several times", 1500, 700, 0.6f, true},
    };
    for (const char* text : recipes) {
        SynthRecipe recipe;
        std::string error;
        ASSERT_TRUE(ParseSynthRecipe(nlohmann::json::parse(text), recipe, &error)) << error;
        for (const Place& pl : places) {
            SCOPED_TRACE(std::string(pl.what) + ": " + text);
            // Two floats a frame, and zeroed because notes are added to what the buffer already
            // holds.
            std::vector<float> whole(static_cast<size_t>(pl.frames) * 2, 0.0f);
            Synth::AddNote(recipe, 220.0f, pl.gate, 0.8f, -0.2f, whole.data(), pl.frames, pl.at, pl.wrap, rate, 5);
            // One frame at a time, a size that divides neither buffer length, a middling one, and
            // the whole buffer at once. With 97 the window edges drift across the note instead of
            // falling at regular places in it.
            for (int64_t window : {int64_t{1}, int64_t{97}, int64_t{1024}, pl.frames}) {
                for (bool afresh : {false, true}) {
                    if (afresh && window == 1) continue;  // slow, and no more telling than 97
                    std::vector<float> streamed(whole.size(), 0.0f), scratch;
                    // Carries its state from window to window and is fed adjoining windows in
                    // rising order. The afresh branch builds a new note for each window, which
                    // therefore has to find its state at frame `from` without having rendered what
                    // came before.
                    Synth::StreamedNote kept(recipe, 220.0f, pl.gate, 0.8f, -0.2f, pl.at, rate, 5);
                    for (int64_t from = 0; from < pl.frames; from += window) {
                        // The last window may be short: 6000 frames in steps of 97 leave 83.
                        const int64_t to = std::min(pl.frames, from + window);
                        // Holds just this window, so its first sample belongs to frame `from`,
                        // while the frame count and wrap flag passed to Add still describe the
                        // full buffer.
                        std::vector<float> part(static_cast<size_t>(to - from) * 2, 0.0f);
                        if (afresh)
                            Synth::StreamedNote(recipe, 220.0f, pl.gate, 0.8f, -0.2f, pl.at, rate, 5)
                                .Add(part.data(), pl.frames, pl.wrap, from, to, scratch);
                        else
                            kept.Add(part.data(), pl.frames, pl.wrap, from, to, scratch);
                        // A plain copy is enough, because a window is visited once and must
                        // already contain each pass of a wrapping note that falls in it. The
                        // factor 2 turns a frame offset into a sample offset.
                        std::copy(part.begin(), part.end(), streamed.begin() + 2 * from);
                    }
                    // Exact float equality, with no tolerance: even a different order of additions
                    // could change the last bits and fail here.
                    ASSERT_EQ(streamed, whole) << "windows of " << window << (afresh ? ", afresh" : "");
                }
            }
        }
    }
}

TEST(Tracker, LoopIsSeamlessWithItselfAndTheIntroHandsOverWithoutAClick) {
    const char* song = R"({
      "bpm": 120, "delay": {"steps": 3, "feedback": 0.4},
      "instruments": {
        "pad": {"layers": [{"wave": "saw", "unison": 2, "spread": 12, "filter": "lowpass", "cutoff": 1500,
                            "attack": 0.05, "release": 0.6}]},
        "bell": {"layers": [{"wave": "sine", "fmRatio": 3.5, "fmIndex": 2, "fmDecay": 4, "attack": 0.002,
                             "decay": 0.3, "sustain": 0.0, "release": 0.8}]}
      },
      "intro": {"steps": 16, "tracks": [{"instrument": "pad", "chords": "Fmaj7 - - - - - - - C - - - - - - -"}]},
      "loop": {"steps": 32, "tracks": [
        {"instrument": "pad", "chords": "Am - - - - - - - F - - - - - - - C - - - - - - - G - - - - - - -", "volume": 0.5},
        {"instrument": "bell", "notes": "E5 . G5 . A5 . . C6 B5 . G5 . E5 . D5 . E5 . G5 . A5 . . C6 D6 . B5 . G5 . . B5", "send": 0.5}
      ]}
    })";
    TrackerSong parsed;
    std::string error;
    ASSERT_TRUE(Tracker::Parse(nlohmann::json::parse(song), parsed, &error)) << error;
    RenderedSong r = Tracker::Render(parsed, "test");
    ASSERT_TRUE(r.intro && r.loop);
    EXPECT_EQ(r.loop->Frames(), 32 * 6000);  // 120 bpm, 4 steps a beat: 6000 frames a step
    EXPECT_EQ(r.intro->Frames(), 16 * 6000);
    // The song sets no level of its own, yet the loop comes out peaking at -6 dB (0.501).
    EXPECT_NEAR(Peak(r.loop->ToFloat()), 0.501f, 0.01f);
    // A seam is fine when its step is no larger than the steps inside the music.
    const auto& loop = r.loop->ToFloat();
    const auto& intro = r.intro->ToFloat();
    // The yardstick is taken from the loop itself, as bright sounds have large steps of their own
    // and a fixed limit would be either too strict or too lax.
    float inside = LargestStep(loop);
    for (int c = 0; c < 2; ++c) {
        // Follows playback order: the loop's last frame runs into its first. The index size - 2 +
        // c picks channel c of the last stereo frame.
        EXPECT_LE(std::abs(loop[c] - loop[loop.size() - 2 + c]), inside) << "loop seam, channel " << c;
        // The intro ends where the loop begins, so its last frame is held against the loop's
        // first.
        EXPECT_LE(std::abs(loop[c] - intro[intro.size() - 2 + c]), inside) << "intro seam, channel " << c;
    }
}

// The part-by-part render (what the game writes into its music cache) gives the very samples of
// the whole render, whatever the block size: notes cut by block edges, the last notes' tails
// wrapping onto the loop's start, note repeats, swing, chords, the echo's passes round the loop,
// a track without an instrument, no intro, and an echo longer than the loop.
TEST(Tracker, StreamedRenderGivesTheWholeRendersSamples) {
    // These strings are fragments of JSON to be joined below. This one closes its own object and
    // has no comma after it.
    const std::string instruments = R"("instruments": {
        "pad": {"layers": [{"wave": "saw", "unison": 2, "spread": 12, "filter": "lowpass", "cutoff": 1500,
                            "attack": 0.05, "release": 0.7}]},
        "echoes": {"layers": [{"wave": "square", "duration": 0.02, "release": 0.05, "start": 0.01,
                               "repeat": 3, "interval": 0.15, "repeatDecay": 0.6},
                              {"wave": "noise", "duration": 0.01, "release": 0.02, "pan": -0.5}]},
        "bell": {"layers": [{"wave": "sine", "fmRatio": 3.5, "fmIndex": 2, "fmDecay": 4, "attack": 0.002,
                             "decay": 0.3, "sustain": 0.0, "release": 0.9}]}})";
    // The closing brace ends the loop object, not the song, so the cases add one more. The last
    // track strikes its chord on step 15 of 16, which leaves its tail to run over the end.
    const std::string tracks = R"("tracks": [
        {"instrument": "pad", "chords": "Am - - - F - - - C - - - G - - Dsus4", "volume": 0.5, "send": 0.3},
        {"instrument": "nobody", "notes": "C4 C4 C4 C4"},
        {"instrument": "echoes", "notes": "x . x:0.5 . x . . x . x . . x . x x", "pan": 0.3},
        {"instrument": "bell", "chords": "C - Am - F - G -", "style": "arp", "rate": 2, "octave": 5, "send": 0.6},
        {"instrument": "bell", "notes": ". . . . . . . . . . . . . . C6+E6 -", "send": 0.8}]})";
    // Ends in a comma so that it can stand right before "loop", or be left out altogether.
    const std::string intro = R"("intro": {"steps": 8, "tracks": [{"instrument": "pad", "notes": "C3 - - - G3 - - -"},
                                  {"instrument": "bell", "notes": ". . . . . . E5 -", "send": 0.5}]},)";
    struct Case {
        const char* what;
        std::string song;
        int64_t block;
    };
    // Long held chords whose tails outlast the loop, plucks, sparse noise and filter sweeps.
    const std::string long_ = R"("instruments": {
        "pad": {"layers": [{"wave": "saw", "unison": 4, "spread": 20, "filter": "lowpass", "cutoff": 2500,
                            "cutoffEnd": 300, "attack": 0.3, "release": 3.0, "tremoloRate": 2, "tremoloDepth": 0.2},
                           {"wave": "sine", "semitones": 12, "vibratoRate": 4, "vibratoDepth": 10, "release": 2.5}]},
        "bass": {"layers": [{"wave": "pluck", "brightness": 0.4, "release": 0.4}]},
        "hat": {"layers": [{"wave": "noise", "density": 0.3, "filter": "highpass", "cutoff": 6000, "duration": 0.03,
                            "release": 0.05}]},
        "lead": {"layers": [{"wave": "square", "filter": "bandpass", "cutoff": 500, "cutoffEnd": 4000,
                             "sweepTime": 0.3, "slide": 2, "slideTime": 0.1, "release": 0.5}]}},
      "intro": {"steps": 8, "tracks": [{"instrument": "pad", "chords": "Am - - - - - - -", "gate": 2},
                                       {"instrument": "bass", "notes": "A2 . . A2 . . E2 ."}]},
      "loop": {"steps": 16, "tracks": [
        {"instrument": "pad", "chords": "F - - - - - - - C - - - - - - G7", "volume": 0.4, "gate": 3, "send": 0.4},
        {"instrument": "bass", "notes": "F2 . F2 . C3 . F2 . C2 . C2 . G2 . D3 G2", "send": 0.2},
        {"instrument": "hat", "notes": "x x x x x x x x x x x x x x x x", "pan": 0.4},
        {"instrument": "lead", "notes": ". . A4 - - . . . . . E5 - - - - C5", "send": 0.7}]}})";
    // Opens the song object without closing it. At 240 bpm a step is 60 / 240 / 4 = 0.0625 s, or
    // 3000 frames, so a 16-step loop lasts one second and the 3 s release of the long pad goes
    // round it about three times.
    const std::string head = R"({"bpm": 240, "swing": 0.2, "delay": {"steps": 3, "feedback": 0.5}, )";
    // Block 997 doesn't divide the 3000-frame step, so block edges land at shifting places in the
    // notes, while 1 << 20 is larger than the whole song. In the last case an echo 6 steps later
    // in a 4-step loop lands in a later round: one from step 0 is heard at step 2. The long_ text
    // closes the song itself and needs no extra brace.
    const Case cases[] = {
        {"odd small blocks", head + instruments + "," + intro + R"("loop": {"steps": 16, )" + tracks + "}", 997},
        {"one block", head + instruments + "," + intro + R"("loop": {"steps": 16, )" + tracks + "}", 1 << 20},
        {"no echo, no intro",
         R"({"bpm": 240, "delay": {"steps": 0}, )" + instruments + R"(, "loop": {"steps": 16, )" + tracks + "}", 4096},
        {"long notes round the loop", head + long_, 1500},
        {"echo longer than the loop",
         R"({"bpm": 240, "delay": {"steps": 6, "feedback": 0.7}, )" + instruments +
             R"(, "loop": {"steps": 4, "tracks": [{"instrument": "bell", "notes": "C5 . E5 .", "send": 1}]}})",
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        TrackerSong song;
        std::string error;
        ASSERT_TRUE(Tracker::Parse(nlohmann::json::parse(c.song), song, &error)) << error;
        // The render made in one go is the reference for everything the streamed one delivers.
        RenderedSong whole = Tracker::Render(song, "whole");
        std::vector<int64_t> parts;
        std::vector<std::vector<int16_t>> pcm;
        bool ok = Tracker::RenderStreamed(
            song, w.DataPath() + "/scratch",
            [&](int64_t frames) {
                // Called at the start of a part with its length in frames. It has to come before
                // that part's samples, since the next callback appends to pcm.back(), which is
                // undefined on an empty vector.
                parts.push_back(frames);
                pcm.emplace_back();
                return true;
            },
            [&](const int16_t* s, size_t n) {
                // n counts single 16-bit values, not frames, and the blocks of a part arrive in
                // playing order.
                pcm.back().insert(pcm.back().end(), s, s + n);
                return true;
            },
            AudioClip::DEFAULT_RATE, c.block);
        ASSERT_TRUE(ok);
        ASSERT_EQ(parts.size(), 2u);
        // A song without an intro still announces one, with 0 frames and no samples, so the loop
        // is the second part in either case.
        EXPECT_EQ(parts[0], whole.intro ? whole.intro->Frames() : 0);
        EXPECT_EQ(parts[1], whole.loop->Frames());
        EXPECT_EQ(pcm[0], whole.intro ? whole.intro->Pcm() : std::vector<int16_t>{});
        EXPECT_EQ(pcm[1], whole.loop->Pcm());
        // The scratch files are gone.
        for (auto& e : std::filesystem::directory_iterator(w.DataPath()))
            EXPECT_EQ(e.path().filename().string().rfind("scratch", 0), std::string::npos) << e.path();
    }
}

// A cache folder that cannot be written (a file stands in its way) leaves the song in memory: it
// still plays, and the log says why.
TEST(AudioLibrary, SongWhoseCacheCannotBeWrittenIsHeldInMemory) {
    TestWorld w;
    std::string path = w.DataPath() + "/Tune.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadSong reads it.
    std::ofstream(path) << R"({"bpm": 120, "instruments": {"i": {"layers": [{"wave": "triangle"}]}},
        "loop": {"tracks": [{"instrument": "i", "notes": "G4 - - - E4 - - -"}]}})";
    // With a regular file at this path, the folder blocked/music can't be created under it.
    std::ofstream(w.DataPath() + "/blocked") << "not a folder";
    std::string error;
    RenderedSong song = AudioLibrary::LoadSong(path, w.DataPath() + "/blocked/music", &error);
    ASSERT_TRUE(song.loop) << error;
    EXPECT_FALSE(song.intro);
    EXPECT_FALSE(song.loop->IsStreamed());
    // No step count is given, so the length follows from the eight entries in the note string, at
    // 6000 frames each.
    EXPECT_EQ(song.loop->Frames(), 8 * 6000);
    // Leaves no remembered render behind for tests that run later in the same process.
    AudioLibrary::ForgetRenders();
}

TEST(AudioLibrary, FolderGivesVariantsAndGroupsInNaturalOrderAndSkipsBrokenFiles) {
    TestWorld w;
    namespace fs = std::filesystem;
    fs::path dir = fs::path(w.DataPath()) / "sounds";
    fs::create_directories(dir);
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    // Three ways of naming clips are mixed here: variants with their own names, a lone recipe
    // named after its file, and a "clips" object whose keys are the names.
    write(
        "reward.json",
        R"({"layers":[{"duration":0.02}],"variants":[{"name":"reward10"},{"name":"reward2","transpose":2},{"name":"reward1"}]})");
    write("trash2.json", R"({"layers":[{"wave":"noise","duration":0.02}]})");
    // Cut off in the middle, so it isn't valid JSON. It must cost only its own clip and an error
    // in the log.
    write("broken.json", R"({"layers":)");
    write("bops.json",
          R"({"clips":{"bop3":{"layers":[{"duration":0.01}]},"bop1":{"layers":[{"duration":0.01}]}}})");
    auto clips = AudioLibrary::LoadFolderAt(dir.string());
    std::vector<std::string> names;
    for (auto& c : clips) names.push_back(c->Name());
    // The order holds across files and not just within one: three variants, two grouped clips and
    // one single file make six names, sorted by number value, so reward10 follows reward2.
    EXPECT_EQ(names, (std::vector<std::string>{"bop1", "bop3", "reward1", "reward2", "reward10", "trash2"}));
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Broken sound recipe"));
}

TEST(WavFile, WritesAndReadsBackBothSampleFormats) {
    TestWorld w;
    std::vector<float> s = {0.0f, 0.5f, -0.5f, 0.25f, 1.0f, -1.0f};
    // A rate other than the 48000 used elsewhere, so that a reader which ignored the header and
    // assumed that rate would be caught.
    AudioClip clip("x", 2, 44100, s);
    for (bool asFloat : {false, true}) {
        std::string path = w.DataPath() + (asFloat ? "/f.wav" : "/i.wav");
        ASSERT_TRUE(WavFile::Write(path, clip, asFloat));
        auto back = WavFile::Read(path, "x");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Channels(), 2);
        EXPECT_EQ(back->SampleRate(), 44100);
        const std::vector<float> read = back->ToFloat();
        ASSERT_EQ(read.size(), s.size());
        // The tolerance has to allow for the 16-bit format, where a step is about 1/32767, or
        // 0.00003.
        for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(read[i], s[i], 1e-4f);
    }
    // A missing file gives a null clip and a line in the log, not an exception.
    EXPECT_EQ(WavFile::Read(w.DataPath() + "/missing.wav", "m"), nullptr);
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Could not open sound file"));
}

TEST(AudioLibrary, RendersAreKeptOnDiskAndADamagedCacheIsRenderedAgain) {
    TestWorld w;
    namespace fs = std::filesystem;
    fs::path dir = fs::path(w.DataPath()) / "sounds";
    fs::path cache = fs::path(w.DataPath()) / "cache";
    fs::create_directories(dir);
    std::ofstream(dir / "buzz.json")
        << R"({"seed":77,"layers":[{"wave":"saw","duration":0.05}],"variants":[{"name":"buzz1"},{"name":"buzz2","transpose":5}]})";
    auto first = AudioLibrary::LoadFolderAt(dir.string(), cache.string());
    ASSERT_EQ(first.size(), 2u);
    // Rendering is background work; a clip asked for its samples waits for it.
    for (auto& c : first) c->EnsureReady();
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(cache)) files.push_back(e.path());
    // Both variants of the recipe share a single cache file.
    ASSERT_EQ(files.size(), 1u);

    // Without this the second load could be answered from memory and would prove nothing about the
    // file.
    AudioLibrary::ForgetRenders();
    auto fromDisk = AudioLibrary::LoadFolderAt(dir.string(), cache.string());
    ASSERT_EQ(fromDisk.size(), 2u);
    EXPECT_EQ(fromDisk[1]->Name(), "buzz2");
    // The second variant is compared, which also shows that the right clip is picked out of the
    // shared file.
    EXPECT_EQ(fromDisk[1]->ToFloat(), first[1]->ToFloat());

    AudioLibrary::ForgetRenders();
    // Forty bytes remain, too few for the samples, so the file exists but can't be used.
    fs::resize_file(files[0], 40);
    auto again = AudioLibrary::LoadFolderAt(dir.string(), cache.string());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->ToFloat(), first[0]->ToFloat());
    // Read after the samples were asked for, because rendering goes on in the background. A size
    // above 40 shows that the damaged file was replaced, not merely bypassed.
    EXPECT_GT(fs::file_size(files[0]), 40u);
}

// A song with a cache folder is played from its cache file, not held: the first launch renders and
// writes it, later ones open it. Either way it sounds exactly as the render kept in memory (no
// cache folder) does, and a damaged cache file is rendered again rather than played.
TEST(AudioLibrary, SongsStreamFromTheirCacheFileAndSoundAsTheRenderDoes) {
    TestWorld w;
    std::string path = w.DataPath() + "/Tune.json";
    std::ofstream(path) << R"({"bpm": 120, "instruments": {"i": {"layers": [{"wave": "triangle"}]}},
        "intro": {"tracks": [{"instrument": "i", "notes": "C4 - E4 -"}]},
        "loop": {"tracks": [{"instrument": "i", "notes": "G4 - - - E4 - - -"}]}})";
    std::string cache = w.DataPath() + "/cache";
    std::string error;
    // This load holds its samples in memory and is the reference for the streamed ones below.
    RenderedSong inMemory = AudioLibrary::LoadSong(path, "", &error);
    ASSERT_TRUE(inMemory.intro && inMemory.loop) << error;
    EXPECT_FALSE(inMemory.loop->IsStreamed());
    EXPECT_EQ(inMemory.loop->MemoryBytes(), inMemory.loop->ToFloat().size() * 2);  // 16 bits a sample
    AudioLibrary::ForgetRenders();

    // The cache is still missing here, so this load renders and writes it; the one after the next
    // ForgetRenders finds it ready.
    RenderedSong fresh = AudioLibrary::LoadSong(path, cache, &error);
    AudioLibrary::ForgetRenders();
    RenderedSong cached = AudioLibrary::LoadSong(path, cache, &error);
    for (const RenderedSong* song : {&fresh, &cached}) {
        ASSERT_TRUE(song->intro && song->loop);
        EXPECT_EQ(song->loop->Name(), "Tune_loop");
        EXPECT_TRUE(song->intro->IsStreamed() && song->loop->IsStreamed());
        // A streamed clip counts no sample memory, as its samples stay in the file.
        EXPECT_EQ(song->intro->MemoryBytes() + song->loop->MemoryBytes(), 0u);
        EXPECT_EQ(song->loop->Frames(), inMemory.loop->Frames());
        EXPECT_EQ(song->loop->ToFloat(), inMemory.loop->ToFloat());
        EXPECT_EQ(song->intro->ToFloat(), inMemory.intro->ToFloat());
    }

    namespace fs = std::filesystem;
    AudioLibrary::ForgetRenders();
    // Half of each file is left, so what remains can still begin correctly; the damage is that the
    // end is missing.
    for (auto& e : fs::directory_iterator(cache)) fs::resize_file(e.path(), fs::file_size(e.path()) / 2);
    RenderedSong again = AudioLibrary::LoadSong(path, cache, &error);
    ASSERT_TRUE(again.loop);
    EXPECT_TRUE(again.loop->IsStreamed());
    EXPECT_EQ(again.loop->ToFloat(), inMemory.loop->ToFloat());
}

// 16-bit samples: full scale both ways exactly, anything else within half a step, out of range
// clamped, and a NaN from a broken recipe silent.
TEST(AudioClip, KeepsSamplesAsSixteenBitsWithinHalfAStep) {
    // With full scale at 32767, 0.3 becomes 9830.1 and is kept as 9830, a tenth of a step off,
    // while 1e-6 is about 0.03 of a step and becomes 0.
    for (float v : {-1.0f, -0.5f, -0.123456f, 0.0f, 1e-6f, 0.3f, 0.999f, 1.0f})
        EXPECT_NEAR(AudioClip::FromPcm(AudioClip::ToPcm(v)), v, 0.5f / AudioClip::PCM_SCALE) << v;
    EXPECT_EQ(AudioClip::ToPcm(1.0f), 32767);
    // The negative limit is -32767 and not -32768, so that both directions use the same scale and
    // -1 comes back exactly.
    EXPECT_EQ(AudioClip::ToPcm(-1.0f), -32767);
    EXPECT_EQ(AudioClip::ToPcm(3.0f), 32767);
    EXPECT_EQ(AudioClip::ToPcm(-3.0f), -32767);
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(AudioClip::ToPcm(std::nanf("")), 0);
    // Three samples in two channels make one whole frame and a leftover, which is dropped: 1 frame
    // * 2 channels * 2 bytes = 4 bytes.
    AudioClip odd("odd", 2, 48000, std::vector<float>{0.1f, 0.2f, 0.3f});
    EXPECT_EQ(odd.Frames(), 1);
    EXPECT_EQ(odd.MemoryBytes(), 4u);
}
