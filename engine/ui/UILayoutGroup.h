#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RectTransform;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Base of the groups that place their active children (those without LayoutElement.ignoreLayout).
// A group moves its children to top-left anchors and sets their positions (and their sizes when it
// controls them); the canvas runs every group before the pointer is routed and before drawing.
class UILayoutGroup : public Component {
public:
    RectPadding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the group wants for its children (padding included).
    virtual Vec2 PreferredSize() const = 0;
    // Places the children inside the group's rectangle.
    virtual void SetLayout() = 0;

protected:
    // Children that take part, in sibling order (buffer reused).
    const std::vector<RectTransform*>& Children() const;
    // Places a child with its top-left corner at (x, y) from the group's top left (y down).
    static void Place(RectTransform& child, float x, float y, float w, float h);
    // Fraction of free space that goes before the content on each axis, from childAlignment.
    Vec2 AlignmentFactors() const;

private:
    mutable std::vector<RectTransform*> children_;
};

}  // namespace eng
