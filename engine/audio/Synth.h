#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthRecipe.h"

namespace eng {

// Our small synthesizer: renders recipes to PCM, once, when a sound is loaded.
class Synth {
public:
    // A sound effect: mono unless the recipe is stereo, peak-normalized, DC-free, ends on silence.
    static std::shared_ptr<AudioClip> Render(const SynthRecipe& recipe, const std::string& name,
                                             int sampleRate = AudioClip::DEFAULT_RATE);

    // Adds one note of an instrument to an interleaved stereo buffer of `frames` frames, from frame
    // `at`. `freq` 0 plays the recipe's own pitch; `gate` is how long the note is held (-1: the
    // layers' own durations). With `wrap`, what runs past the end goes on from the start (loops).
    static void AddNote(const SynthRecipe& recipe, float freq, float gate, float velocity, float pan,
                        float* out, int64_t frames, int64_t at, bool wrap, int sampleRate, uint32_t seed);

    // Seconds from a note's start until its last layer has died away.
    static double NoteLength(const SynthRecipe& recipe, float gate);

    // A feedback echo on an interleaved stereo buffer. With `cyclic`, it runs as if the buffer
    // repeated for ever (the echo of the end falls on the start).
    static void ApplyDelay(std::vector<float>& stereo, int sampleRate, float time, float feedback, float mix,
                           bool cyclic);
};

}  // namespace eng
