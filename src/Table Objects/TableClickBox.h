#pragma once
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

// A gadget's click or drop area: a box in world units around its object, at the object's scale.
// Gadgets test the pointer against it directly, outside the item pick query, which would otherwise
// take a gadget for a table item. `enabled` is the owner's to read; the box itself ignores it.
struct TableClickBox {
    bool enabled = true;
    eng::Vec2 offset{};
    eng::Vec2 size{1, 1};

    eng::Rect WorldRect(const eng::Transform& t) const {
        const eng::Vec3 p = t.position();
        const eng::Vec2 scale = t.lossyScale();
        const float w = std::fabs(size.x * scale.x), h = std::fabs(size.y * scale.y);
        const float cx = p.x + offset.x * scale.x, cy = p.y + offset.y * scale.y;
        return {cx - w / 2, cy - h / 2, w, h};
    }
    bool Contains(const eng::Transform& t, eng::Vec2 world) const { return WorldRect(t).Contains(world); }
};
