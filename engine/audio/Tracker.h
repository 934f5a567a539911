#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthRecipe.h"

namespace eng {

// A song in our small tracker format: instruments are synth recipes, tracks put notes (or chords)
// on a grid of steps, and a song has an optional intro played once and a loop repeated for ever.
//
// A track's steps are whitespace-separated tokens ("|" is ignored, for bars): "." rest, "-" hold
// the previous note, "C4" / "F#3" / "Bb2" a note, "C4+E4+G4" several, "x" the instrument's own
// pitch; ":0.6" after a token sets its velocity. Chord tracks take chord names ("Am", "Fmaj7",
// "G7", "Dsus4") played as "block", "root", "bass" (root and fifth), "pulse" or "arp".
struct TrackerTrack {
    std::string instrument;
    float volume = 1.0f;
    float pan = 0.0f;
    float send = 0.0f;  // echo send
    float gate = 1.0f;  // share of a note's steps that it is held
    float transpose = 0.0f;
    std::vector<std::string> steps;  // one token per step
    bool chords = false;
    std::string style = "block";
    int octave = 3;
    int rate = 1;  // steps per note for pulse, bass and arp
};

struct TrackerSection {
    int steps = 0;
    std::vector<TrackerTrack> tracks;
};

struct TrackerSong {
    float bpm = 100.0f;
    int stepsPerBeat = 4;
    float swing = 0.0f;  // share of a step the off-beat steps are late
    float peakDb = -6.0f;
    float delaySteps = 3.0f;
    float delayFeedback = 0.3f;
    std::map<std::string, SynthRecipe> instruments;
    bool hasIntro = false;
    TrackerSection intro;
    TrackerSection loop;
    // Tokens that are neither notes, chords, rests nor holds (they play nothing), and unknown
    // instruments; for the content checks.
    std::vector<std::string> warnings;

    double StepSeconds() const { return 60.0 / bpm / stepsPerBeat; }
};

struct RenderedSong {
    std::shared_ptr<AudioClip> intro;  // null when the song has none
    std::shared_ptr<AudioClip> loop;
};

class Tracker {
public:
    static bool Parse(const nlohmann::json& j, TrackerSong& out, std::string* error);
    // Stereo clips "<name>_intro" and "<name>_loop". The loop is seamless with itself, and the
    // intro's last moments blend into the sound the loop starts from, so the hand-over does not click.
    static RenderedSong Render(const TrackerSong& song, const std::string& name,
                               int sampleRate = AudioClip::DEFAULT_RATE);
    // The same samples as Render, made a block at a time and handed on as 16-bit PCM: `part(frames)`
    // opens the intro (0 frames when the song has none), then the loop, and `pcm` takes each part's
    // interleaved samples in order. The working buffers stay a few seconds long whatever the song's
    // length: the full-length stages go through scratch files named `scratchPath` plus a suffix,
    // removed before it returns. False (and nothing more handed on) when a scratch file fails or a
    // callback says so.
    static bool RenderStreamed(const TrackerSong& song, const std::string& scratchPath,
                               const std::function<bool(int64_t frames)>& part,
                               const std::function<bool(const int16_t* pcm, size_t samples)>& pcm,
                               int sampleRate = AudioClip::DEFAULT_RATE, int64_t blockFrames = 16384);
    // Chord names to semitones above C of octave -1 (MIDI numbers); empty when not a chord.
    static std::vector<int> ChordNotes(const std::string& chord, int octave);
};

}  // namespace eng
