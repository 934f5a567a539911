#pragma once
#include "engine/audio/HapticSource.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Slider;
}

// The vibration-strength slider: sets the haptics' global output level, switches vibration off at
// 0 and gives a short tick at the new strength.
class VibrationSettings : public eng::SceneSingleton<VibrationSettings> {
public:
    static constexpr const char* PrefVibration = "Settings_VibrationStrength";

    eng::Weak<eng::Slider> vibrationSlider;
    float VibrationIntensity = 1.0f;
    // The selection tick felt after a change.
    eng::HapticSource selectionFeedback;

    VibrationSettings();
    void UpdateIntensity(float value);

    void Awake() override;

private:
    void ApplyToHaptics() const;
};
