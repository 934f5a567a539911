#pragma once
#include "engine/core/Math.h"

namespace eng {

class GameObject;
class RectTransform;

// The layout pass: sizes bottom-up (size fitters), then positions top-down (layout groups), then
// every rectangle refreshed into its Transform.
class UILayout {
public:
    static void LayoutTree(GameObject* root);
    // What a layout reads from one element: a LayoutElement's preferred size when set, else its
    // layout group's, else its graphic's, else its current size.
    static Vec2 PreferredSize(const RectTransform& rt);
    static Vec2 MinSize(const RectTransform& rt);
    static Vec2 FlexibleSize(const RectTransform& rt);
};

}  // namespace eng
