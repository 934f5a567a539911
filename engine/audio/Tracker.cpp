#include "engine/audio/Tracker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"

namespace eng {

namespace {

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok)
        if (tok != "|") out.push_back(tok);
    return out;
}

float MidiFrequency(int midi) {
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// Splits "C4+E4:0.7" into its notes and velocity.
void SplitToken(const std::string& tok, std::vector<std::string>& parts, float& velocity) {
    parts.clear();
    velocity = 1.0f;
    std::string body = tok;
    if (auto colon = tok.find(':'); colon != std::string::npos) {
        body = tok.substr(0, colon);
        try {
            velocity = std::clamp(std::stof(tok.substr(colon + 1)), 0.0f, 2.0f);
        } catch (...) {
            velocity = 1.0f;
        }
    }
    size_t start = 0;
    while (start <= body.size()) {
        size_t plus = body.find('+', start);
        std::string p = body.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (!p.empty()) parts.push_back(p);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
}

struct NoteEvent {
    int step;
    int length;
    std::vector<float> freqs;
    float velocity;
};

std::vector<NoteEvent> Events(const TrackerTrack& t, int sectionSteps) {
    std::vector<NoteEvent> out;
    int n = std::min<int>(static_cast<int>(t.steps.size()), sectionSteps);
    std::vector<std::string> parts;
    for (int i = 0; i < n; ++i) {
        const std::string& tok = t.steps[i];
        if (tok == "." || tok == "-") continue;
        int len = 1;
        while (i + len < n && t.steps[i + len] == "-") ++len;
        float vel;
        SplitToken(tok, parts, vel);
        if (!t.chords) {
            NoteEvent e{i, len, {}, vel};
            for (auto& p : parts) {
                if (p == "x")
                    e.freqs.push_back(0.0f);
                else if (float f = NoteFrequency(p); f > 0)
                    e.freqs.push_back(f);
            }
            if (!e.freqs.empty()) out.push_back(std::move(e));
            continue;
        }
        if (parts.empty()) continue;
        std::vector<int> notes = Tracker::ChordNotes(parts[0], t.octave);
        if (notes.empty()) continue;
        int rate = std::max(1, t.rate);
        if (t.style == "root") {
            out.push_back({i, len, {MidiFrequency(notes[0])}, vel});
        } else if (t.style == "pulse" || t.style == "bass") {
            for (int k = 0; k * rate < len; ++k) {
                int midi = notes[0];
                if (t.style == "bass" && k % 2 == 1) midi = notes[0] + 7;
                out.push_back({i + k * rate, std::min(rate, len - k * rate), {MidiFrequency(midi)}, vel});
            }
        } else if (t.style == "arp") {
            std::vector<int> cycle = notes;
            cycle.push_back(notes[0] + 12);
            for (int k = 0; k * rate < len; ++k)
                out.push_back({i + k * rate,
                               std::min(rate, len - k * rate),
                               {MidiFrequency(cycle[static_cast<size_t>(k) % cycle.size()])},
                               vel});
        } else {
            NoteEvent e{i, len, {}, vel};
            for (int m : notes) e.freqs.push_back(MidiFrequency(m));
            out.push_back(std::move(e));
        }
    }
    return out;
}

void CheckTokens(const TrackerTrack& t, std::vector<std::string>& warnings) {
    std::vector<std::string> parts;
    for (const std::string& tok : t.steps) {
        if (tok == "." || tok == "-") continue;
        float vel;
        SplitToken(tok, parts, vel);
        bool ok = !parts.empty();
        if (t.chords)
            ok = ok && !Tracker::ChordNotes(parts[0], t.octave).empty();
        else
            for (auto& p : parts) ok = ok && (p == "x" || NoteFrequency(p) > 0);
        if (!ok) warnings.push_back("track " + t.instrument + ": \"" + tok + "\" plays nothing");
    }
}

bool ParseSection(const nlohmann::json& j, const nlohmann::json& patterns, TrackerSection& out,
                  std::vector<std::string>& warnings, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "a section is not an object";
        return false;
    }
    int longest = 0;
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) {
        if (error) *error = "a section needs a \"tracks\" list";
        return false;
    }
    for (auto& tj : *tracks) {
        if (!tj.is_object()) continue;
        TrackerTrack t;
        t.instrument = tj.value("instrument", "");
        t.volume = tj.value("volume", 1.0f);
        t.pan = std::clamp(tj.value("pan", 0.0f), -1.0f, 1.0f);
        t.send = std::clamp(tj.value("send", 0.0f), 0.0f, 1.0f);
        t.gate = std::clamp(tj.value("gate", 1.0f), 0.05f, 4.0f);
        t.transpose = tj.value("transpose", 0.0f);
        t.octave = std::clamp(tj.value("octave", 3), 0, 8);
        t.rate = std::clamp(tj.value("rate", 1), 1, 64);
        t.style = tj.value("style", std::string("block"));
        std::string text;
        auto addText = [&](const nlohmann::json& item) {
            if (!item.is_string()) return;
            std::string s = item.get<std::string>();
            if (patterns.is_object() && patterns.contains(s) && patterns[s].is_string())
                text += " " + patterns[s].get<std::string>();
            else
                text += " " + s;
        };
        if (auto c = tj.find("chords"); c != tj.end()) {
            t.chords = true;
            if (c->is_array())
                for (auto& item : *c) addText(item);
            else
                addText(*c);
        } else if (auto s = tj.find("sequence"); s != tj.end() && s->is_array()) {
            for (auto& item : *s) addText(item);
        } else if (auto nj = tj.find("notes"); nj != tj.end()) {
            addText(*nj);
        }
        std::vector<std::string> once = Tokens(text);
        int repeat = std::clamp(tj.value("repeat", 1), 1, 256);
        for (int r = 0; r < repeat; ++r) t.steps.insert(t.steps.end(), once.begin(), once.end());
        longest = std::max<int>(longest, static_cast<int>(t.steps.size()));
        CheckTokens(t, warnings);
        out.tracks.push_back(std::move(t));
    }
    out.steps = j.value("steps", longest);
    if (out.steps <= 0) {
        if (error) *error = "a section has no steps";
        return false;
    }
    return true;
}

