#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
constexpr double FIXED_ONE = 4294967296.0;  // 2^32
}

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
        v.startedAt_.store(blockStart + first, std::memory_order_release);
        v.state_.store(static_cast<int>(Voice::State::Playing), std::memory_order_release);
    }

    float target =
        stopping ? 0.0f : v.volume_.load(std::memory_order_relaxed) * busGain[static_cast<int>(v.bus_)];
    if (!v.gainSet_) {
        v.gain_ = target;
        v.gainSet_ = true;
    }
    float g0 = v.gain_;
    int count = n - first;
    float dg = count > 0 ? (target - g0) / static_cast<float>(count) : 0.0f;

    const float* data = clip->Data();
    const int ch = clip->Channels();
    const uint64_t end = static_cast<uint64_t>(length) << 32;
    const bool loop = v.loop_;
    uint64_t pos = v.position_;
    // A new pitch glides in across this block: the reading speed moves evenly to its new value.
    uint64_t step = v.step_;
    const uint64_t targetStep = StepFor(v.pitch_.load(std::memory_order_relaxed), clip->SampleRate());
    const int64_t stepDelta =
        count > 0 ? (static_cast<int64_t>(targetStep) - static_cast<int64_t>(step)) / count : 0;
    constexpr float FRAC = static_cast<float>(1.0 / FIXED_ONE);

    for (int i = first; i < n; ++i) {
        if (pos >= end) {
            if (!loop) {
                finished = true;
                break;
            }
            pos %= end;
        }
        int64_t idx = static_cast<int64_t>(pos >> 32);
        int64_t nextIdx = idx + 1 < length ? idx + 1 : (loop ? 0 : idx);
        float frac = static_cast<float>(pos & 0xffffffffu) * FRAC;
        float g = dg == 0.0f ? g0 : g0 + dg * static_cast<float>(i - first + 1);
        if (ch == 2) {
            const float* a = data + idx * 2;
            const float* b = data + nextIdx * 2;
            out[2 * i] += (a[0] + (b[0] - a[0]) * frac) * g;
            out[2 * i + 1] += (a[1] + (b[1] - a[1]) * frac) * g;
        } else {
            float a = data[idx];
            float s = a + (data[nextIdx] - a) * frac;
            out[2 * i] += s * g;
            out[2 * i + 1] += s * g;
        }
        pos += step;
        step = static_cast<uint64_t>(static_cast<int64_t>(step) + stepDelta);
    }
    v.position_ = pos;
    v.step_ = targetStep;
    v.gain_ = target;
    if (!loop && pos >= end) finished = true;
    if (stopping) finished = true;
}

}  // namespace eng
