#pragma once
#include <cstdint>

// The scratch input mode: scratch while pressed, wherever the pointer hovers, or by an automatic
// motion while pressed.
enum class WristProtectionMode : int32_t {
    Classic = 0,
    Hover = 1,
    ClickAndHold = 2,
};
