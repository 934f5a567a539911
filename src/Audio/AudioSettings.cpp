/*
 * Turns volumes between 0 and 1 into decibels for the mixer buses and keeps them in the
 * preferences. Start reads the stored volumes, sends them to the buses, places the sliders and
 * only then subscribes to them. From there a slider change runs through its VolumeLevel method
 * into Apply, which sets the bus and stores the value. One key serves as both preference name and
 * bus name, so renaming it would lose the stored volume.
 */
#include "Audio/AudioSettings.h"

#include <algorithm>
#include <cmath>

#include "General/AudioManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"

// Half volume gives 20 * log10(0.5), about -6 dB, and 0.1 gives -20 dB. From 0.0001 down the
// result stays at the -80 floor, and input above 1 is cut to 1, so a bus is never boosted.
float AudioSettings::GetDecibel(float normalizedValue) {
    // Comparisons with NaN are false, so the negated test catches it where "<= 0" would let it
    // through to log10.
    if (!(normalizedValue > 0.0f)) return -80.0f;  // NaN too
    float v = std::min(normalizedValue, 1.0f);
    return std::clamp(20.0f * std::log10(v), -80.0f, 0.0f);
}

void AudioSettings::SetMixerParameter(const std::string& name, float decibels) {
    eng::AudioSystem& audio = eng::Audio::Get();
    if (name == MASTER)
        audio.SetBusVolumeDb(eng::AudioBus::Master, decibels);
    else if (name == MUSIC)
        audio.SetBusVolumeDb(eng::AudioBus::Music, decibels);
    else if (name == SFX)
        audio.SetBusVolumeDb(eng::AudioBus::SFX, decibels);
    else if (name == AMBIENCE)
        audio.SetBusVolumeDb(eng::AudioBus::Ambience, decibels);
    else
        eng::Log::Warning("Could not find mixer parameter: " + name);
}

// Stores the slider's own value, not the decibels, because Start puts it back on the slider and
// converts it afresh.
void AudioSettings::Apply(const char* key, float volume) {
    SetMixerParameter(key, GetDecibel(volume));
    eng::Prefs::SetFloat(key, volume);
}

void AudioSettings::MasterVolumeLevel(float value) {
    masterVolume = value;
    Apply(MASTER, value);
}

void AudioSettings::MusicVolumeLevel(float value) {
    musicVolume = value;
    Apply(MUSIC, value);
}

void AudioSettings::SFXVolumeLevel(float value) {
    sfxVolume = value;
    Apply(SFX, value);
    // Let the player hear the new level, but not a click per frame of dragging.
    const double now = eng::Time::unscaledTime();
    // With changes at 0.00, 0.02 and 0.06 s, the first and third click. The starting value of
    // minus infinity lets the very first one through.
    if (now - lastSoundPlayed > CLICK_INTERVAL) {
        lastSoundPlayed = now;
        if (AudioManager* sounds = AudioManager::Current()) sounds->PlaySound("buttonClick", 1.0f);
    }
}

void AudioSettings::AmbienceVolumeLevel(float value) {
    ambienceVolume = value;
    Apply(AMBIENCE, value);
}

void AudioSettings::Start() {
    // Each member's initial value doubles as the fallback, so music begins at 0.5 when nothing is
    // stored.
    masterVolume = eng::Prefs::GetFloat(MASTER, masterVolume);
    musicVolume = eng::Prefs::GetFloat(MUSIC, musicVolume);
    sfxVolume = eng::Prefs::GetFloat(SFX, sfxVolume);
    ambienceVolume = eng::Prefs::GetFloat(AMBIENCE, ambienceVolume);
    SetMixerParameter(MASTER, GetDecibel(masterVolume));
    SetMixerParameter(MUSIC, GetDecibel(musicVolume));
    SetMixerParameter(SFX, GetDecibel(sfxVolume));
    SetMixerParameter(AMBIENCE, GetDecibel(ambienceVolume));

    struct Binding {
        eng::Weak<eng::Slider>& slider;
        float volume;
        void (AudioSettings::*level)(float);
    };
    Binding bindings[] = {{masterAudioSlider, masterVolume, &AudioSettings::MasterVolumeLevel},
                          {musicAudioSlider, musicVolume, &AudioSettings::MusicVolumeLevel},
                          {sfxAudioSlider, sfxVolume, &AudioSettings::SFXVolumeLevel},
                          {ambienceAudioSlider, ambienceVolume, &AudioSettings::AmbienceVolumeLevel}};
    eng::Weak<AudioSettings> self(this);
    for (auto& b : bindings) {
        eng::Slider* slider = b.slider.Get();
        if (!slider) continue;
        // Shown before the handlers are bound, so starting up stores nothing.
        slider->SetValueWithoutNotify(b.volume);
        // Copied out because the handler outlives the loop and the local array; a captured
        // reference to b would dangle.
        auto level = b.level;
        subscriptions += slider->onValueChanged.Subscribe([self, level](float v) {
            if (auto* me = self.Get()) (me->*level)(v);
        });
    }
}
