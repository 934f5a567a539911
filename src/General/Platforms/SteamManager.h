#pragma once
#include "engine/core/Component.h"

// Desktop store integration: not present in this build, so every query answers false.
class SteamManager : public eng::Component {
public:
    static bool Initialized() { return false; }
    static bool IsRunningOnSteamDeck() { return false; }
};
