/*
 * Holds or reaches 16-bit samples for the three kinds of clip. Accessors go through EnsureReady,
 * which runs a pending clip's load, and the load hands its samples over through Fill. Fill
 * publishes them by setting ready_ last, so channels_, sampleRate_ and pcm_ may be read only after
 * a ready check. Constructors and Fill add their bytes to one process-wide counter, and the
 * destructor takes them off again.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/PcmFile.h"
#include "engine/audio/PendingLoad.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
std::atomic<size_t>& Live() {
    static std::atomic<size_t> bytes{0};
    return bytes;
}
// One mutex serves the Fill of all clips; it is held only for moving and trimming samples, not for
// making them.
std::mutex& FillMutex() {
    static std::mutex m;
    return m;
}
const std::vector<int16_t>& NoSamples() {
    static const std::vector<int16_t> none;
    return none;
}
}  // namespace

int16_t AudioClip::ToPcm(float v) {
    if (!(v == v)) return 0;  // NaN
    // The clamp keeps the product inside the int16_t range. Halves round away from zero: 0.5
    // becomes 16383.5, then 16384.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * PCM_SCALE));
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, const std::vector<float>& samples)
    : name_(std::move(name)),
      channels_(channels == 2 ? 2 : 1),
      sampleRate_(sampleRate > 0 ? sampleRate : DEFAULT_RATE) {
    pcm_.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) pcm_[i] = ToPcm(samples[i]);
    // A stereo clip with an odd sample count would read past its end on the last frame.
    if (channels_ == 2 && pcm_.size() % 2 != 0) pcm_.pop_back();
    Count(pcm_.size() * sizeof(int16_t));
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> pcm)
    : name_(std::move(name)),
      channels_(channels == 2 ? 2 : 1),
      sampleRate_(sampleRate > 0 ? sampleRate : DEFAULT_RATE),
      pcm_(std::move(pcm)) {
    if (channels_ == 2 && pcm_.size() % 2 != 0) pcm_.pop_back();
    pcm_.shrink_to_fit();
    Count(pcm_.size() * sizeof(int16_t));
}

std::shared_ptr<AudioClip> AudioClip::Streamed(std::string name, int channels, int sampleRate, int64_t frames,
                                               std::shared_ptr<const PcmFile> file, uint64_t offset) {
    // The clip is made with no samples, so it is ready at once and adds nothing to LiveBytes.
    auto clip = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::vector<int16_t>{});
    clip->file_ = std::move(file);
    clip->offset_ = offset;
    clip->streamFrames_ = clip->file_ ? std::max<int64_t>(0, frames) : 0;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name, std::shared_ptr<PendingLoad> load) {
    auto clip = std::make_shared<AudioClip>(std::move(name), 1, DEFAULT_RATE, std::vector<int16_t>{});
    clip->load_ = std::move(load);
    // Without a load there is nothing to wait for, so the clip is ready and empty.
    clip->ready_.store(!clip->load_, std::memory_order_release);
    return clip;
}

AudioClip::~AudioClip() {
    Live().fetch_sub(counted_, std::memory_order_relaxed);
}

void AudioClip::Count(size_t bytes) const {
    counted_ += bytes;
    Live().fetch_add(bytes, std::memory_order_relaxed);
}

size_t AudioClip::LiveBytes() {
    return Live().load(std::memory_order_relaxed);
}

void AudioClip::EnsureReady() const {
    if (IsReady()) return;
    // The load may finish without filling this clip, hence the second check. Filling it with
    // silence then means the error is logged once and later calls return at once.
    if (load_) load_->Run();
    if (IsReady()) return;
    Log::Error("The sound " + name_ + " was never made; it stays silent");
    FillSilent();
}

void AudioClip::Fill(int channels, int sampleRate, std::vector<int16_t> pcm) const {
    std::lock_guard lock(FillMutex());
    // Checked under the lock, so a second Fill changes nothing that readers may already be using.
    if (IsReady()) return;
    channels_ = channels == 2 ? 2 : 1;
    sampleRate_ = sampleRate > 0 ? sampleRate : DEFAULT_RATE;
    pcm_ = std::move(pcm);
    if (channels_ == 2 && pcm_.size() % 2 != 0) pcm_.pop_back();
    pcm_.shrink_to_fit();
    Count(pcm_.size() * sizeof(int16_t));
    // This release store pairs with the acquire load in IsReady: a thread that sees true also sees
    // the fields written above. It has to stay last.
    ready_.store(true, std::memory_order_release);
}

int AudioClip::Channels() const {
    EnsureReady();
    return channels_;
}

int AudioClip::SampleRate() const {
    EnsureReady();
    return sampleRate_;
}

int64_t AudioClip::Frames() const {
    EnsureReady();
    if (file_) return streamFrames_;
    return static_cast<int64_t>(pcm_.size()) / channels_;
}

double AudioClip::LengthSeconds() const {
    // The rate cannot be zero, since constructors and Fill replace rates of 0 or less with
    // DEFAULT_RATE.
    return static_cast<double>(Frames()) / SampleRate();
}

const std::vector<int16_t>& AudioClip::Pcm() const {
    EnsureReady();
    return file_ ? NoSamples() : pcm_;
}

int64_t AudioClip::ReadFrames(int64_t first, int64_t count, int16_t* out) const {
    // Frames also makes the clip ready, so it must come before the direct reads of channels_ and
    // pcm_ below.
    const int64_t frames = Frames();
    if (first < 0 || count <= 0 || first >= frames) return 0;
    count = std::min(count, frames - first);
    const size_t values = static_cast<size_t>(count) * static_cast<size_t>(channels_);
    if (!file_) {
        std::copy_n(pcm_.data() + first * channels_, values, out);
        return count;
    }
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels_);
    const size_t got = file_->ReadAt(offset_ + static_cast<uint64_t>(first) * frameBytes, out, values * sizeof(int16_t));
    // Whole frames only: a stereo frame is 4 bytes, so 10 bytes read count as 2 frames.
    return static_cast<int64_t>(got / frameBytes);
}

float AudioClip::Value(int64_t frame, int channel) const {
    int16_t v[2] = {0, 0};
    if (ReadFrames(frame, 1, v) != 1) return 0.0f;
    return FromPcm(v[channels_ == 2 ? channel : 0]);
}

std::vector<float> AudioClip::ToFloat() const {
    const int64_t frames = Frames();
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
    const int64_t got = ReadFrames(0, frames, pcm.data());
    // A streamed file can read short; cutting here keeps unread zeros out of the result.
    pcm.resize(static_cast<size_t>(got) * static_cast<size_t>(channels_));
    std::vector<float> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) out[i] = FromPcm(pcm[i]);
    return out;
}

}  // namespace eng
