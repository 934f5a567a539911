#pragma once
#include "engine/core/SceneSingleton.h"

// Death and prestige. Until they are built nobody is dying.
class PrestigeManager : public eng::SceneSingleton<PrestigeManager> {
public:
    static bool IsDying();
};
