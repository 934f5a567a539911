/*
 * Builds a voice's starting state, replacing a Count bus with SFX and limiting pitch and volume.
 */
#include "engine/audio/Voice.h"

namespace eng {

Voice::Voice(ClipPtr clip, AudioBus bus, float volume, float pitch, bool loop, int64_t startFrame)
    : clip_(std::move(clip)),
      bus_(bus == AudioBus::Count ? AudioBus::SFX : bus),
      loop_(loop),
      requestedStart_(startFrame),
      pitch_(ClampPitch(pitch)),
      volume_(volume < 0 ? 0 : volume) {
    // Uses clip_ because the parameter has been moved from; a null clip gets no stream.
    if (clip_ && clip_->IsStreamed()) stream_ = std::make_unique<StreamBuffer>(clip_, loop_);
}

}  // namespace eng