// A 20 Hz high-pass: short drum hits (a kick's first half-wave) would otherwise leave DC in the mix.
// For a loop it runs one pass to settle, so the filtered loop is as periodic as the input.
void RemoveDc(std::vector<float>& stereo, int rate, bool cyclic) {
    const double r = 1.0 - 6.283185307179586 * 20.0 / rate;
    const size_t frames = stereo.size() / 2;
    for (int c = 0; c < 2; ++c) {
        double x1 = 0, y1 = 0;
        if (cyclic) {
            for (size_t i = 0; i < frames; ++i) {
                double x = stereo[2 * i + c];
                y1 = x - x1 + r * y1;
                x1 = x;
            }
        }
        for (size_t i = 0; i < frames; ++i) {
            double x = stereo[2 * i + c];
            double y = x - x1 + r * y1;
            x1 = x;
            y1 = y;
            stereo[2 * i + c] = static_cast<float>(y);
        }
    }
}

// Renders one section into interleaved stereo; `wrap` for the loop.
std::vector<float> RenderSection(const TrackerSong& song, const TrackerSection& sec, bool wrap, int rate,
                                 uint32_t seedBase) {
    const double stepSec = song.StepSeconds();
    const int64_t frames = std::llround(sec.steps * stepSec * rate);
    std::vector<float> dry(static_cast<size_t>(frames) * 2, 0.0f);
    std::vector<float> send(dry.size(), 0.0f);
    std::vector<float> trackBuf(dry.size(), 0.0f);
    uint32_t seed = seedBase;
    for (const TrackerTrack& t : sec.tracks) {
        auto inst = song.instruments.find(t.instrument);
        if (inst == song.instruments.end()) continue;
        std::fill(trackBuf.begin(), trackBuf.end(), 0.0f);
        for (const NoteEvent& e : Events(t, sec.steps)) {
            double swing = (e.step % 2 == 1) ? song.swing * stepSec : 0.0;
            int64_t at = std::llround((e.step * stepSec + swing) * rate);
            float gate = static_cast<float>(e.length * stepSec * t.gate);
            for (float f : e.freqs) {
                float freq = f > 0 ? f * std::pow(2.0f, t.transpose / 12.0f) : 0.0f;
                Synth::AddNote(inst->second, freq, gate, e.velocity * t.volume, t.pan, trackBuf.data(),
                               frames, at, wrap, rate, ++seed);
            }
        }
        for (size_t i = 0; i < dry.size(); ++i) {
            dry[i] += trackBuf[i];
            send[i] += trackBuf[i] * t.send;
        }
    }
    if (song.delaySteps > 0 && song.delayFeedback >= 0) {
        // ApplyDelay adds the echoes to its buffer, send included: take the send out of the dry mix
        // first and put it back with its echoes. A song is long, so this works in place (two
        // full-length buffers at the peak rather than four; the sums round apart by a float's last bit).
        std::vector<float>().swap(trackBuf);
        for (size_t i = 0; i < dry.size(); ++i) dry[i] -= send[i];
        Synth::ApplyDelay(send, rate, static_cast<float>(song.delaySteps * stepSec), song.delayFeedback, 1.0f,
                          wrap);
        for (size_t i = 0; i < dry.size(); ++i) dry[i] += send[i];
    }
    std::vector<float>().swap(trackBuf);
    std::vector<float>().swap(send);
    RemoveDc(dry, rate, wrap);
    return dry;
}

}  // namespace

