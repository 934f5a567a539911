#include "engine/audio/Voice.h"

namespace eng {

Voice::Voice(ClipPtr clip, AudioBus bus, float volume, float pitch, bool loop, int64_t startFrame)
    : clip_(std::move(clip)),
      bus_(bus == AudioBus::Count ? AudioBus::SFX : bus),
      // A pitch of 0 would never end; keep it in a range the resampler handles.
      pitch_(pitch > 0.01f ? (pitch < 8.0f ? pitch : 8.0f) : 0.01f),
      loop_(loop),
      requestedStart_(startFrame),
      volume_(volume < 0 ? 0 : volume) {}

}  // namespace eng
