#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PcmFile;
class PendingLoad;

// PCM audio as 16-bit samples, interleaved when stereo. Immutable once shared. A clip is one of:
//  - in memory (sound effects): its samples are here;
//  - streamed (music): only its place in a file of 16-bit frames is here, and every voice playing
//    it reads ahead into a small buffer of its own (see StreamBuffer);
//  - pending: made in the background; its samples arrive once, and whoever needs them first (a
//    voice starting, a length asked for) waits for or runs the work itself.
class AudioClip {
public:
    static constexpr int DEFAULT_RATE = 48000;
    // Full scale of a sample: +-1.0 is +-32767, so both ends come back exactly.
    static constexpr float PCM_SCALE = 32767.0f;
    static int16_t ToPcm(float v);
    static float FromPcm(int16_t s) { return static_cast<float>(s) * (1.0f / PCM_SCALE); }

    AudioClip() = default;
    // Float samples in [-1, 1] (outside is clamped) are stored as 16-bit.
    AudioClip(std::string name, int channels, int sampleRate, const std::vector<float>& samples);
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> pcm);
    // `frames` frames of 16-bit PCM at `offset` bytes into `file`.
    static std::shared_ptr<AudioClip> Streamed(std::string name, int channels, int sampleRate, int64_t frames,
                                               std::shared_ptr<const PcmFile> file, uint64_t offset);
    // A clip filled later by `load` (through Fill).
    static std::shared_ptr<AudioClip> Pending(std::string name, std::shared_ptr<PendingLoad> load);

    const std::string& Name() const { return name_; }
    int Channels() const;
    int SampleRate() const;
    // Sample frames (one value per channel each).
    int64_t Frames() const;
    double LengthSeconds() const;

    bool IsStreamed() const { return file_ != nullptr; }
    // False while a pending clip's work has not run yet.
    bool IsReady() const { return ready_.load(std::memory_order_acquire); }
    // Runs or waits for a pending clip's work; at once for every other clip.
    void EnsureReady() const;

    // The samples of a clip in memory (empty when streamed).
    const std::vector<int16_t>& Pcm() const;
    const int16_t* Data() const { return Pcm().data(); }
    // Reads up to `count` frames from `first` into `out` (channels values a frame); gives the frames
    // read. Streamed clips read their file; a short file reads short.
    int64_t ReadFrames(int64_t first, int64_t count, int16_t* out) const;
    // Every sample as a float (a streamed clip is read whole; for tools and tests).
    std::vector<float> ToFloat() const;

    // Left and right of one frame (mono gives the same value twice; outside the clip, 0).
    float Left(int64_t frame) const { return Value(frame, 0); }
    float Right(int64_t frame) const { return Value(frame, 1); }

    // Bytes of samples this clip holds in memory.
    size_t MemoryBytes() const { return IsReady() ? pcm_.size() * sizeof(int16_t) : 0; }
    // Bytes of samples held in memory by every clip alive.
    static size_t LiveBytes();

    // For the work of a pending clip: puts the samples in and marks the clip ready. Once only.
    void Fill(int channels, int sampleRate, std::vector<int16_t> pcm) const;
    // For the work of a pending clip that failed: the clip stays silent (no frames).
    void FillSilent() const { Fill(1, DEFAULT_RATE, {}); }

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    friend class AudioMixer;
    friend class StreamBuffer;
    void Count(size_t bytes) const;
    float Value(int64_t frame, int channel) const;

    std::string name_;
    // Written once by Fill (pending clips) before ready_ is set; read only after.
    mutable int channels_ = 1;
    mutable int sampleRate_ = DEFAULT_RATE;
    mutable std::vector<int16_t> pcm_;
    int64_t streamFrames_ = 0;
    std::shared_ptr<const PcmFile> file_;
    uint64_t offset_ = 0;
    std::shared_ptr<PendingLoad> load_;
    mutable std::atomic<bool> ready_{true};
    mutable size_t counted_ = 0;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
