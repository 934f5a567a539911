/*
 * Turns JSON into a range-checked sound recipe, and note names into frequencies. The output is
 * first reset to its defaults, the recipe's own members are read over them, and then each entry of
 * the layer list is parsed into a fresh layer whose numbers are forced into fixed ranges. Wrong
 * structure and unknown wave or filter names stop the parse with a message, while a number or flag
 * of the wrong JSON type leaves its default standing. After a failure the output may be partly
 * filled, so it is of use only when the result is true.
 */
#include "engine/audio/SynthRecipe.h"

#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

namespace eng {

namespace {

// Writes to `out` only if the member is there with a matching type, so the caller's default
// survives a missing, null or mistyped one. Integers pass through double and lose their fraction:
// a "repeat" of 2.7 becomes 2.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // bool comes first because it counts as an arithmetic type too and would otherwise take the
    // numeric branch.
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (it->is_number()) {
            double v = it->get<double>();
            if (std::isfinite(v)) out = static_cast<T>(v);
        }
    }
}

bool ParseWave(const std::string& s, SynthLayer::Wave& w) {
    using W = SynthLayer::Wave;
    if (s == "sine")
        w = W::Sine;
    else if (s == "square")
        w = W::Square;
    else if (s == "saw")
        w = W::Saw;
    else if (s == "triangle")
        w = W::Triangle;
    else if (s == "noise")
        w = W::Noise;
    else if (s == "pluck")
        w = W::Pluck;
    else
        return false;
    return true;
}

bool ParseFilter(const std::string& s, SynthLayer::FilterType& f) {
    using F = SynthLayer::FilterType;
    if (s == "none")
        f = F::None;
    else if (s == "lowpass")
        f = F::Lowpass;
    else if (s == "highpass")
        f = F::Highpass;
    else if (s == "bandpass")
        f = F::Bandpass;
    else
        return false;
    return true;
}

bool ParseLayer(const nlohmann::json& j, SynthLayer& l, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "a layer is not an object";
        return false;
    }
    // Unlike the numbers below, a wave that is null or not a string is an error and does not fall
    // back to the default.
    if (auto it = j.find("wave"); it != j.end()) {
        if (!it->is_string() || !ParseWave(it->get<std::string>(), l.wave)) {
            if (error) *error = "unknown wave " + it->dump();
            return false;
        }
    }
    // A name that NoteFrequency rejects gives 0, which makes the layer follow the played note.
    // "freq" is read afterwards, so a number there wins over the name.
    if (auto it = j.find("note"); it != j.end() && it->is_string())
        l.freq = NoteFrequency(it->get<std::string>());
    Read(j, "freq", l.freq);
    Read(j, "ratio", l.ratio);
    Read(j, "semitones", l.semitones);
    Read(j, "cents", l.cents);
    Read(j, "slide", l.slide);
    Read(j, "slideTime", l.slideTime);
    Read(j, "slideDelay", l.slideDelay);
    Read(j, "vibratoRate", l.vibratoRate);
    Read(j, "vibratoDepth", l.vibratoDepth);
    Read(j, "duty", l.duty);
    Read(j, "fmRatio", l.fmRatio);
    Read(j, "fmIndex", l.fmIndex);
    Read(j, "fmDecay", l.fmDecay);
    Read(j, "brightness", l.brightness);
    Read(j, "unison", l.unison);
    Read(j, "spread", l.spread);
    Read(j, "start", l.start);
    Read(j, "duration", l.duration);
    Read(j, "repeat", l.repeat);
    Read(j, "interval", l.interval);
    Read(j, "repeatDecay", l.repeatDecay);
    Read(j, "volume", l.volume);
    Read(j, "pan", l.pan);
    Read(j, "tremoloRate", l.tremoloRate);
    Read(j, "tremoloDepth", l.tremoloDepth);
    Read(j, "density", l.density);
    Read(j, "attack", l.attack);
    Read(j, "decay", l.decay);
    Read(j, "sustain", l.sustain);
    Read(j, "release", l.release);
    if (auto it = j.find("filter"); it != j.end()) {
        if (!it->is_string() || !ParseFilter(it->get<std::string>(), l.filter)) {
            if (error) *error = "unknown filter " + it->dump();
            return false;
        }
    }
    Read(j, "cutoff", l.cutoff);
    Read(j, "cutoffEnd", l.cutoffEnd);
    Read(j, "sweepTime", l.sweepTime);
    Read(j, "q", l.q);
    // Keep the numbers where the renderer is safe with them.
    l.ratio = std::max(0.0f, l.ratio);
    l.unison = std::clamp(l.unison, 1, 8);
    l.repeat = std::clamp(l.repeat, 1, 64);
    l.interval = std::max(0.0f, l.interval);
    l.attack = std::max(0.001f, l.attack);
    l.decay = std::max(0.001f, l.decay);
    l.release = std::max(0.002f, l.release);
    l.sustain = std::clamp(l.sustain, 0.0f, 1.0f);
    l.duty = std::clamp(l.duty, 0.05f, 0.95f);
    l.brightness = std::clamp(l.brightness, 0.0f, 1.0f);
    l.q = std::clamp(l.q, 0.1f, 20.0f);
    l.cutoff = std::clamp(l.cutoff, 20.0f, 22000.0f);
    l.pan = std::clamp(l.pan, -1.0f, 1.0f);
    l.start = std::max(0.0f, l.start);
    l.tremoloDepth = std::clamp(l.tremoloDepth, 0.0f, 1.0f);
    l.density = std::clamp(l.density, 0.0001f, 1.0f);
    return true;
}

}  // namespace

