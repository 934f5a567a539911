#pragma once
#include "engine/core/Math.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

// The invisible press area over a whole grid entry (a badge, a skin, a challenge, a skill-tree node):
// the entry's pictures let presses through and this takes them, without a press colour of its own.
class HitArea {
public:
    // A clear "Hit Area" of `size` centred on `entry`, with the button that takes its presses.
    static eng::Button* Create(eng::GameObject* entry, eng::Vec2 size);
};
