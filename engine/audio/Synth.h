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

    // One note's layers placed on a buffer's frames: AddNote in two steps, so that a long render can
    // add a note a window at a time. `rendered` false places it without making the samples (to
    // learn which frames it covers).
    struct PlacedNote {
        struct Part {
            std::shared_ptr<const std::vector<float>> mono;  // null when not rendered
            int64_t offset = 0, length = 0;                   // first frame (may be < 0) and frames
            float gain = 0, left = 0, right = 0;
        };
        std::vector<Part> parts;  // in the order AddNote adds them
        int64_t begin = 0, end = 0;  // frames covered before wrapping: [begin, end), begin >= 0
    };
    static PlacedNote PlaceNote(const SynthRecipe& recipe, float freq, float gate, float velocity, float pan,
                                int64_t at, int sampleRate, uint32_t seed, bool rendered = true);
    // Adds what `note` puts on frames [from, to) of a buffer of `frames` frames (wrapping as AddNote
    // does) to `out`, whose first frame is `from`. Sums come out exactly as AddNote's.
    static void AddPlaced(const PlacedNote& note, float* out, int64_t frames, bool wrap, int64_t from,
                          int64_t to);

    // A layer's samples made on demand (Synth.cpp).
    class LayerVoice;

    // A note added a window at a time, as AddPlaced adds PlaceNote's (the same sums, to the bit),
    // but each repeat of each layer is made by a voice that renders only the samples a window
    // needs: a long note is never held whole. The recipe must outlive it.
    class StreamedNote {
    public:
        StreamedNote(const SynthRecipe& recipe, float freq, float gate, float velocity, float pan, int64_t at,
                     int sampleRate, uint32_t seed);
        ~StreamedNote();
        StreamedNote(StreamedNote&&) noexcept;
        StreamedNote& operator=(StreamedNote&&) noexcept;
        // AddPlaced for frames [from, to). The samples go through `scratch`, which grows to the
        // window's length (one buffer can serve every note of a render).
        void Add(float* out, int64_t frames, bool wrap, int64_t from, int64_t to, std::vector<float>& scratch);

    private:
        // The voice making part `part` on its `k`-th time round a wrapping buffer, at sample `at`.
        LayerVoice& VoiceAt(size_t part, int64_t k, int64_t at, std::vector<float>& scratch);

        const SynthRecipe* recipe_;
        double base_;
        float gate_;
        int rate_;
        uint32_t seed_;
        PlacedNote span_;  // where each part falls (no samples)
        std::vector<size_t> layerOf_;  // the layer of each part
        std::vector<std::vector<std::unique_ptr<LayerVoice>>> voices_;  // [part][k], made when needed
    };

    // Seconds from a note's start until its last layer has died away.
    static double NoteLength(const SynthRecipe& recipe, float gate);

    // A feedback echo on an interleaved stereo buffer. With `cyclic`, it runs as if the buffer
    // repeated for ever (the echo of the end falls on the start).
    static void ApplyDelay(std::vector<float>& stereo, int sampleRate, float time, float feedback, float mix,
                           bool cyclic);
};

}  // namespace eng
