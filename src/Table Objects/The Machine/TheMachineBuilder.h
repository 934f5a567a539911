#pragma once
#include "engine/core/Math.h"

class TheMachine;

// The soul machine (hidden until its upgrade shows it) with its feed button, progress bar and the
// souls and income labels on a world canvas of its own.
TheMachine* BuildTheMachine(eng::Vec2 position);
