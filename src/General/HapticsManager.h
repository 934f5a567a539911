#pragma once
#include <string>

#include "engine/audio/HapticSource.h"
#include "engine/core/SceneSingleton.h"

// The game's three vibration effects, played by name.
class HapticsManager : public eng::SceneSingleton<HapticsManager> {
public:
    HapticsManager();
    eng::HapticSource deathSource;
    eng::HapticSource jackpotSource;
    eng::HapticSource ringingSource;

    // "death", "jackpot" or "ringing", exactly; any other name does nothing.
    void PlayHaptic(const std::string& hapticName);
};
