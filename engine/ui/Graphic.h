#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Canvas;
class CanvasGroup;
class RectTransform;
struct UIDrawContext;

// Base of everything a canvas draws (images, labels). It is also what the pointer hits: a graphic
// with `raycastTarget` catches the pointer over its whole rectangle, even when fully transparent,
// which is how an invisible backdrop blocks clicks.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by selectables' colour transitions; multiplies `color` when drawn.
    Color tint = Color::White();

    RectTransform* rectTransform() const;
    // Colour as drawn: colour × tint, alpha times the canvas groups above.
    Color DrawColor() const;
    // The size this graphic would like in a layout (sprite or text size); negative when it has none.
    virtual Vec2 PreferredSize() const { return {-1, -1}; }
    // Whether the local point (pivot space) catches the pointer. The event system asks only for
    // points inside the rectangle: a graphic may narrow its shape, not grow it.
    virtual bool HitTest(Vec2 localPoint) const;
    virtual void Draw(UIDrawContext& context) { (void)context; }

    void Awake() override;

private:
    // The rectangle on this object and the canvas groups on it and above (with how many objects up
    // each sits): asked for every graphic drawn each frame, found again only when the structure has
    // changed.
    void Links() const;
    mutable uint64_t linksVersion_ = 0;
    mutable RectTransform* rect_ = nullptr;
    mutable std::vector<std::pair<const CanvasGroup*, uint32_t>> groupsAbove_;
};

}  // namespace eng
