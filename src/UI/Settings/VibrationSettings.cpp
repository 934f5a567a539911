/*
 * Loads the stored vibration strength and puts it into effect, then on each slider change stores
 * the new value, applies it and plays a tick.
 */
#include "UI/Settings/VibrationSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"

VibrationSettings::VibrationSettings() {
    selectionFeedback.clip = {"selection", {{1.0f, 0.03f}}};
}

void VibrationSettings::Awake() {
    VibrationIntensity = eng::Prefs::GetFloat(PrefVibration, 1.0f);
    if (eng::Slider* slider = vibrationSlider.Get()) {
        slider->minValue = 0;
        slider->maxValue = 1;
        slider->SetValueWithoutNotify(VibrationIntensity);
        eng::Weak<VibrationSettings> self(this);
        subscriptions += slider->onValueChanged.Subscribe([self](float v) {
            if (auto* me = self.Get()) me->UpdateIntensity(v);
        });
    }
    // Outside the slider check, so the stored strength takes effect even without a slider.
    ApplyToHaptics();
}

void VibrationSettings::ApplyToHaptics() const {
    eng::AudioSystem& audio = eng::Audio::Get();
    audio.SetHapticsLevel(VibrationIntensity);
    audio.SetHapticsEnabled(VibrationIntensity > 0);
}

void VibrationSettings::UpdateIntensity(float value) {
    VibrationIntensity = value;
    eng::Prefs::SetFloat(PrefVibration, value);
    ApplyToHaptics();
    // Comes after ApplyToHaptics so that the tick is felt at the new strength, not the previous
    // one.
    if (value > 0) selectionFeedback.Play();
}
