/*
 * Forwards one effect's play, stop and level calls to the haptics device of whichever audio system
 * is current, looked up again on each call.
 */
#include "engine/audio/HapticSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace eng {

void HapticSource::Play() {
    AudioSystem& a = Audio::Get();
    if (!a.HapticsEnabled() || !a.HapticsDevice().HasHaptics()) return;
    // The two levels multiply: 0.5 here under a global 0.5 reaches the motor as 0.25.
    a.HapticsDevice().Play(clip, std::clamp(level, 0.0f, 1.0f) * a.HapticsLevel());
}

// Not tied to HapticsEnabled, so an effect begun before the switch went off can still be stopped.
void HapticSource::Stop() {
    AudioSystem& a = Audio::Get();
    if (a.HapticsDevice().HasHaptics()) a.HapticsDevice().Stop();
}

void HapticSource::SetLevel(float value) {
    // Clamped before the comparison, so 1.5 after 1.0 counts as no change.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == level) return;  // followed every frame: only changes reach the motor
    level = value;
    AudioSystem& a = Audio::Get();
    if (a.HapticsEnabled() && a.HapticsDevice().HasHaptics())
        a.HapticsDevice().SetLevel(level * a.HapticsLevel());
}

}  // namespace eng
