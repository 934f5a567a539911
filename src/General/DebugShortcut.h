#pragma once
#include <functional>

// A debug panel button's keyboard shortcut: `shortcut` says whether it fired this frame, and
// `callback` is what the button does.
struct DebugShortcut {
    std::function<void()> callback;
    std::function<bool()> shortcut;
};
