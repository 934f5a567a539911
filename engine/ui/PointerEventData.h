#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {

// What the event system tells a handler about the pointer. Positions are screen pixels (y down);
// RectTransform::ScreenToLocal turns them into a rectangle's own space.
struct PointerEventData {
    Vec2 position{};
    Vec2 delta{};  // since the last frame
    Vec2 pressPosition{};
    float scrollDelta = 0;
    bool isTouch = false;
    bool dragging = false;
    int clickCount = 0;
    Weak<GameObject> pointerEnter;     // what the pointer is over
    Weak<GameObject> pointerPress;     // what took the press
    Weak<GameObject> pointerDrag;      // what takes the drag
    Weak<GameObject> rawPointerPress;  // the object actually hit at the press
};

}  // namespace eng
