#pragma once
#include "engine/core/SceneSingleton.h"

// The end game. Until the ending is built nothing is ending.
class EndingManager : public eng::SceneSingleton<EndingManager> {
public:
    static bool IsEnding();
    // The Final Chance win chance in per mille.
    static float GetFinalChanceWinChance();
};
