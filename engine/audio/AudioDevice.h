#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace eng {

// Something that pulls mixed audio out of the mixer: a sound card, or the frame loop headless.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Starts pulling from the mixer; false (and logged) when no device could be opened.
    virtual bool Open(AudioMixer& mixer) = 0;
    virtual void Close() = 0;
    // A virtual device renders only when the frame loop advances it.
    virtual bool IsVirtual() const = 0;
    virtual void Advance(double /*seconds*/) {}
};

// The headless device: the real mixer on a virtual clock that the frame loop moves on. It can keep
// what it rendered, so tests look at the samples.
class HeadlessAudioDevice : public IAudioDevice {
public:
    bool Open(AudioMixer& mixer) override;
    void Close() override { mixer_ = nullptr; }
    bool IsVirtual() const override { return true; }
    // Renders the frames that `seconds` of output take (fractions carry over to the next call).
    void Advance(double seconds) override;
    // Renders exactly `frames` frames.
    void RenderFrames(int64_t frames);

    void SetCapture(bool on) { capture_ = on; }
    // Interleaved stereo output since capture was switched on.
    const std::vector<float>& Captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }

private:
    AudioMixer* mixer_ = nullptr;
    double carry_ = 0.0;
    bool capture_ = false;
    std::vector<float> scratch_;
    std::vector<float> captured_;
};

}  // namespace eng
