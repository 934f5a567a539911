#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// The parameters of one synthesized sound (a sound effect, or an instrument of a song), read from
// JSON with the field names below. Layers sound together; each is an oscillator with its own
// envelope, pitch slide and filter. For example a soft bell that falls a little:
//
//   {"note": "C5", "peakDb": -4, "delay": {"time": 0.09, "feedback": 0.25, "mix": 0.2},
//    "layers": [{"wave": "sine", "fmRatio": 2, "fmIndex": 1.4, "fmDecay": 10, "slide": -1,
//                "slideTime": 0.2, "attack": 0.002, "decay": 0.25, "sustain": 0, "release": 0.25}]}
//
// Times are seconds, pitches Hz (or "note" names), "pan" -1..1, "volume" linear, levels in dB.
struct SynthLayer {
    enum class Wave { Sine, Square, Saw, Triangle, Noise, Pluck };
    enum class FilterType { None, Lowpass, Highpass, Bandpass };

    Wave wave = Wave::Sine;
    // Pitch: an absolute frequency, or (when 0) the played note times ratio and offsets.
    float freq = 0.0f;
    float ratio = 1.0f;
    float semitones = 0.0f;
    float cents = 0.0f;
    // A glide of `slide` semitones over `slideTime` seconds, after `slideDelay`.
    float slide = 0.0f;
    float slideTime = 0.0f;
    float slideDelay = 0.0f;
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // cents
    float duty = 0.5f;          // square
    // Phase modulation by a sine at `fmRatio` times the pitch; the index decays by `fmDecay` per second.
    float fmRatio = 0.0f;
    float fmIndex = 0.0f;
    float fmDecay = 0.0f;
    // Plucked string brightness (0 dull .. 1 bright).
    float brightness = 0.5f;
    int unison = 1;
    float spread = 0.0f;  // cents between the outermost unison voices

    // Timing: start offset, and how long the note is held before the release (-1: the note's own length).
    float start = 0.0f;
    float duration = -1.0f;
    // Repeats of the whole layer (a ring, a drum roll), `interval` seconds apart, each `decay` times the
    // last.
    int repeat = 1;
    float interval = 0.1f;
    float repeatDecay = 1.0f;

    float volume = 1.0f;
    float pan = 0.0f;  // -1 left .. 1 right
    // Amplitude wobble, and for noise the share of samples that click (1: plain white noise).
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;
    float density = 1.0f;

    // ADSR, seconds and sustain level.
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;

    FilterType filter = FilterType::None;
    float cutoff = 20000.0f;
    float cutoffEnd = -1.0f;  // sweep target (-1: none)
    float sweepTime = -1.0f;  // -1: over the held part
    float q = 0.707f;
};

struct SynthRecipe {
    std::vector<SynthLayer> layers;
    float note = 440.0f;  // the pitch layers follow when no note is played
    float transpose = 0.0f;
    bool stereo = false;
    float gainDb = 0.0f;
    // Peak level the rendered effect is scaled to (NaN-free; `normalize` false keeps the raw level).
    bool normalize = true;
    float peakDb = -3.0f;
    float length = -1.0f;  // seconds; -1: until the last layer and the echo have died away
    // A loop: its end is blended into its start, so it repeats without a seam (needs a length).
    bool loop = false;
    float delayTime = 0.0f;
    float delayFeedback = 0.0f;
    float delayMix = 0.0f;
    unsigned seed = 1;
};

// Reads a recipe; false with a message on malformed input (unknown members are ignored).
bool ParseSynthRecipe(const nlohmann::json& j, SynthRecipe& out, std::string* error);

// Note names ("C4", "F#3", "Bb2") to frequencies; 0 when not a note.
float NoteFrequency(const std::string& name);

}  // namespace eng