float NoteFrequency(const std::string& name) {
    if (name.size() < 2) return 0.0f;
    static const int OFFSETS[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0.0f;
    int semitone = OFFSETS[letter - 'A'];
    size_t i = 1;
    // Accidentals add up, so "C##4" lies two semitones above C4. The letter is already taken at
    // this point, which keeps the flat of "Bb2" apart from the note B.
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= name.size()) return 0.0f;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0.0f;
    int octave = 0;
    // Stopping once the octave passes 9 keeps a long run of digits from overflowing the int; the
    // test below then rejects the name.
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && octave <= 9)
        octave = octave * 10 + (name[i++] - '0');
    if (i != name.size() || octave > 9) return 0.0f;
    if (negative) octave = -octave;
    // A4 gives (4 + 1) * 12 + 9 = 69 and so exactly 440 Hz; C4 gives 60, about 261.6 Hz.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

bool ParseSynthRecipe(const nlohmann::json& j, SynthRecipe& out, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "a recipe is not an object";
        return false;
    }
    out = SynthRecipe{};
    if (auto it = j.find("note"); it != j.end()) {
        if (it->is_string())
            out.note = NoteFrequency(it->get<std::string>());
        else if (it->is_number())
            out.note = it->get<float>();
        // Written as a negation so that NaN fails along with zero and negative values. A note that
        // is neither string nor number leaves the default 440 and passes.
        if (!(out.note > 0)) {
            if (error) *error = "bad note " + it->dump();
            return false;
        }
    }
    Read(j, "transpose", out.transpose);
    Read(j, "stereo", out.stereo);
    Read(j, "gainDb", out.gainDb);
    Read(j, "normalize", out.normalize);
    Read(j, "peakDb", out.peakDb);
    Read(j, "length", out.length);
    Read(j, "loop", out.loop);
    // The default length is -1, so a loop has to state its own.
    if (out.loop && !(out.length > 0)) {
        if (error) *error = "a loop needs a \"length\"";
        return false;
    }
    Read(j, "seed", out.seed);
    if (auto it = j.find("delay"); it != j.end() && it->is_object()) {
        Read(*it, "time", out.delayTime);
        Read(*it, "feedback", out.delayFeedback);
        Read(*it, "mix", out.delayMix);
        out.delayTime = std::clamp(out.delayTime, 0.0f, 2.0f);
        // Below 1, so each echo is weaker than the one before it and the tail dies out.
        out.delayFeedback = std::clamp(out.delayFeedback, 0.0f, 0.9f);
        out.delayMix = std::clamp(out.delayMix, 0.0f, 1.0f);
    }
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) {
        if (error) *error = "a recipe needs a non-empty \"layers\" list";
        return false;
    }
    for (auto& lj : *layers) {
        SynthLayer l;
        // One bad layer fails the whole recipe; those parsed before it stay in `out`.
        if (!ParseLayer(lj, l, error)) return false;
        out.layers.push_back(l);
    }
    return true;
}

}  // namespace eng
