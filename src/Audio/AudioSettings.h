#pragma once
#include <limits>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Slider;
}

// The four volume sliders. Each drives the mixer bus of the same name in decibels and is kept in
// the preferences under that name; the stored volumes reach the mixer on the first frame.
class AudioSettings : public eng::SceneSingleton<AudioSettings> {
public:
    static constexpr const char* MASTER = "MasterVolume";
    static constexpr const char* MUSIC = "MusicVolume";
    static constexpr const char* SFX = "SFXVolume";
    static constexpr const char* AMBIENCE = "AmbienceVolume";
    // The feedback click while dragging the effects slider, at most this often.
    static constexpr double CLICK_INTERVAL = 0.05;

    eng::Weak<eng::Slider> masterAudioSlider, musicAudioSlider, sfxAudioSlider, ambienceAudioSlider;
    // Real time of the last feedback click.
    double lastSoundPlayed = -std::numeric_limits<double>::infinity();
    float masterVolume = 1.0f;
    float musicVolume = 0.5f;
    float sfxVolume = 1.0f;
    float ambienceVolume = 1.0f;

    // 0..1 to decibels: 0 and below is -80 dB (silence), otherwise 20 log10, within -80..0.
    static float GetDecibel(float normalizedValue);
    // Sets an exposed mixer parameter by its name (one of the four keys); unknown names are logged.
    static void SetMixerParameter(const std::string& name, float decibels);

    void MasterVolumeLevel(float value);
    void MusicVolumeLevel(float value);
    void SFXVolumeLevel(float value);
    void AmbienceVolumeLevel(float value);

    void Start() override;

private:
    static void Apply(const char* key, float volume);
};
