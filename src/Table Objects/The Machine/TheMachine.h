#pragma once
#include "engine/core/SceneSingleton.h"

// The soul machine. Its income factor multiplies every ticket's payout, shown or not; until its tiers
// are built it is 1.
class TheMachine : public eng::SceneSingleton<TheMachine> {
public:
    static float IncomeMult();
    // Whether a lost Final Chance may cost a soul instead of the run.
    static bool TryConsumeSoul();
};
