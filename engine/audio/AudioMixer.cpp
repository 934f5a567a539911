#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
constexpr double FIXED_ONE = 4294967296.0;  // 2^32
constexpr float FRAC = static_cast<float>(1.0 / FIXED_ONE);
constexpr float PCM = 1.0f / AudioClip::PCM_SCALE;

// The state of one voice across the sample loop of a block.
struct SampleLoop {
    int first = 0, n = 0;
    float g0 = 0, dg = 0;
    int64_t length = 0;
    bool loop = false;
    uint64_t end = 0;  // length in 32.32
    uint64_t pos = 0;
    uint64_t loops = 0;
    uint64_t step = 0;
    int64_t stepDelta = 0;
    bool finished = false;
};

// A clip in memory.
struct MemorySource {
    const int16_t* data;
    int ch;
    bool Frame(uint64_t /*loops*/, int64_t idx, int64_t nextIdx, float* a, float* b) const {
        if (ch == 2) {
            a[0] = data[idx * 2] * PCM;
            a[1] = data[idx * 2 + 1] * PCM;
            b[0] = data[nextIdx * 2] * PCM;
            b[1] = data[nextIdx * 2 + 1] * PCM;
        } else {
            a[0] = a[1] = data[idx] * PCM;
            b[0] = b[1] = data[nextIdx] * PCM;
        }
        return true;
    }
};

// A voice's read-ahead of a streamed clip, frames counted along the play-through.
struct StreamSource {
    const StreamBuffer* buffer;
    int ch;
    int64_t length;
    uint64_t written;
    bool Frame(uint64_t loops, int64_t idx, int64_t nextIdx, float* a, float* b) const {
        const uint64_t at = loops * static_cast<uint64_t>(length) + static_cast<uint64_t>(idx);
        const uint64_t next = at + (nextIdx != idx ? 1 : 0);
        if (next >= written) return false;
        const int right = ch == 2 ? 1 : 0;
        a[0] = buffer->At(at, 0) * PCM;
        a[1] = buffer->At(at, right) * PCM;
        b[0] = buffer->At(next, 0) * PCM;
        b[1] = buffer->At(next, right) * PCM;
        return true;
    }
};

// A clip in memory read at its own rate: every frame is a whole frame of the clip, nothing to blend.
void RunWholeFrames(SampleLoop& s, const int16_t* data, int ch, float* out) {
    constexpr uint64_t ONE = uint64_t{1} << 32;
    int64_t idx = static_cast<int64_t>(s.pos >> 32);
    const int64_t length = s.length;
    for (int i = s.first; i < s.n; ++i) {
        if (idx >= length) {
            if (!s.loop) {
                s.finished = true;
                s.pos = static_cast<uint64_t>(idx) << 32;
                return;
            }
            s.loops += static_cast<uint64_t>(idx / length);
            idx %= length;
        }
        const float g = s.dg == 0.0f ? s.g0 : s.g0 + s.dg * static_cast<float>(i - s.first + 1);
        const int16_t* frame = ch == 2 ? data + idx * 2 : data + idx;
        const float l = frame[0] * PCM, r = frame[ch == 2 ? 1 : 0] * PCM;
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
        ++idx;
    }
    s.pos = static_cast<uint64_t>(idx) * ONE;
}

// At or past the end of the clip, a looping voice goes round (the loops it made counted) and any
// other is finished; true when it is finished.
bool WrapOrFinish(SampleLoop& s, uint64_t& pos) {
    if (pos < s.end) return false;
    if (!s.loop) {
        s.finished = true;
        return true;
    }
    s.loops += pos / s.end;
    pos %= s.end;
    return false;
}

// A voice that is silent from the start of the block to its end: its reading position moves on as
// mixing it would have moved it (the step ramping to a new pitch), with nothing added.
void SkipSilently(SampleLoop& s) {
    if (WrapOrFinish(s, s.pos)) return;
    const auto count = static_cast<int64_t>(s.n - s.first);
    const int64_t moved =
        static_cast<int64_t>(s.step) * count + s.stepDelta * (count * (count - 1) / 2);
    s.pos += static_cast<uint64_t>(std::max<int64_t>(moved, 0));
    WrapOrFinish(s, s.pos);
}

