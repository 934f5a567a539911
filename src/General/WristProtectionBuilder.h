#pragma once

namespace eng {
class GameObject;
}  // namespace eng
class WristProtectionManager;

// The scratch input mode's control along the top edge (the mode's name between two cycle
// buttons) and the popup that offers the three modes, opened by a press on the name.
// `hud` is the table's interface canvas, `popups` a canvas drawn above it.
WristProtectionManager* BuildWristProtection(eng::GameObject* hud, eng::GameObject* popups);