std::vector<int> Tracker::ChordNotes(const std::string& chord, int octave) {
    if (chord.empty()) return {};
    static const int OFFSETS[7] = {9, 11, 0, 2, 4, 5, 7};
    char letter = chord[0];
    if (letter < 'A' || letter > 'G') return {};
    int root = OFFSETS[letter - 'A'];
    size_t i = 1;
    if (i < chord.size() && (chord[i] == '#' || chord[i] == 'b')) {
        root += chord[i] == '#' ? 1 : -1;
        ++i;
    }
    std::string quality = chord.substr(i);
    static const std::pair<const char*, std::vector<int>> QUALITIES[] = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}},        {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}},   {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},         {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}},   {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}},        {"9", {0, 4, 7, 10, 14}},
        {"m9", {0, 3, 7, 10, 14}}, {"aug", {0, 4, 8}},  {"maj9", {0, 4, 7, 11, 14}}, {"5", {0, 7}},
    };
    for (auto& [name, intervals] : QUALITIES) {
        if (quality != name) continue;
        int base = (octave + 1) * 12 + root;
        std::vector<int> out;
        for (int iv : intervals) out.push_back(base + iv);
        return out;
    }
    return {};
}

bool Tracker::Parse(const nlohmann::json& j, TrackerSong& out, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "a song is not an object";
        return false;
    }
    out = TrackerSong{};
    out.bpm = std::clamp(j.value("bpm", 100.0f), 20.0f, 300.0f);
    out.stepsPerBeat = std::clamp(j.value("stepsPerBeat", 4), 1, 16);
    out.swing = std::clamp(j.value("swing", 0.0f), 0.0f, 0.5f);
    out.peakDb = std::clamp(j.value("peakDb", -6.0f), -40.0f, 0.0f);
    if (auto d = j.find("delay"); d != j.end() && d->is_object()) {
        out.delaySteps = std::clamp(d->value("steps", 3.0f), 0.0f, 64.0f);
        out.delayFeedback = std::clamp(d->value("feedback", 0.3f), 0.0f, 0.85f);
    }
    auto inst = j.find("instruments");
    if (inst == j.end() || !inst->is_object()) {
        if (error) *error = "a song needs \"instruments\"";
        return false;
    }
    for (auto& [name, rj] : inst->items()) {
        SynthRecipe r;
        std::string e;
        if (!ParseSynthRecipe(rj, r, &e)) {
            if (error) *error = "instrument " + name + ": " + e;
            return false;
        }
        out.instruments[name] = std::move(r);
    }
    nlohmann::json patterns = j.value("patterns", nlohmann::json::object());
    if (auto it = j.find("intro"); it != j.end()) {
        if (!ParseSection(*it, patterns, out.intro, out.warnings, error)) return false;
        out.hasIntro = true;
    }
    auto loop = j.find("loop");
    if (loop == j.end()) {
        if (error) *error = "a song needs a \"loop\"";
        return false;
    }
    if (!ParseSection(*loop, patterns, out.loop, out.warnings, error)) return false;
    for (const TrackerSection* sec : {&out.intro, &out.loop})
        for (auto& t : sec->tracks)
            if (!out.instruments.count(t.instrument))
                out.warnings.push_back("unknown instrument \"" + t.instrument + "\"");
    return true;
}

RenderedSong Tracker::Render(const TrackerSong& song, const std::string& name, int rate) {
    RenderedSong out;
    std::vector<float> loop = RenderSection(song, song.loop, true, rate, 1000);
    std::vector<float> intro;
    if (song.hasIntro) {
        intro = RenderSection(song, song.intro, false, rate, 1);
        // Blend the intro's end into the loop's end, which is exactly what the loop's start follows.
        int64_t introFrames = static_cast<int64_t>(intro.size() / 2);
        int64_t loopFrames = static_cast<int64_t>(loop.size() / 2);
        int64_t n = std::min<int64_t>({rate / 20, introFrames / 2, loopFrames});
        for (int64_t i = 0; i < n; ++i) {
            double w = 0.5 - 0.5 * std::cos(3.141592653589793 * static_cast<double>(i + 1) / n);
            int64_t a = introFrames - n + i, b = loopFrames - n + i;
            for (int c = 0; c < 2; ++c)
                intro[2 * a + c] = static_cast<float>(intro[2 * a + c] * (1 - w) + loop[2 * b + c] * w);
        }
    }
    float peak = 1e-6f;
    for (float v : loop) peak = std::max(peak, std::abs(v));
    for (float v : intro) peak = std::max(peak, std::abs(v));
    float gain = std::pow(10.0f, song.peakDb / 20.0f) / peak;
    for (float& v : loop) v = std::clamp(v * gain, -1.0f, 1.0f);
    for (float& v : intro) v = std::clamp(v * gain, -1.0f, 1.0f);
    // Each float render goes as soon as its 16-bit clip is made.
    out.loop = std::make_shared<AudioClip>(name + "_loop", 2, rate, loop);
    std::vector<float>().swap(loop);
    if (song.hasIntro) out.intro = std::make_shared<AudioClip>(name + "_intro", 2, rate, intro);
    return out;
}

}  // namespace eng
