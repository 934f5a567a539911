#pragma once
#include "engine/audio/Haptics.h"

namespace eng {

// One vibration effect that can be played, stopped and given a level; it goes to the running audio
// system's motor, scaled by the global haptics level and silent while haptics are switched off.
class HapticSource {
public:
    HapticClip clip;
    float level = 1.0f;

    HapticSource() = default;
    explicit HapticSource(HapticClip c, float lvl = 1.0f) : clip(std::move(c)), level(lvl) {}

    void Play();
    void Stop();
    void SetLevel(float value);
};

}  // namespace eng
