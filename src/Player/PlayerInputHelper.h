#pragma once
#include "engine/core/Math.h"

// The pointer and the table hotkeys, in one place. Reads the engine's input snapshot of the frame.
class PlayerInputHelper {
public:
    static bool IsMousePressed();
    static bool WasMousePressedThisFrame();
    static bool WasMouseReleasedThisFrame();
    // Screen pixels, origin top left.
    static eng::Vec2 MousePos();

    // Hotkeys need the Hotkeys perk.
    static bool HotkeysEnabled();
    static bool WasClaimButtonPressedThisFrame();
    static bool WasTrashButtonPressedThisFrame();
    static bool WasSpellButtonPressedThisFrame();
};
