/*
 * Drives the mixer from a virtual clock: Advance turns seconds into whole frames, and RenderFrames
 * produces them in blocks of at most MAX_BLOCK. Open must come first, as both do nothing without a
 * mixer.
 */
#include "engine/audio/AudioDevice.h"

#include <cmath>

namespace eng {

bool HeadlessAudioDevice::Open(AudioMixer& mixer) {
    mixer_ = &mixer;
    scratch_.assign(2 * AudioMixer::MAX_BLOCK, 0.0f);
    return true;
}

void HeadlessAudioDevice::Advance(double seconds) {
    if (!mixer_ || !(seconds > 0)) return;
    double exact = seconds * mixer_->SampleRate() + carry_;
    double whole = std::floor(exact);
    // At 48000 Hz, 0.0001 s is 4.8 frames: 4 are rendered and 0.8 is carried over.
    carry_ = exact - whole;
    RenderFrames(static_cast<int64_t>(whole));
}

void HeadlessAudioDevice::RenderFrames(int64_t frames) {
    if (!mixer_) return;
    while (frames > 0) {
        int n = static_cast<int>(frames < AudioMixer::MAX_BLOCK ? frames : AudioMixer::MAX_BLOCK);
        // Headless, the frame loop is the filler too: streams are read ahead before every block.
        mixer_->PumpStreams();
        mixer_->Render(scratch_.data(), n);
        if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + 2 * n);
        frames -= n;
    }
}

}  // namespace eng
