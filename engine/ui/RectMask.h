#pragma once
#include "engine/core/Component.h"

namespace eng {

// Clips everything below it to its rectangle: drawing, and the pointer (a scroll view's viewport).
class RectMask : public Component {};

}  // namespace eng
