#pragma once
#include "engine/core/Math.h"

class SubscriptionBot;

// The subscription bot (hidden until its upgrade or perk shows it) with its buying cycle and ticket
// window, and its full-screen ticket chooser.
SubscriptionBot* BuildSubscriptionBot(eng::Vec2 position);
