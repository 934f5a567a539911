#pragma once
#include "engine/core/SceneSingleton.h"

// The fan: only the tunings its upgrades change; its blowing and battery come later.
class Fan : public eng::SceneSingleton<Fan> {
public:
    float BatteryCapacityMult = 1;  // "Fan Battery"
    float SpeedMult = 1;            // "Fan Speed"
};
