/*
 * Builds sound from recipes: each layer is an oscillator, noise or plucked string, shaped by a
 * filter and an envelope. PlaceNote works out where the layers and their repeats fall on a
 * timeline, and AddPlaced mixes such pre-rendered parts into a window of a stereo buffer.
 * StreamedNote gives the same sums while making the samples only as windows ask for them, which
 * depends on both paths using the same seeds, lengths and order of additions. Render runs a whole
 * recipe through notes, delay, DC removal, loop blend and gain to give a finished clip.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double TWO_PI = 6.283185307179586;

// Rounds off a waveform's jump over one sample on either side of the phase wrap, which cuts
// aliasing. `t` is the phase in 0..1 and `dt` the phase step per sample. The correction runs from
// 0 up to 1 just before the wrap, and from -1 back to 0 just after it. A saw going from 1 to -1
// subtracts it and so passes through 0 on both sides.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A second-order filter. Set changes only the coefficients and leaves the past samples alone, so
// the cutoff can move in the middle of a sound without restarting the filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(SynthLayer::FilterType type, double fc, double q, int rate) {
        // Keeps the cutoff below half the sample rate, where these formulas stop working.
        fc = std::clamp(fc, 20.0, 0.45 * rate);
        double w0 = TWO_PI * fc / rate;
        double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        double nb0, nb1, nb2;
        switch (type) {
            case SynthLayer::FilterType::Highpass:
                nb0 = (1 + c) / 2;
                nb1 = -(1 + c);
                nb2 = (1 + c) / 2;
                break;
            case SynthLayer::FilterType::Bandpass:
                nb0 = alpha;
                nb1 = 0;
                nb2 = -alpha;
                break;
            default:
                nb0 = (1 - c) / 2;
                nb1 = 1 - c;
                nb2 = (1 - c) / 2;
                break;
        }
        // Everything is divided by a0 once here, so Run needs no division per sample.
        b0 = nb0 / a0;
        b1 = nb1 / a0;
        b2 = nb2 / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A xorshift generator: the same seed always gives the same samples, which lets a layer be made
// again from its start with identical noise.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {
        // Zero is a fixed point of the shifts and would give the same value for ever.
        if (state == 0) state = 1;
    }
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range -1..1.
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// The layer's own duration wins, even when it is 0; then the note's gate; 0.1 s serves when both
// are negative.
double HeldSeconds(const SynthLayer& l, float gate) {
    if (l.duration >= 0) return l.duration;
    return gate >= 0 ? gate : 0.1;
}

// Linear attack and decay, then sustain until `hold`, then a squared fall to zero. The release
// starts from the level reached at `hold`, so a note let go during its attack or decay does not
// jump. With attack 0.1, decay 0.1, sustain 0.5 and hold 0.15 that level is 0.75; halfway through
// the release it is 0.75 * 0.25 = 0.1875.
double Envelope(const SynthLayer& l, double t, double hold) {
    auto held = [&](double x) {
        if (x < l.attack) return x / l.attack;
        x -= l.attack;
        if (x < l.decay) return 1.0 - (1.0 - l.sustain) * (x / l.decay);
        return static_cast<double>(l.sustain);
    };
    if (t < hold) return held(t);
    double r = 1.0 - (t - hold) / l.release;
    if (r <= 0) return 0.0;
    return held(hold) * r * r;
}

}  // namespace

// One layer of a note, mono, from its start, made a window of samples at a time. Whatever the
// windows, the samples come out as one pass over the whole layer makes them.
class Synth::LayerVoice {
public:
    // Keeps a reference to the layer, so the recipe must outlive the voice. The per-voice arrays
    // have eight places, so `unison` must not exceed 8.
    LayerVoice(const SynthLayer& l, double baseFreq, float gate, int rate, uint32_t seed)
        : l_(l), rate_(rate), noise_(seed) {
        hold_ = HeldSeconds(l, gate);
        double total = hold_ + l.release;
        n_ = static_cast<size_t>(std::ceil(total * rate));
        // A fixed layer frequency ignores the note; otherwise the note is scaled by ratio,
        // semitones and cents, where 12 semitones double it.
        double f0 = l.freq > 0 ? l.freq : baseFreq * l.ratio * std::exp2((l.semitones + l.cents / 100.0) / 12.0);
        f0_ = std::clamp(f0, 1.0, 0.45 * rate);

        voices_ = l.unison;
        for (int u = 0; u < voices_; ++u) {
            // Spreads the voices evenly around the centre, in cents: a spread of 20 over three
            // voices gives -10, 0 and +10.
            double spread = voices_ > 1 ? l.spread * (static_cast<double>(u) / (voices_ - 1) - 0.5) : 0.0;
            detune_[u] = std::exp2(spread / 1200.0);
            // Different start phases keep the voices from all peaking together on the first
            // sample.
            phase_[u] = voices_ > 1 ? std::fmod(0.618034 * u, 1.0) : 0.0;
            fmPhase_[u] = 0.0;
        }
        // Detuned voices add up roughly in power, so four of them are scaled by 0.5 and not by
        // 0.25.
        voiceGain_ = 1.0 / std::sqrt(static_cast<double>(voices_));
        moving_ = l.slide != 0.0f || l.vibratoDepth > 0.0f;

        // Plucked string: a delay line of one period filled with noise, softened on every pass.
        if (l.wave == SynthLayer::Wave::Pluck) {
            // The string's length sets the pitch, in whole samples: 48000 Hz at 480 Hz gives 100.
            // At least two are needed, because each sample is averaged with its neighbour.
            size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(rate / f0_)));
            string_.resize(period);
            double smooth = 0.0, soft = 1.0 - 0.8 * l.brightness;
            for (auto& s : string_) {
                // A one-pole low-pass over the noise: the brighter the string, the less each value
                // leans on the one before.
                smooth = smooth * soft + noise_.Next() * (1.0 - soft);
                s = smooth;
            }
            // The averaging in Take leaves a constant offset untouched, so it would linger under
            // the tone; it is removed before the string is scaled to a peak of 1.
            double mean = 0;
            for (double s : string_) mean += s;
            mean /= static_cast<double>(period);
            // A tiny start value avoids dividing by zero.
            double peak = 1e-9;
            for (auto& s : string_) {
                s -= mean;
                peak = std::max(peak, std::abs(s));
            }
            for (auto& s : string_) s /= peak;
            stringFeedback_ = 0.990 + 0.0095 * l.brightness;
        }

        filtering_ = l.filter != SynthLayer::FilterType::None;
        sweeping_ = filtering_ && l.cutoffEnd > 0;
        // Without a sweep time of its own, the sweep lasts as long as the note is held, at least
        // 0.01 s.
        sweepTime_ = l.sweepTime > 0 ? l.sweepTime : std::max(0.01, hold_);
        if (filtering_) filter_.Set(l.filter, l.cutoff, l.q, rate);
    }

    size_t Length() const { return n_; }
    size_t Position() const { return i_; }

    // Writes the next samples into `out`, at most `count` (fewer at the layer's end); returns how many.
    size_t Take(float* out, size_t count) {
        const SynthLayer& l = l_;
        const int rate = rate_;
        // Never past the layer's end: a finished voice returns 0, which the skipping loop in
        // VoiceAt relies on.
        const size_t stop = i_ + std::min(count, n_ - i_);
        const size_t first = i_;
        for (size_t i = first; i < stop; ++i) {
            // Time comes from the absolute sample index and not from a running sum, so the window
            // boundaries cannot change the result.
            double t = static_cast<double>(i) / rate;
            double mult = 1.0;
            // Slide and vibrato only bend the oscillators below; noise and plucked strings do not
            // use `mult`.
            if (moving_) {
                double semis = 0.0;
                double ts = t - l.slideDelay;
                if (l.slide != 0.0f && ts > 0)
                    semis = l.slide * (l.slideTime > 0 ? std::min(1.0, ts / l.slideTime) : 1.0);
                double vib =
                    l.vibratoDepth > 0 ? l.vibratoDepth * std::sin(TWO_PI * l.vibratoRate * t) / 1200.0 : 0.0;
                // Both terms are in octaves here: semitones over 12, cents over 1200.
                mult = std::exp2(semis / 12.0 + vib);
            }
            double s = 0.0;
            if (l.wave == SynthLayer::Wave::Noise) {
                s = noise_.Next();
                if (l.density < 1.0f) {
                    // Sparse clicks: keep a sample only now and then, louder to keep the level.
                    double pick = 0.5 * (noise_.Next() + 1.0);
                    s = pick < l.density ? s / std::sqrt(l.density) : 0.0;
                }
            } else if (l.wave == SynthLayer::Wave::Pluck) {
                size_t nextPos = stringPos_ + 1 == string_.size() ? 0 : stringPos_ + 1;
                s = string_[stringPos_];
                // Each sample read is replaced by the slightly damped mean of itself and its
                // neighbour, so high tones die away faster than low ones with every pass round the
                // string.
                string_[stringPos_] = 0.5 * (string_[stringPos_] + string_[nextPos]) * stringFeedback_;
                stringPos_ = nextPos;
            } else {
                double fmIndex = l.fmIndex > 0 ? l.fmIndex * std::exp(-l.fmDecay * t) : 0.0;
                for (int u = 0; u < voices_; ++u) {
                    // The phase step in cycles per sample; it is also the width PolyBlep smooths
                    // over.
                    double inc = f0_ * mult * detune_[u] / rate;
                    double p = phase_[u];
                    double v;
                    switch (l.wave) {
                        case SynthLayer::Wave::Sine:
                            if (fmIndex > 0) {
                                // Phase modulation by a second sine whose strength decays with
                                // time; its phase is wrapped into 0..1 like the main one.
                                v = std::sin(TWO_PI * p + fmIndex * std::sin(TWO_PI * fmPhase_[u]));
                                fmPhase_[u] += inc * l.fmRatio;
                                fmPhase_[u] -= std::floor(fmPhase_[u]);
                            } else {
                                v = std::sin(TWO_PI * p);
                            }
                            break;
                        case SynthLayer::Wave::Square: {
                            v = p < l.duty ? 1.0 : -1.0;
                            // The rising edge is at phase 0 and the falling edge at `duty`.
                            // Shifting the phase by 1 - duty puts the falling edge on the wrap
                            // too, so the same correction serves with its sign turned.
                            v += PolyBlep(p, inc);
                            double q2 = p + 1.0 - l.duty;
                            v -= PolyBlep(q2 - std::floor(q2), inc);
                            break;
                        }
                        case SynthLayer::Wave::Saw:
                            v = 2.0 * p - 1.0 - PolyBlep(p, inc);
                            break;
                        case SynthLayer::Wave::Triangle:
                            // A triangle has no jumps, so it goes without the edge correction. It
                            // starts at 1, reaches -1 at phase 0.5 and climbs back.
                            v = 1.0 - 4.0 * std::abs(p - 0.5);
                            v = -v;
                            break;
                        default:
                            v = 0.0;
                            break;
                    }
                    s += v;
                    p += inc;
                    phase_[u] = p - std::floor(p);
                }
                s *= voiceGain_;
            }
            if (filtering_) {
                // New coefficients every 32 samples save work. The test uses the absolute index,
                // so the updates fall on the same samples however the windows are cut.
                if (sweeping_ && (i & 31) == 0) {
                    double k = std::min(1.0, t / sweepTime_);
                    // The cutoff moves by equal ratios in equal times: from 200 to 3200 Hz it is
                    // at 800 Hz halfway. After the sweep time it stays at its end.
                    filter_.Set(l.filter, l.cutoff * std::pow(l.cutoffEnd / l.cutoff, k), l.q, rate);
                }
                s = filter_.Run(s);
            }
            double amp = Envelope(l, t, hold_);
            if (l.tremoloDepth > 0)
                amp *= 1.0 - l.tremoloDepth * (0.5 + 0.5 * std::sin(TWO_PI * l.tremoloRate * t));
            out[i - first] = static_cast<float>(s * amp);
        }
        i_ = stop;
        return stop - first;
    }

private:
    const SynthLayer& l_;
    int rate_;
    size_t n_ = 0, i_ = 0;
    double hold_ = 0, f0_ = 0;
    int voices_ = 1;
    double detune_[8] = {}, phase_[8] = {}, fmPhase_[8] = {};
    double voiceGain_ = 1;
    bool moving_ = false;
    Noise noise_;
    std::vector<double> string_;
    size_t stringPos_ = 0;
    double stringFeedback_ = 0.0;
    Biquad filter_;
    bool filtering_ = false, sweeping_ = false;
    double sweepTime_ = 0;
};

namespace {

// One layer, mono, from its start, whole.
std::vector<float> RenderLayer(const SynthLayer& l, double baseFreq, float gate, int rate, uint32_t seed) {
    Synth::LayerVoice voice(l, baseFreq, gate, rate, seed);
    std::vector<float> out(voice.Length(), 0.0f);
    voice.Take(out.data(), out.size());
    return out;
}

// A frequency of 0 or less means the recipe's own note; the transposition applies to both.
double BaseFrequency(const SynthRecipe& recipe, float freq) {
    return (freq > 0 ? freq : recipe.note) * std::exp2(recipe.transpose / 12.0);
}

// The seed before the first layer's: each layer takes the next.
uint32_t FirstLayerSeed(const SynthRecipe& recipe, uint32_t seed) {
    return seed * 7919u + recipe.seed;
}

// A balance and not a constant-power pan: the centre leaves both sides at 1, and moving away only
// turns the far side down. A pan of 0.5 gives left 0.5 and right 1.
void PanGains(float pan, float& left, float& right) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    left = std::min(1.0f, 1.0f - pan);
    right = std::min(1.0f, 1.0f + pan);
}

}  // namespace

double Synth::NoteLength(const SynthRecipe& recipe, float gate) {
    double longest = 0;
    for (auto& l : recipe.layers) {
        double end =
            l.start + (l.repeat - 1) * static_cast<double>(l.interval) + HeldSeconds(l, gate) + l.release;
        longest = std::max(longest, end);
    }
    return longest;
}

// Lays out one part per layer and repeat, in recipe order. Without `rendered` the samples stay
// null but the lengths and offsets are the same, which is how StreamedNote learns its span without
// making any sound.
Synth::PlacedNote Synth::PlaceNote(const SynthRecipe& recipe, float freq, float gate, float velocity, float pan,
                                   int64_t at, int sampleRate, uint32_t seed, bool rendered) {
    PlacedNote note;
    double base = BaseFrequency(recipe, freq);
    uint32_t layerSeed = FirstLayerSeed(recipe, seed);
    bool first = true;
    for (const SynthLayer& l : recipe.layers) {
        // Advanced for every layer, rendered or not; VoiceAt computes the same seed from the
        // layer's index.
        ++layerSeed;
        std::shared_ptr<const std::vector<float>> mono;
        // The same rounding as in LayerVoice, so a part that is only placed and a rendered one
        // agree to the sample.
        int64_t length = static_cast<int64_t>(std::ceil((HeldSeconds(l, gate) + l.release) * sampleRate));
        if (rendered) {
            // Rendered once and shared by all repeats of the layer, which differ only in offset
            // and gain.
            mono = std::make_shared<const std::vector<float>>(RenderLayer(l, base, gate, sampleRate, layerSeed));
            length = static_cast<int64_t>(mono->size());
        }
        float gl, gr;
        PanGains(pan + l.pan, gl, gr);
        float gain = velocity * l.volume;
        for (int k = 0; k < l.repeat; ++k) {
            int64_t offset = at + std::llround((l.start + k * static_cast<double>(l.interval)) * sampleRate);
            note.parts.push_back({mono, offset, length, gain, gl, gr});
            // Only parts that reach frame 0 or later widen the span. `begin` is cut to 0, while
            // the part keeps its negative offset so that its samples still line up.
            if (length > 0 && offset + length > 0) {
                int64_t b = std::max<int64_t>(0, offset), e = offset + length;
                note.begin = first ? b : std::min(note.begin, b);
                note.end = first ? e : std::max(note.end, e);
                first = false;
            }
            // Applied after the part is stored: the first repeat plays at full gain and each later
            // one is scaled once more.
            gain *= l.repeatDecay;
        }
    }
    return note;
}

// Adds frames from..to of a buffer `frames` long. `out` points at the window, so frame `from`
// lands at its index 0, and existing content is added to, not replaced. With wrapping, what runs
// past the end comes round to the start: a part of 30 samples at offset 90 in a buffer of 100 puts
// samples 0..9 on frames 90..99 and samples 10..29 on frames 0..19.
void Synth::AddPlaced(const PlacedNote& note, float* out, int64_t frames, bool wrap, int64_t from, int64_t to) {
    if (frames <= 0) return;
    from = std::max<int64_t>(0, from);
    to = std::min(to, frames);
    if (from >= to) return;
    for (const PlacedNote::Part& p : note.parts) {
        if (!p.mono) continue;
        const float* mono = p.mono->data();
        const int64_t length = static_cast<int64_t>(p.mono->size());
        // Frame f of the buffer takes sample i with offset + i == f + k * frames (k > 0 only when
        // wrapping); going through k in order keeps AddNote's order of sums.
        for (int64_t k = 0;; ++k) {
            if (k > 0 && !wrap) break;
            // The 0 drops what lies before the buffer: those samples are skipped even when
            // wrapping.
            const int64_t lo = std::max({from + k * frames, p.offset, int64_t{0}});
            const int64_t hi = std::min(to + k * frames, p.offset + length);
            // The window of this round starts past the part's end, and so would every later one;
            // this ends the loop when wrapping.
            if (from + k * frames >= p.offset + length) break;
            for (int64_t raw = lo; raw < hi; ++raw) {
                const int64_t f = raw - k * frames - from;
                float v = mono[raw - p.offset] * p.gain;
                out[2 * f] += v * p.left;
                out[2 * f + 1] += v * p.right;
            }
        }
    }
}

// Keeps a pointer to the recipe, which must outlive the note and stay unchanged while it is
// streamed.
Synth::StreamedNote::StreamedNote(const SynthRecipe& recipe, float freq, float gate, float velocity, float pan,
                                  int64_t at, int sampleRate, uint32_t seed)
    : recipe_(&recipe),
      base_(BaseFrequency(recipe, freq)),
      gate_(gate),
      rate_(sampleRate),
      seed_(FirstLayerSeed(recipe, seed)),
      span_(PlaceNote(recipe, freq, gate, velocity, pan, at, sampleRate, seed, false)) {
    // Follows the order in which PlaceNote adds its parts, so that index `part` finds its layer:
    // repeats of 3 and 1 give 0, 0, 0, 1.
    for (size_t li = 0; li < recipe.layers.size(); ++li)
        for (int k = 0; k < recipe.layers[li].repeat; ++k) layerOf_.push_back(li);
    voices_.resize(span_.parts.size());
}

// Defined here because destroying or moving the voices needs the full LayerVoice type.
Synth::StreamedNote::~StreamedNote() = default;
Synth::StreamedNote::StreamedNote(StreamedNote&&) noexcept = default;
Synth::StreamedNote& Synth::StreamedNote::operator=(StreamedNote&&) noexcept = default;

// Gives the voice for one part and wrap round, positioned at sample `at`. Each round has its own
// voice, since one window can need both the start and the tail of a long part, and sharing a
// single voice would restart it again and again.
Synth::LayerVoice& Synth::StreamedNote::VoiceAt(size_t part, int64_t k, int64_t at, std::vector<float>& scratch) {
    auto& round = voices_[part];
    if (round.size() <= static_cast<size_t>(k)) round.resize(static_cast<size_t>(k) + 1);
    std::unique_ptr<LayerVoice>& voice = round[static_cast<size_t>(k)];
    const size_t li = layerOf_[part];
    const size_t want = static_cast<size_t>(at);
    // A voice only goes forward: one asked for samples behind it starts over.
    if (!voice || voice->Position() > want)
        voice = std::make_unique<LayerVoice>(recipe_->layers[li], base_, gate_, rate_,
                                             seed_ + static_cast<uint32_t>(li) + 1u);
    // Samples in between are made and thrown away, because phases, filter and noise depend on
    // everything before them.
    if (voice->Position() < want) {
        if (scratch.size() < 4096) scratch.resize(4096);
        while (voice->Position() < want)
            if (voice->Take(scratch.data(), std::min(scratch.size(), want - voice->Position())) == 0) break;
    }
    return *voice;
}

// Windows asked for in rising order continue each voice where it stopped; going back costs a
// render from the layer's start. `scratch` belongs to the caller and only grows, so later calls
// can reuse its memory.
void Synth::StreamedNote::Add(float* out, int64_t frames, bool wrap, int64_t from, int64_t to,
                              std::vector<float>& scratch) {
    if (frames <= 0) return;
    from = std::max<int64_t>(0, from);
    to = std::min(to, frames);
    if (from >= to) return;
    // AddPlaced's loops, part by part and round by round, so that every frame takes its sums in
    // the same order.
    for (size_t pi = 0; pi < span_.parts.size(); ++pi) {
        const PlacedNote::Part& p = span_.parts[pi];
        const int64_t length = p.length;
        for (int64_t k = 0;; ++k) {
            if (k > 0 && !wrap) break;
            const int64_t lo = std::max({from + k * frames, p.offset, int64_t{0}});
            const int64_t hi = std::min(to + k * frames, p.offset + length);
            if (from + k * frames >= p.offset + length) break;
            // Nothing of this part is heard in this round, so no voice is made or moved for it.
            if (lo >= hi) continue;
            LayerVoice& voice = VoiceAt(pi, k, lo - p.offset, scratch);
            const size_t count = static_cast<size_t>(hi - lo);
            if (scratch.size() < count) scratch.resize(count);
            const size_t made = voice.Take(scratch.data(), count);
            for (size_t j = 0; j < made; ++j) {
                const int64_t f = lo + static_cast<int64_t>(j) - k * frames - from;
                float v = scratch[j] * p.gain;
                out[2 * f] += v * p.left;
                out[2 * f + 1] += v * p.right;
            }
        }
    }
}

void Synth::AddNote(const SynthRecipe& recipe, float freq, float gate, float velocity, float pan, float* out,
                    int64_t frames, int64_t at, bool wrap, int sampleRate, uint32_t seed) {
    if (frames <= 0) return;
    AddPlaced(PlaceNote(recipe, freq, gate, velocity, pan, at, sampleRate, seed), out, frames, wrap, 0, frames);
}

// Builds the echoes in a separate line and mixes them in at the end, so the loop reads the dry
// signal throughout. Each echo feeds the next, scaled by `feedback`. When cyclic, echoes from the
// buffer's end fall on its start. Nothing changes for a delay that rounds to zero samples, an
// empty buffer or a mix of 0 or less.
void Synth::ApplyDelay(std::vector<float>& stereo, int sampleRate, float time, float feedback, float mix,
                       bool cyclic) {
    int64_t frames = static_cast<int64_t>(stereo.size() / 2);
    int64_t d = std::llround(time * sampleRate);
    if (d <= 0 || frames <= 0 || mix <= 0) return;
    // The right side echoes a little later: width without a second line.
    int64_t dr = d + d / 8;
    int passes = cyclic ? 3 : 1;  // cyclic: run until the echo of earlier passes has settled
    std::vector<float> line(stereo.size(), 0.0f);
    for (int pass = 0; pass < passes; ++pass) {
        for (int64_t i = 0; i < frames; ++i) {
            for (int c = 0; c < 2; ++c) {
                int64_t delay = c == 0 ? d : dr;
                int64_t j = i - delay;
                float past = 0.0f, pastLine = 0.0f;
                if (j >= 0) {
                    past = stereo[2 * j + c];
                    pastLine = line[2 * j + c];
                } else if (cyclic) {
                    // The remainder of a negative number is negative or zero, hence the added
                    // length: with 1000 frames, j = -200 reads frame 800, even for delays longer
                    // than the buffer.
                    int64_t w = ((j % frames) + frames) % frames;
                    past = stereo[2 * w + c];
                    pastLine = line[2 * w + c];
                }
                line[2 * i + c] = past + feedback * pastLine;
            }
        }
    }
    for (size_t i = 0; i < stereo.size(); ++i) stereo[i] += mix * line[i];
}

std::shared_ptr<AudioClip> Synth::Render(const SynthRecipe& recipe, const std::string& name, int sampleRate) {
    double length = recipe.length > 0 ? recipe.length : NoteLength(recipe, -1.0f);
    if (recipe.length <= 0 && recipe.delayMix > 0 && recipe.delayTime > 0) {
        // The time until the echoes have fallen to a thousandth: 0.25 s at feedback 0.5 takes
        // about ten repeats, or 2.5 s. Near zero feedback leaves one echo, and the tail is capped
        // at 3 s.
        double tail = recipe.delayFeedback > 0.01
                          ? recipe.delayTime * std::log(0.001) / std::log(recipe.delayFeedback)
                          : recipe.delayTime;
        length += std::min(3.0, tail);
    }
    length = std::clamp(length, 0.01, 60.0);
    int64_t frames = static_cast<int64_t>(std::ceil(length * sampleRate));
    // A loop renders a little more and blends that into its start.
    int64_t blend = recipe.loop ? std::min<int64_t>(frames / 2, sampleRate / 10) : 0;
    int64_t rendered = frames + blend;
    std::vector<float> stereo(static_cast<size_t>(rendered) * 2, 0.0f);
    AddNote(recipe, 0.0f, -1.0f, 1.0f, 0.0f, stereo.data(), rendered, 0, false, sampleRate, 1);
    if (recipe.delayMix > 0)
        Synth::ApplyDelay(stereo, sampleRate, recipe.delayTime, recipe.delayFeedback, recipe.delayMix,
                          recipe.loop);

    // A gentle high-pass keeps the clip free of DC.
    double r = 1.0 - TWO_PI * 15.0 / sampleRate;
    for (int c = 0; c < 2; ++c) {
        double x1 = 0, y1 = 0;
        for (int64_t i = 0; i < frames; ++i) {
            double x = stereo[2 * i + c];
            // A steady input cancels in x - x1, and what is left in y1 shrinks by `r` each sample.
            double y = x - x1 + r * y1;
            x1 = x;
            y1 = y;
            stereo[2 * i + c] = static_cast<float>(y);
        }
    }
    if (blend > 0) {
        for (int64_t i = 0; i < blend; ++i) {
            // Frame 0 becomes wholly the frame that would have followed the last one, so the jump
            // back is continuous; over the blend the clip's own start takes over.
            float w = static_cast<float>(i) / static_cast<float>(blend);
            for (int c = 0; c < 2; ++c)
                stereo[2 * i + c] = stereo[2 * i + c] * w + stereo[2 * (frames + i) + c] * (1.0f - w);
        }
        stereo.resize(static_cast<size_t>(frames) * 2);
    }
    // Measure what ships: a mono clip is the average of the two sides.
    float peak = 0.0f;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        if (recipe.stereo)
            peak = std::max({peak, std::abs(stereo[i]), std::abs(stereo[i + 1])});
        else
            peak = std::max(peak, std::abs(0.5f * (stereo[i] + stereo[i + 1])));
    }
    float gain = std::pow(10.0f, recipe.gainDb / 20.0f);
    // A clip that is all but silent is not blown up. gainDb comes on top of the normalised peak: a
    // peak of 0.25 with peakDb 0 and gainDb -20 gives a gain of 0.4 and a loudest sample of 0.1.
    if (recipe.normalize && peak > 1e-6f) gain *= std::pow(10.0f, recipe.peakDb / 20.0f) / peak;
    // End on silence: a 5 ms fade (a loop ends on its own start instead).
    int64_t fade = recipe.loop ? 0 : std::min<int64_t>(frames, sampleRate / 200);
    for (int64_t i = 0; i < frames; ++i) {
        float g = gain;
        // Counts down to 0 on the last frame, which therefore ends exactly on silence.
        int64_t left = frames - 1 - i;
        if (left < fade) g *= static_cast<float>(left) / static_cast<float>(fade);
        stereo[2 * i] = std::clamp(stereo[2 * i] * g, -1.0f, 1.0f);
        stereo[2 * i + 1] = std::clamp(stereo[2 * i + 1] * g, -1.0f, 1.0f);
    }
    if (recipe.stereo) return std::make_shared<AudioClip>(name, 2, sampleRate, std::move(stereo));
    std::vector<float> mono(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return std::make_shared<AudioClip>(name, 1, sampleRate, std::move(mono));
}

}  // namespace eng
