#include "engine/audio/AudioClip.h"

namespace eng {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels == 2 ? 2 : 1),
      sampleRate_(sampleRate > 0 ? sampleRate : DEFAULT_RATE),
      samples_(std::move(samples)) {
    // A stereo clip with an odd sample count would read past its end on the last frame.
    if (channels_ == 2 && samples_.size() % 2 != 0) samples_.pop_back();
}

}  // namespace eng
