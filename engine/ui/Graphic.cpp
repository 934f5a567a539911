#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

void Graphic::Awake() {
    RectTransform::Ensure(gameObject());
}

Color Graphic::DrawColor() const {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    c.a *= CanvasGroup::AlphaFor(gameObject());
    return c;
}

bool Graphic::HitTest(Vec2 localPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(localPoint);
}

}  // namespace eng
