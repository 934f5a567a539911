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

    // The table's pointer rule, one for everything on the table that takes the pointer (the trash
    // can, the phone, the gadgets): while a full-screen panel is open, or the pointer is over
    // interface that catches it, the table sees no press, no release and no hovering. Only pointer
    // input is refused; timers and processing go on. Without it, "Resume" pressed over the can would
    // trash the open ticket.
    static bool IsTablePointerBlocked();
    // A press or release this frame that the table may take.
    static bool WasTablePressedThisFrame();
    static bool WasTableReleasedThisFrame();
    // Hover effects (a lid that opens, a highlight) may follow the pointer.
    static bool CanTableHover() { return !IsTablePointerBlocked(); }

    // Hotkeys need the Hotkeys perk, and stay quiet while a text field has the keyboard.
    static bool HotkeysEnabled();
    static bool WasClaimButtonPressedThisFrame();
    static bool WasTrashButtonPressedThisFrame();
    static bool WasSpellButtonPressedThisFrame();
    // A text field has keyboard focus: typed letters are text, not commands.
    static bool TextFieldHasFocus();
};