// Mixes the frames [first, n) of one voice into `out`; true when frames were missing (silence).
template <class Source>
bool RunSampleLoop(SampleLoop& s, const Source& src, float* out) {
    bool missing = false;
    uint64_t pos = s.pos;
    uint64_t step = s.step;
    for (int i = s.first; i < s.n; ++i) {
        if (WrapOrFinish(s, pos)) break;
        int64_t idx = static_cast<int64_t>(pos >> 32);
        // On a whole frame the next one adds nothing (a stream need not have read it yet).
        const uint32_t fraction = static_cast<uint32_t>(pos & 0xffffffffu);
        int64_t nextIdx = fraction == 0 ? idx : (idx + 1 < s.length ? idx + 1 : (s.loop ? 0 : idx));
        float frac = static_cast<float>(fraction) * FRAC;
        float g = s.dg == 0.0f ? s.g0 : s.g0 + s.dg * static_cast<float>(i - s.first + 1);
        float a[2], b[2];
        if (src.Frame(s.loops, idx, nextIdx, a, b)) {
            out[2 * i] += (a[0] + (b[0] - a[0]) * frac) * g;
            out[2 * i + 1] += (a[1] + (b[1] - a[1]) * frac) * g;
        } else {
            missing = true;
        }
        pos += step;
        step = static_cast<uint64_t>(static_cast<int64_t>(step) + s.stepDelta);
    }
    s.pos = pos;
    return missing;
}
}  // namespace

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : AudioClip::DEFAULT_RATE) {
    for (auto& db : busDb_) db.store(0.0f);
    owned_.reserve(256);
}

AudioMixer::~AudioMixer() {
    // The device is stopped before the mixer goes; what is left needs no audio-thread care.
    incoming_.store(nullptr);
    active_ = activeTail_ = nullptr;
}

int64_t AudioMixer::FrameAt(double seconds) const {
    return std::llround(seconds * sampleRate_);
}

void AudioMixer::Submit(const VoicePtr& voice) {
    if (!voice) return;
    if (voice->clip_) voice->clip_->EnsureReady();
    if (StreamBuffer* stream = voice->stream_.get()) {
        std::lock_guard lock(streamsMutex_);
        stream->Fill();
        streams_.push_back(voice);
    }
    owned_.push_back(voice);
    Voice* v = voice.get();
    v->incoming_ = incoming_.load(std::memory_order_relaxed);
    while (!incoming_.compare_exchange_weak(v->incoming_, v, std::memory_order_release,
                                            std::memory_order_relaxed)) {
    }
}

void AudioMixer::Reap() {
    std::erase_if(owned_, [](const VoicePtr& v) { return v->IsFinished(); });
}

void AudioMixer::PumpStreams() {
    std::lock_guard lock(streamsMutex_);
    std::erase_if(streams_, [](const VoicePtr& v) { return v->IsFinished(); });
    for (const VoicePtr& v : streams_) v->stream_->Fill();
}

size_t AudioMixer::StreamCount() {
    std::lock_guard lock(streamsMutex_);
    return streams_.size();
}

void AudioMixer::SetBusGainDb(AudioBus bus, float db) {
    int i = static_cast<int>(bus);
    if (i < 0 || i >= static_cast<int>(AudioBus::Count)) return;
    if (std::isnan(db)) db = SILENT_DB;
    busDb_[i].store(std::clamp(db, SILENT_DB, 24.0f), std::memory_order_relaxed);
}

float AudioMixer::BusGainDb(AudioBus bus) const {
    int i = static_cast<int>(bus);
    if (i < 0 || i >= static_cast<int>(AudioBus::Count)) return 0.0f;
    return busDb_[i].load(std::memory_order_relaxed);
}

void AudioMixer::TakeIncoming() {
    Voice* stack = incoming_.exchange(nullptr, std::memory_order_acquire);
    // The stack is newest first; reverse it so voices mix in submission order.
    Voice* ordered = nullptr;
    while (stack) {
        Voice* nextIn = stack->incoming_;
        stack->incoming_ = ordered;
        ordered = stack;
        stack = nextIn;
    }
    while (ordered) {
        Voice* v = ordered;
        ordered = v->incoming_;
        v->incoming_ = nullptr;
        v->next_ = nullptr;
        if (activeTail_)
            activeTail_->next_ = v;
        else
            active_ = v;
        activeTail_ = v;
    }
}

