#pragma once
#include "engine/core/Math.h"

// The pointer and the table hotkeys, in one place. Reads the engine's input snapshot of the frame and
// hands out at most one pointer edge per frame: a press and a release that arrive in the same frame
// are delivered as a press this frame and the release the next, so a quick tap is never lost.
class PlayerInputHelper {
public:
    static bool IsMousePressed();
    static bool WasMousePressedThisFrame();
    static bool WasMouseReleasedThisFrame();
    // Screen pixels, origin top left.
    static eng::Vec2 MousePos();

    // Hotkeys need the Hotkeys perk, and stay quiet while a text field has the keyboard.
    static bool HotkeysEnabled();
    static bool WasClaimButtonPressedThisFrame();
    static bool WasTrashButtonPressedThisFrame();
    static bool WasSpellButtonPressedThisFrame();
    // A text field has keyboard focus: typed letters are text, not commands.
    static bool TextFieldHasFocus();
};
