#pragma once
#include "engine/core/SceneSingleton.h"

// The egg timer: only the tunings its upgrades change; its charge and multiplier come later.
class EggTimer : public eng::SceneSingleton<EggTimer> {
public:
    float BatteryCapacityMult = 1;  // "Timer Capacity"
    float BatteryChargeMult = 1;    // "Timer Charge"
    float MultMultiplier = 1;       // "Warp Speed"
};
