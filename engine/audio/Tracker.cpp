/*
 * Turns a song description into an intro, if it has one, and a loop that repeats without a seam.
 * Parsing expands each track's text into step tokens; rendering turns these into timed notes, sums
 * them per track, mixes the tracks into a dry mix and an echo send, adds the echo, removes DC and
 * scales both sections by one shared peak. These steps exist twice, once on whole buffers in
 * memory and once in blocks through scratch files. Note order, seeds, rounding and filter
 * arithmetic have to stay the same in both, so a change to one belongs in the other too.
 */
#include "engine/audio/Tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"

namespace eng {

namespace {

// Splits on white space. A bar line standing alone takes no step, but one glued to a token, as in
// "C4|", stays part of it.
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
        // stof throws when no number follows the colon or it is out of range, and the note then
        // plays at full velocity. It stops at the first character that does not fit, so "C4:0.5x"
        // gives 0.5.
        try {
            velocity = std::clamp(std::stof(tok.substr(colon + 1)), 0.0f, 2.0f);
        } catch (...) {
            velocity = 1.0f;
        }
    }
    size_t start = 0;
    // Empty pieces are dropped: "C4++E4" gives two notes, and ":0.5" gives none.
    while (start <= body.size()) {
        size_t plus = body.find('+', start);
        std::string p = body.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (!p.empty()) parts.push_back(p);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
}

// One or more pitches that start together on the section's step grid and are held for `length`
// steps. A frequency of 0 stands for "x", the instrument's own pitch.
struct NoteEvent {
    int step;
    int length;
    std::vector<float> freqs;
    float velocity;
};

// Lists the track's notes in step order, a chord token becoming one event or several, depending on
// the style. Both renders hand out seeds in the order of this list, so changing the order changes
// the seed each note gets.
std::vector<NoteEvent> Events(const TrackerTrack& t, int sectionSteps) {
    std::vector<NoteEvent> out;
    // Steps past the section's end are cut off; a track shorter than the section is silent for the
    // rest.
    int n = std::min<int>(static_cast<int>(t.steps.size()), sectionSteps);
    std::vector<std::string> parts;
    for (int i = 0; i < n; ++i) {
        const std::string& tok = t.steps[i];
        // A "-" that gets here starts nothing. Those after a note were already counted into its
        // length, and one after a rest or at the very start has no note to hold.
        if (tok == "." || tok == "-") continue;
        // Counts the note's own step and the "-" steps behind it: "C4 - - ." gives 3. A hold stops
        // at the section's end.
        int len = 1;
        while (i + len < n && t.steps[i + len] == "-") ++len;
        float vel;
        SplitToken(tok, parts, vel);
        // In a note track an unreadable name is left out while the others of its token still
        // sound; with none left there is no event.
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
        // Only the first piece of the token names the chord; pieces after a "+" are not used.
        std::vector<int> notes = Tracker::ChordNotes(parts[0], t.octave);
        if (notes.empty()) continue;
        int rate = std::max(1, t.rate);
        if (t.style == "root") {
            out.push_back({i, len, {MidiFrequency(notes[0])}, vel});
        } else if (t.style == "pulse" || t.style == "bass") {
            // Strikes the root again after each `rate` steps while the chord is held, the last
            // strike being cut to what is left: 7 steps at rate 3 give lengths 3, 3 and 1. For
            // "bass" the odd strikes lie a fifth higher.
            for (int k = 0; k * rate < len; ++k) {
                int midi = notes[0];
                if (t.style == "bass" && k % 2 == 1) midi = notes[0] + 7;
                out.push_back({i + k * rate, std::min(rate, len - k * rate), {MidiFrequency(midi)}, vel});
            }
        } else if (t.style == "arp") {
            // The pattern is the chord's notes and then the root an octave up, so "C" at octave 3
            // runs through 48, 52, 55, 60 and round again. `k` starts at 0 for each chord token,
            // so a new chord begins on its root.
            std::vector<int> cycle = notes;
            cycle.push_back(notes[0] + 12);
            for (int k = 0; k * rate < len; ++k)
                out.push_back({i + k * rate,
                               std::min(rate, len - k * rate),
                               {MidiFrequency(cycle[static_cast<size_t>(k) % cycle.size()])},
                               vel});
        } else {
            // Any other style, "block" included, plays the chord's notes together.
            NoteEvent e{i, len, {}, vel};
            for (int m : notes) e.freqs.push_back(MidiFrequency(m));
            out.push_back(std::move(e));
        }
    }
    return out;
}

// Applies the tests Events uses, so that a mistyped token gives a warning while the song still
// loads. It sees the steps after repetition and before any cut to the section's length, so one bad
// token in a track repeated four times warns four times.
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
        // An entry that is not an object is passed over without a warning.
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
        // A string that names a pattern stands for that pattern's text; any other string is taken
        // as tokens itself. The lookup goes one level deep: names inside a pattern's text are not
        // replaced. The leading space keeps the last token of one item from joining the first of
        // the next.
        auto addText = [&](const nlohmann::json& item) {
            if (!item.is_string()) return;
            std::string s = item.get<std::string>();
            if (patterns.is_object() && patterns.contains(s) && patterns[s].is_string())
                text += " " + patterns[s].get<std::string>();
            else
                text += " " + s;
        };
        // One source is used per track: "chords" comes before "sequence", and "sequence" before
        // "notes". A "sequence" that is not a list is passed over in favour of "notes".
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
    // Without "steps" the section is as long as its longest track, repeats included. Shorter
    // tracks are not started again to fill it.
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
    // The filter keeps this share of its last output: at 48000 Hz r is about 0.9974, so a constant
    // level fades away within a fraction of a second while audible pitches pass almost unchanged.
    const double r = 1.0 - 6.283185307179586 * 20.0 / rate;
    const size_t frames = stereo.size() / 2;
    for (int c = 0; c < 2; ++c) {
        double x1 = 0, y1 = 0;
        // Nothing is written in this pass. x1 and y1 carry over into the next one, which therefore
        // filters frame 0 as the successor of the last frame.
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
    // The length is rounded once as a whole, and each note's place is worked out from its step
    // number, so rounding errors do not add up along a section.
    const int64_t frames = std::llround(sec.steps * stepSec * rate);
    std::vector<float> dry(static_cast<size_t>(frames) * 2, 0.0f);
    std::vector<float> send(dry.size(), 0.0f);
    std::vector<float> trackBuf(dry.size(), 0.0f);
    uint32_t seed = seedBase;
    for (const TrackerTrack& t : sec.tracks) {
        auto inst = song.instruments.find(t.instrument);
        // The track is skipped before it takes any seeds. Plan skips it at the same point, which
        // keeps the seeds of later tracks equal in both renders.
        if (inst == song.instruments.end()) continue;
        // Each track is summed by itself first, because its send level applies to the sum of its
        // notes.
        std::fill(trackBuf.begin(), trackBuf.end(), 0.0f);
        for (const NoteEvent& e : Events(t, sec.steps)) {
            // Odd steps come late by `swing` of a step: at 0.5, step 1 starts at 1.5 steps.
            double swing = (e.step % 2 == 1) ? song.swing * stepSec : 0.0;
            int64_t at = std::llround((e.step * stepSec + swing) * rate);
            // `gate` scales the held time and not the spacing: a note of 2 steps at gate 0.5 is
            // held for one step, and above 1 it overlaps what follows.
            float gate = static_cast<float>(e.length * stepSec * t.gate);
            for (float f : e.freqs) {
                // 0 has to stay 0, since it tells AddNote to play the recipe's own pitch; the
                // track's transpose therefore does not reach "x" notes.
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
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<float>().swap(trackBuf);
    std::vector<float>().swap(send);
    // The filter comes last so that it also takes out what the echo adds.
    RemoveDc(dry, rate, wrap);
    return dry;
}


// ---- The streamed render: the steps of RenderSection and Render, a block of frames at a time. ----

// A scratch file of interleaved stereo floats.
class Spill {
public:
    // "w+b" creates the file or empties an old one, and allows reading as well as writing. A
    // failed open is not reported here: Ok() is false from then on and each access fails.
    explicit Spill(std::string path) : path_(std::move(path)) { file_ = std::fopen(path_.c_str(), "w+b"); }
    ~Spill() {
        // Closed first, because some systems refuse to delete a file that is still open.
        if (file_) std::fclose(file_);
        std::remove(path_.c_str());
    }
    // A copy would close the same handle and delete the same file a second time.
    Spill(const Spill&) = delete;
    Spill& operator=(const Spill&) = delete;
    bool Ok() const { return file_ && ok_; }
    int64_t Frames() const { return frames_; }
    bool Append(const float* stereo, int64_t frames) {
        // Asking for 0 frames at the end passes the range check, which is what lets an append go
        // beyond the frames already there.
        if (!SeekTo(frames_, 0)) return false;
        ok_ = std::fwrite(stereo, FRAME_BYTES, static_cast<size_t>(frames), file_) == static_cast<size_t>(frames);
        // The count grows only after a complete write, so frames from a short one are never read
        // back.
        if (ok_) frames_ += frames;
        return ok_;
    }
    bool Read(int64_t at, float* stereo, int64_t frames) {
        if (!SeekTo(at, frames)) return false;
        ok_ = std::fread(stereo, FRAME_BYTES, static_cast<size_t>(frames), file_) == static_cast<size_t>(frames);
        return ok_;
    }
    // Replaces frames that exist already; SeekTo refuses a range past the end, so this cannot
    // lengthen the spill.
    bool WriteAt(int64_t at, const float* stereo, int64_t frames) {
        if (!SeekTo(at, frames)) return false;
        ok_ = std::fwrite(stereo, FRAME_BYTES, static_cast<size_t>(frames), file_) == static_cast<size_t>(frames);
        return ok_;
    }

private:
    static constexpr size_t FRAME_BYTES = sizeof(float) * 2;
    // Puts the file at frame `at` for `frames` frames that must lie within what was written (the end
    // itself for an append); a spill that failed once stays failed.
    bool SeekTo(int64_t at, int64_t frames) {
        // The seek is needed even when the position is already right: C requires a positioning
        // call between writing and reading on the same stream.
        if (!Ok() || at < 0 || frames < 0 || at + frames > frames_ ||
            std::fseek(file_, static_cast<long>(at * static_cast<int64_t>(FRAME_BYTES)), SEEK_SET) != 0)
            return ok_ = false;
        return true;
    }
    std::string path_;
    std::FILE* file_ = nullptr;
    bool ok_ = true;
    int64_t frames_ = 0;
};

// Reads a spill frame by frame from any frame on, going on from its start after its end.
class SpillReader {
public:
    SpillReader(Spill& spill, int64_t start, int64_t block)
        : spill_(spill), pos_(start), block_(std::max<int64_t>(1, block)) {}
    // The next frame's two values; false when the spill cannot be read.
    bool Next(float& left, float& right) {
        // Refills the buffer when it is used up. The modulo takes the position back to the start,
        // and the min ends a block at the spill's end so that no read crosses it: with 10 frames,
        // blocks of 4 and a start at 8, the fills are 8-9, 0-3 and 4-7.
        if (at_ >= filled_) {
            const int64_t frames = spill_.Frames();
            if (frames <= 0) return false;
            pos_ %= frames;
            filled_ = std::min(block_, frames - pos_);
            buf_.resize(static_cast<size_t>(filled_) * 2);
            if (!spill_.Read(pos_, buf_.data(), filled_)) return false;
            pos_ += filled_;
            at_ = 0;
        }
        left = buf_[static_cast<size_t>(2 * at_)];
        right = buf_[static_cast<size_t>(2 * at_ + 1)];
        ++at_;
        return true;
    }

private:
    // Held by reference, so the spill must outlive its readers. Several can share one, since each
    // keeps its own position and seeks before it reads.
    Spill& spill_;
    int64_t pos_, block_;
    int64_t at_ = 0, filled_ = 0;
    std::vector<float> buf_;
};

// Whether a note covering frames [begin, end) puts anything on frames [from, to) of a buffer of
// `frames` frames.
bool Touches(const Synth::PlacedNote& n, int64_t from, int64_t to, int64_t frames, bool wrap) {
    if (n.end <= n.begin) return false;
    // Each turn moves the note back by one buffer length until it ends at or before `from`. In a
    // loop of 100 frames a note on [90, 130) touches [0, 20), because at k = 1 it lies on [-10,
    // 30).
    for (int64_t k = 0; n.end - k * frames > from; ++k) {
        if (k > 0 && !wrap) break;
        if (n.begin - k * frames < to) return true;
    }
    return false;
}

// What it takes to make a note, or to make it again later. `recipe` points into the song's
// instruments, so the song must stay alive and unchanged while a plan is in use.
struct PlannedNote {
    const SynthRecipe* recipe;
    float freq, gate, velocity, pan;
    int64_t at;
    uint32_t seed;
    Synth::PlacedNote span;  // not rendered: only where it falls
};

// Notes stay grouped by track because the send is applied to a track's sum, as in RenderSection.
struct PlannedTrack {
    float send;
    std::vector<PlannedNote> notes;
};

// What RenderSection's loops add, note for note and seed for seed.
std::vector<PlannedTrack> Plan(const TrackerSong& song, const TrackerSection& sec, int rate, uint32_t seedBase) {
    const double stepSec = song.StepSeconds();
    std::vector<PlannedTrack> out;
    uint32_t seed = seedBase;
    for (const TrackerTrack& t : sec.tracks) {
        auto inst = song.instruments.find(t.instrument);
        if (inst == song.instruments.end()) continue;
        PlannedTrack pt{t.send, {}};
        for (const NoteEvent& e : Events(t, sec.steps)) {
            double swing = (e.step % 2 == 1) ? song.swing * stepSec : 0.0;
            int64_t at = std::llround((e.step * stepSec + swing) * rate);
            float gate = static_cast<float>(e.length * stepSec * t.gate);
            for (float f : e.freqs) {
                float freq = f > 0 ? f * std::pow(2.0f, t.transpose / 12.0f) : 0.0f;
                // The seed steps once for each frequency, chord notes included, exactly where
                // RenderSection steps it.
                PlannedNote n{&inst->second, freq, gate, e.velocity * t.volume, t.pan, at, ++seed, {}};
                // With `rendered` false no samples are made, so the plan of a long song stays
                // small.
                n.span = Synth::PlaceNote(*n.recipe, n.freq, n.gate, n.velocity, n.pan, n.at, rate, n.seed, false);
                pt.notes.push_back(std::move(n));
            }
        }
        out.push_back(std::move(pt));
    }
    return out;
}

// The same condition RenderSection tests before it calls ApplyDelay; the two have to agree.
bool HasDelay(const TrackerSong& song) {
    return song.delaySteps > 0 && song.delayFeedback >= 0;
}

// The delay ApplyDelay would use, in frames (0: none).
int64_t DelayFrames(const TrackerSong& song, int rate) {
    // Narrowed to float just as RenderSection does for ApplyDelay's argument; a double here could
    // round to a different frame.
    const float time = static_cast<float>(song.delaySteps * song.StepSeconds());
    return std::llround(time * rate);
}

// RenderSection into `out` (the section's final float frames, DC removed), using `blockFrames`
// buffers and scratch files named `scratch` plus a suffix.
bool StreamSection(const TrackerSong& song, const TrackerSection& sec, bool wrap, int rate, uint32_t seedBase,
                   const std::string& scratch, int64_t block, Spill& out) {
    const int64_t frames = std::llround(sec.steps * song.StepSeconds() * rate);
    const bool delay = HasDelay(song);
    std::vector<PlannedTrack> plan = Plan(song, sec, rate, seedBase);

    // 1. The notes, track by track, into the dry mix and the echo send.
    Spill dry(scratch + ".dry"), send(scratch + ".send");
    {
        // These live in a block of their own, so the buffers and the notes' voices are gone before
        // the echo's ring is set up.
        std::vector<float> dryBuf, sendBuf, trackBuf, noteSamples;
        // Notes sounding in the block before go on into the next where they left off; the rest are
        // started again when their frames come round (the start of a loop takes the tails of its
        // last notes). Each makes only the samples of the block at hand, in `noteSamples`.
        std::map<std::pair<size_t, size_t>, Synth::StreamedNote> made, kept;
        for (int64_t from = 0; from < frames; from += block) {
            const int64_t to = std::min(frames, from + block);
            const size_t n = static_cast<size_t>(to - from) * 2;
            dryBuf.assign(n, 0.0f);
            sendBuf.assign(n, 0.0f);
            trackBuf.resize(n);
            kept.clear();
            for (size_t ti = 0; ti < plan.size(); ++ti) {
                std::fill(trackBuf.begin(), trackBuf.end(), 0.0f);
                // Notes are added in the plan's order in each block, because float sums depend on
                // the order of their terms.
                for (size_t ni = 0; ni < plan[ti].notes.size(); ++ni) {
                    const PlannedNote& pn = plan[ti].notes[ni];
                    if (!Touches(pn.span, from, to, frames, wrap)) continue;
                    auto key = std::make_pair(ti, ni);
                    auto it = made.find(key);
                    if (it == made.end())
                        it = made.emplace(key, Synth::StreamedNote(*pn.recipe, pn.freq, pn.gate, pn.velocity,
                                                                   pn.pan, pn.at, rate, pn.seed))
                                 .first;
                    it->second.Add(trackBuf.data(), frames, wrap, from, to, noteSamples);
                    kept.emplace(key, std::move(it->second));
                    made.erase(it);
                }
                for (size_t i = 0; i < n; ++i) {
                    dryBuf[i] += trackBuf[i];
                    sendBuf[i] += trackBuf[i] * plan[ti].send;
                }
            }
            // `made` now holds the notes that sounded in this block. Those left behind did not,
            // and they are dropped when `kept` is cleared for the next block.
            made.swap(kept);
            if (delay) {
                // Taken out here and added back with the echoes in step 2, in the same order of
                // operations as RenderSection, so that the rounding matches.
                for (size_t i = 0; i < n; ++i) dryBuf[i] -= sendBuf[i];
                if (!send.Append(sendBuf.data(), to - from)) return false;
            }
            if (!dry.Append(dryBuf.data(), to - from)) return false;
        }
    }
    if (dry.Frames() != frames) return false;

    // 2. The echo (ApplyDelay with its passes, keeping only the last delay's worth of the line),
    // put back with the send; the DC filter's settling pass runs along the mix as it is made.
    const double r = 1.0 - 6.283185307179586 * 20.0 / rate;
    // The DC filter's last input and last output for each side, shared by settle() and step 3. An
    // intro reaches step 3 with zeros here, a loop with the state its own end leaves behind.
    double x1[2] = {0, 0}, y1[2] = {0, 0};
    auto settle = [&](float v, int c) {
        double x = v;
        y1[c] = x - x1[c] + r * y1[c];
        x1[c] = x;
    };
    Spill mix(scratch + ".mix");
    // Without an echo the dry mix is already the whole mix, so for a loop the settling pass needs
    // a reading of its own.
    if (!delay) {
        if (wrap) {
            SpillReader in(dry, 0, block);
            float a, b;
            for (int64_t i = 0; i < frames; ++i) {
                if (!in.Next(a, b)) return false;
                settle(a, 0);
                settle(b, 1);
            }
        }
    } else {
        const float feedback = song.delayFeedback;
        const int64_t d = DelayFrames(song, rate);
        // The right side echoes an eighth later than the left: d = 8000 gives 9000.
        const int64_t dr = d + d / 8;
        const int64_t delays[2] = {d, dr};
        const bool echo = d > 0;
        // For a loop the first two rounds only fill the line, so echoes that run over the end are
        // already there at the start of the round that is kept.
        const int passes = echo && wrap ? 3 : 1;
        // The line must still hold frame t - dr while frame t is being made, which takes dr + 1
        // slots.
        const int64_t ring = dr + 1;
        std::vector<float> line(static_cast<size_t>(echo ? ring * 2 : 0), 0.0f);
        // One reader per side, each a delay behind, and the send and dry mix at the frame itself.
        // Round a loop they start a delay before its end; an intro's echo starts from silence.
        SpillReader past0(send, echo && wrap ? ((-d % frames) + frames) % frames : 0, block);
        // C++'s % keeps the sign, hence the added `frames`: with dr = 300 and 1000 frames the
        // reader starts at 700.
        SpillReader past1(send, echo && wrap ? ((-dr % frames) + frames) % frames : 0, block);
        SpillReader now(send, 0, block), dryNow(dry, 0, block);
        std::vector<float> outBuf;
        outBuf.reserve(static_cast<size_t>(block) * 2);
        float skip;
        for (int pass = 0; pass < passes; ++pass) {
            const bool last = pass == passes - 1;
            for (int64_t i = 0; i < frames; ++i) {
                // Time runs on through the passes, so positions in the ring carry over from one
                // round to the next.
                const int64_t t = static_cast<int64_t>(pass) * frames + i;
                float lineNow[2] = {0.0f, 0.0f};
                if (echo) {
                    for (int c = 0; c < 2; ++c) {
                        const int64_t delayC = delays[c];
                        float past = 0.0f, pastLine = 0.0f;
                        // In an intro the reader is left alone until a full delay has gone by and
                        // then starts at frame 0, exactly `delayC` behind. A loop's reader started
                        // early enough to be read from the first frame.
                        if (t >= delayC || wrap) {
                            float v;
                            // A reader returns both sides, but each of these two serves one; the
                            // other value is thrown away.
                            bool read = c == 0 ? past0.Next(v, skip) : past1.Next(skip, v);
                            if (!read) return false;
                            past = v;
                            // Before a full delay has passed the index would be negative and the
                            // line has nothing that old, so the feedback part stays 0.
                            if (t >= delayC) pastLine = line[static_cast<size_t>(((t - delayC) % ring) * 2 + c)];
                        }
                        lineNow[c] = past + feedback * pastLine;
                    }
                    line[static_cast<size_t>((t % ring) * 2)] = lineNow[0];
                    line[static_cast<size_t>((t % ring) * 2 + 1)] = lineNow[1];
                }
                // `now` and `dryNow` are read in the last pass alone, which keeps them at frame i.
                if (!last) continue;
                float s[2], dv[2];
                if (!now.Next(s[0], s[1]) || !dryNow.Next(dv[0], dv[1])) return false;
                for (int c = 0; c < 2; ++c) {
                    if (echo) s[c] += 1.0f * lineNow[c];
                    const float v = dv[c] + s[c];
                    outBuf.push_back(v);
                    if (wrap) settle(v, c);
                }
                if (static_cast<int64_t>(outBuf.size()) >= block * 2 || i + 1 == frames) {
                    if (!mix.Append(outBuf.data(), static_cast<int64_t>(outBuf.size() / 2))) return false;
                    outBuf.clear();
                }
            }
        }
    }
    Spill& mixed = delay ? mix : dry;

    // 3. The DC filter's pass that keeps its output (RemoveDc).
    SpillReader in(mixed, 0, block);
    std::vector<float> outBuf;
    outBuf.reserve(static_cast<size_t>(block) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        float v[2];
        if (!in.Next(v[0], v[1])) return false;
        for (int c = 0; c < 2; ++c) {
            double x = v[c];
            double y = x - x1[c] + r * y1[c];
            x1[c] = x;
            y1[c] = y;
            outBuf.push_back(static_cast<float>(y));
        }
        // Writes whole blocks, and at the last frame whatever is left, which may be less than a
        // block.
        if (static_cast<int64_t>(outBuf.size()) >= block * 2 || i + 1 == frames) {
            if (!out.Append(outBuf.data(), static_cast<int64_t>(outBuf.size() / 2))) return false;
            outBuf.clear();
        }
    }
    return out.Frames() == frames;
}

// Whether the streamed steps can follow RenderSection exactly: an echo longer than the section
// reads frames its ring no longer holds (only in songs a few steps long, cheap to render whole).
bool Streamable(const TrackerSong& song, const TrackerSection& sec, int rate) {
    const int64_t frames = std::llround(sec.steps * song.StepSeconds() * rate);
    if (frames <= 0) return false;
    if (!HasDelay(song)) return true;
    const int64_t d = DelayFrames(song, rate);
    // The right side's delay is the longer one, so testing it covers both.
    return d + d / 8 < frames;
}

// A missing clip is still announced, as a part of 0 frames, so the receiver can tell intro from
// loop by position. Once `part` returns false no samples are sent.
bool EmitClip(const AudioClip* clip, const std::function<bool(int64_t)>& part,
              const std::function<bool(const int16_t*, size_t)>& pcm) {
    if (!clip) return part(0);
    return part(clip->Frames()) && pcm(clip->Pcm().data(), clip->Pcm().size());
}

}  // namespace

// Gives MIDI keys with the root first, which Events relies on, or an empty list when the text is
// not a chord. Unlike NoteFrequency it takes capital letters only and at most one accidental.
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
    // The rest of the name must match an entry whole. "Bb7" at octave 3 has its root at 4 * 12 +
    // 10 = 58 and gives 58, 62, 65, 68.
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
    // One bad instrument fails the whole song, even if no track plays it; its name goes in front
    // of the recipe's message.
    for (auto& [name, rj] : inst->items()) {
        SynthRecipe r;
        std::string e;
        if (!ParseSynthRecipe(rj, r, &e)) {
            if (error) *error = "instrument " + name + ": " + e;
            return false;
        }
        out.instruments[name] = std::move(r);
    }
    // One set of patterns serves both the intro and the loop.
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
    // An unknown instrument is a warning and not an error, since both renders leave such a track
    // out.
    for (const TrackerSection* sec : {&out.intro, &out.loop})
        for (auto& t : sec->tracks)
            if (!out.instruments.count(t.instrument))
                out.warnings.push_back("unknown instrument \"" + t.instrument + "\"");
    return true;
}

RenderedSong Tracker::Render(const TrackerSong& song, const std::string& name, int rate) {
    RenderedSong out;
    // Seeds count up from the base passed here: the loop's first note gets 1001, the intro's first
    // gets 2. RenderStreamed has to pass the same two bases.
    std::vector<float> loop = RenderSection(song, song.loop, true, rate, 1000);
    std::vector<float> intro;
    if (song.hasIntro) {
        intro = RenderSection(song, song.intro, false, rate, 1);
        // Blend the intro's end into the loop's end, which is exactly what the loop's start follows.
        int64_t introFrames = static_cast<int64_t>(intro.size() / 2);
        int64_t loopFrames = static_cast<int64_t>(loop.size() / 2);
        // A twentieth of a second, but at most half the intro and no more than the loop: 2400
        // frames at 48000 Hz. If it comes to 0 the loop below does not run, so nothing is divided
        // by it.
        int64_t n = std::min<int64_t>({rate / 20, introFrames / 2, loopFrames});
        for (int64_t i = 0; i < n; ++i) {
            // Rises along a half cosine and reaches 1 at the last frame. The intro therefore ends
            // on the loop's own last sample, and going on to the loop's start is the same step the
            // loop makes when it repeats.
            double w = 0.5 - 0.5 * std::cos(3.141592653589793 * static_cast<double>(i + 1) / n);
            int64_t a = introFrames - n + i, b = loopFrames - n + i;
            for (int c = 0; c < 2; ++c)
                intro[2 * a + c] = static_cast<float>(intro[2 * a + c] * (1 - w) + loop[2 * b + c] * w);
        }
    }
    // The small floor keeps a silent song from dividing by zero. One peak is taken over both
    // sections, so their loudness relative to each other is kept.
    float peak = 1e-6f;
    for (float v : loop) peak = std::max(peak, std::abs(v));
    for (float v : intro) peak = std::max(peak, std::abs(v));
    float gain = std::pow(10.0f, song.peakDb / 20.0f) / peak;
    // With a peak of 0 dB the loudest sample lands at about 1, and rounding could carry it
    // slightly over.
    for (float& v : loop) v = std::clamp(v * gain, -1.0f, 1.0f);
    for (float& v : intro) v = std::clamp(v * gain, -1.0f, 1.0f);
    // Each float render goes as soon as its 16-bit clip is made.
    out.loop = std::make_shared<AudioClip>(name + "_loop", 2, rate, loop);
    std::vector<float>().swap(loop);
    if (song.hasIntro) out.intro = std::make_shared<AudioClip>(name + "_intro", 2, rate, intro);
    return out;
}

bool Tracker::RenderStreamed(const TrackerSong& song, const std::string& scratchPath,
                             const std::function<bool(int64_t frames)>& part,
                             const std::function<bool(const int16_t* pcm, size_t samples)>& pcm, int rate,
                             int64_t blockFrames) {
    const int64_t block = std::max<int64_t>(1, blockFrames);
    // If either section cannot be streamed, both are rendered whole; the callbacks still get the
    // intro first and then the loop.
    if (!Streamable(song, song.loop, rate) || (song.hasIntro && !Streamable(song, song.intro, rate))) {
        RenderedSong whole = Render(song, "", rate);
        return EmitClip(whole.intro.get(), part, pcm) && EmitClip(whole.loop.get(), part, pcm);
    }
    // The files are removed along with these objects on each way out, early returns included.
    // Without an intro its spill simply stays at 0 frames.
    Spill loop(scratchPath + ".loop"), intro(scratchPath + ".intro");
    // The sections must be made one after the other: both calls use the same names for their inner
    // scratch files, which are gone again when a call returns.
    if (!StreamSection(song, song.loop, true, rate, 1000, scratchPath, block, loop)) return false;
    if (song.hasIntro && !StreamSection(song, song.intro, false, rate, 1, scratchPath, block, intro)) return false;

    if (song.hasIntro) {
        // Blend the intro's end into the loop's end, which is exactly what the loop's start follows.
        int64_t introFrames = intro.Frames(), loopFrames = loop.Frames();
        int64_t n = std::min<int64_t>({rate / 20, introFrames / 2, loopFrames});
        if (n > 0) {
            // Only the blended frames are held in memory; they are read, mixed as in Render and
            // written back over the intro's end.
            std::vector<float> a(static_cast<size_t>(n) * 2), b(a.size());
            if (!intro.Read(introFrames - n, a.data(), n) || !loop.Read(loopFrames - n, b.data(), n)) return false;
            for (int64_t i = 0; i < n; ++i) {
                double w = 0.5 - 0.5 * std::cos(3.141592653589793 * static_cast<double>(i + 1) / n);
                for (int c = 0; c < 2; ++c) {
                    size_t k = static_cast<size_t>(2 * i + c);
                    a[k] = static_cast<float>(a[k] * (1 - w) + b[k] * w);
                }
            }
            if (!intro.WriteAt(introFrames - n, a.data(), n)) return false;
        }
    }

    float peak = 1e-6f;
    float v[2];
    // The gain depends on the loudest sample of both sections, so both are read through once
    // before any output can be sent.
    for (Spill* s : {&loop, &intro}) {
        SpillReader in(*s, 0, block);
        for (int64_t i = 0; i < s->Frames(); ++i) {
            if (!in.Next(v[0], v[1])) return false;
            peak = std::max({peak, std::abs(v[0]), std::abs(v[1])});
        }
    }
    const float gain = std::pow(10.0f, song.peakDb / 20.0f) / peak;
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(block) * 2);
    for (Spill* s : {&intro, &loop}) {
        // Announces the part's length before its samples, and returns at once if the receiver
        // declines.
        if (!part(s == &intro && !song.hasIntro ? 0 : s->Frames())) return false;
        SpillReader in(*s, 0, block);
        for (int64_t i = 0; i < s->Frames(); ++i) {
            if (!in.Next(v[0], v[1])) return false;
            for (float x : v) out.push_back(AudioClip::ToPcm(std::clamp(x * gain, -1.0f, 1.0f)));
            // Sends a full block at a time and the remainder at the part's last frame, so no
            // samples of the intro are left to run into the loop.
            if (static_cast<int64_t>(out.size()) >= block * 2 || i + 1 == s->Frames()) {
                if (!pcm(out.data(), out.size())) return false;
                out.clear();
            }
        }
    }
    return true;
}

}  // namespace eng
