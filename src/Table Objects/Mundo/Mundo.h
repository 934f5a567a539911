#pragma once
#include "engine/core/SceneSingleton.h"

// The cat: only the tuning its upgrade changes; its claiming comes later.
class Mundo : public eng::SceneSingleton<Mundo> {
public:
    float ClaimSpeedMult = 1;  // "Mundo Speed"
};
