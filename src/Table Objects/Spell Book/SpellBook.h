#pragma once
#include "engine/core/SceneSingleton.h"

// The spell book: only its unlock and the tuning its upgrade changes; its spells come later.
class SpellBook : public eng::SceneSingleton<SpellBook> {
public:
    float RechargeSpeedMult = 1;  // "Spell Charge Speed"
    bool CanUse = false;          // unlocked for this run; nothing clears it within a run
};
