#include "Table Objects/Fan/StickyMat.h"

#include <cmath>

#include "engine/core/GameObject.h"

eng::Rect StickyMat::WorldBox() const {
    const eng::Vec3 p = transform().position();
    const eng::Vec2 scale = transform().lossyScale();
    const float w = std::fabs(boxCollider.size.x * scale.x), h = std::fabs(boxCollider.size.y * scale.y);
    const float cx = p.x + boxCollider.offset.x * scale.x, cy = p.y + boxCollider.offset.y * scale.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

bool StickyMat::ContainsTicket(float x, float y) const {
    return gameObject()->activeInHierarchy() && WorldBox().Contains({x, y});
}
