#pragma once
#include "engine/core/Math.h"

class Mundo;

// The cat (hidden until its upgrade or perk shows it) with its paw animation, sleep overlay, dead
// picture and the point its payouts rise from.
Mundo* BuildMundo(eng::Vec2 position);
