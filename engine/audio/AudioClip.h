#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// PCM audio in memory: float samples in [-1, 1], interleaved when stereo. Immutable once shared.
class AudioClip {
public:
    static constexpr int DEFAULT_RATE = 48000;

    AudioClip() = default;
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // Sample frames (one value per channel each).
    int64_t Frames() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
    double LengthSeconds() const {
        return sampleRate_ > 0 ? static_cast<double>(Frames()) / sampleRate_ : 0.0;
    }
    const std::vector<float>& Samples() const { return samples_; }
    const float* Data() const { return samples_.data(); }

    // Left and right of one frame (mono gives the same value twice).
    float Left(int64_t frame) const { return samples_[static_cast<size_t>(frame * channels_)]; }
    float Right(int64_t frame) const {
        return samples_[static_cast<size_t>(frame * channels_ + (channels_ - 1))];
    }

private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = DEFAULT_RATE;
    std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