void AudioMixer::Render(float* out, int frames) {
    while (frames > 0) {
        int n = std::min(frames, MAX_BLOCK);
        TakeIncoming();
        std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(n));
        int64_t blockStart = framesRendered_.load(std::memory_order_relaxed);

        float busGain[static_cast<int>(AudioBus::Count)];
        float master = DecibelsToGain(busDb_[0].load(std::memory_order_relaxed));
        busGain[0] = master;
        for (int b = 1; b < static_cast<int>(AudioBus::Count); ++b)
            busGain[b] = master * DecibelsToGain(busDb_[b].load(std::memory_order_relaxed));

        Voice* prev = nullptr;
        for (Voice* v = active_; v;) {
            bool finished = false;
            MixVoice(*v, out, n, blockStart, busGain, finished);
            Voice* following = v->next_;
            if (finished) {
                if (prev)
                    prev->next_ = following;
                else
                    active_ = following;
                if (activeTail_ == v) activeTail_ = prev;
                v->next_ = nullptr;
                // Last touch: from here on the main thread may free it.
                v->state_.store(static_cast<int>(Voice::State::Finished), std::memory_order_release);
            } else {
                prev = v;
            }
            v = following;
        }

        for (int i = 0; i < 2 * n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
        framesRendered_.store(blockStart + n, std::memory_order_release);
        out += 2 * n;
        frames -= n;
    }
}

uint64_t AudioMixer::StepFor(float pitch, int clipRate) const {
    const double step = static_cast<double>(pitch) * clipRate / sampleRate_;
    const auto fixed = static_cast<uint64_t>(std::llround(step * FIXED_ONE));
    return fixed == 0 ? 1 : fixed;
}

void AudioMixer::MixVoice(Voice& v, float* out, int n, int64_t blockStart, const float* busGain,
                          bool& finished) {
    const AudioClip* clip = v.clip_.get();
    int64_t length = clip ? clip->Frames() : 0;
    bool stopping = v.stopRequested_.load(std::memory_order_relaxed);
    if (length <= 0) {
        finished = true;
        return;
    }
    int first = 0;
    if (v.state_.load(std::memory_order_relaxed) == static_cast<int>(Voice::State::Scheduled)) {
        int64_t wanted = v.requestedStart_;
        if (stopping) {
            finished = true;
            return;
        }
        if (wanted >= blockStart + n) return;  // not yet
        first = wanted > blockStart ? static_cast<int>(wanted - blockStart) : 0;
        v.step_ = StepFor(v.pitch_.load(std::memory_order_relaxed), clip->SampleRate());
        v.position_ = 0;
        v.loops_ = 0;
        v.startedAt_.store(blockStart + first, std::memory_order_release);
        v.state_.store(static_cast<int>(Voice::State::Playing), std::memory_order_release);
    }

    float target =
        stopping ? 0.0f : v.volume_.load(std::memory_order_relaxed) * busGain[static_cast<int>(v.bus_)];
    if (!v.gainSet_) {
        v.gain_ = target;
        v.gainSet_ = true;
    }
    SampleLoop loopState;
    loopState.first = first;
    loopState.n = n;
    loopState.g0 = v.gain_;
    int count = n - first;
    loopState.dg = count > 0 ? (target - loopState.g0) / static_cast<float>(count) : 0.0f;
    loopState.length = length;
    loopState.loop = v.loop_;
    loopState.end = static_cast<uint64_t>(length) << 32;
    loopState.pos = v.position_;
    loopState.loops = v.loops_;
    // A new pitch glides in across this block: the reading speed moves evenly to its new value.
    loopState.step = v.step_;
    const uint64_t targetStep = StepFor(v.pitch_.load(std::memory_order_relaxed), clip->SampleRate());
    loopState.stepDelta =
        count > 0 ? (static_cast<int64_t>(targetStep) - static_cast<int64_t>(loopState.step)) / count : 0;

    if (StreamBuffer* stream = v.stream_.get()) {
        StreamSource src{stream, stream->Channels(), length, stream->Written()};
        if (RunSampleLoop(loopState, src, out)) stream->CountUnderrun();
        // Everything before the frame to be read next may be written over.
        stream->Release(loopState.loops * static_cast<uint64_t>(length) + (loopState.pos >> 32));
    } else if (loopState.g0 == 0.0f && target == 0.0f) {
        SkipSilently(loopState);  // turned all the way down: nothing to hear, only time passing
    } else if (loopState.step == (uint64_t{1} << 32) && loopState.stepDelta == 0 &&
               (loopState.pos & 0xffffffffu) == 0) {
        RunWholeFrames(loopState, clip->pcm_.data(), clip->channels_, out);
    } else {
        MemorySource src{clip->pcm_.data(), clip->channels_};
        RunSampleLoop(loopState, src, out);
    }
    v.position_ = loopState.pos;
    v.loops_ = loopState.loops;
    v.step_ = targetStep;
    v.gain_ = target;
    if (loopState.finished) finished = true;
    if (!v.loop_ && loopState.pos >= loopState.end) finished = true;
    if (stopping) finished = true;
}

}  // namespace eng
