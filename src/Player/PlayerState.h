#pragma once
#include <cstdint>

// What the table controller is doing with the pointer.
enum class PlayerState : int32_t {
    HoveringItems = 0,
    HoldingItem = 1,
    Scratching = 2,
};
