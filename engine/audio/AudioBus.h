#pragma once
#include <cmath>

namespace eng {

// The mixer's buses. Music, SFX and Ambience feed Master.
enum class AudioBus { Master = 0, Music = 1, SFX = 2, Ambience = 3, Count = 4 };

inline const char* AudioBusName(AudioBus bus) {
    switch (bus) {
        case AudioBus::Master:
            return "Master";
        case AudioBus::Music:
            return "Music";
        case AudioBus::SFX:
            return "SFX";
        case AudioBus::Ambience:
            return "Ambience";
        default:
            return "?";
    }
}

// Gains at or below this are silence (the volume sliders bottom out here).
constexpr float SILENT_DB = -80.0f;

inline float DecibelsToGain(float db) {
    if (!(db > SILENT_DB)) return 0.0f;  // also catches NaN
    return std::pow(10.0f, db / 20.0f);
}

inline float GainToDecibels(float gain) {
    if (!(gain > 0.0f)) return SILENT_DB;
    float db = 20.0f * std::log10(gain);
    return db < SILENT_DB ? SILENT_DB : db;
}

}  // namespace eng
