#pragma once
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"
#include "Table Objects/TableClickBox.h"

// The sticky mat on the table. Hidden until its upgrade is bought; the fan leaves the items on it
// alone, they keep their place across a reload, and the cat drops the super tickets it wins there.
class StickyMat : public eng::SceneSingleton<StickyMat> {
public:
    // The mat's area: an axis-aligned box around its position, in its local units.
    TableClickBox boxCollider;

    // Shown and holding that point.
    bool ContainsTicket(float x, float y) const;
    // The scene's mat holds that point (false without one).
    static bool Holds(eng::Vec2 position) {
        StickyMat* mat = Current();
        return mat && mat->ContainsTicket(position.x, position.y);
    }
    // The area in world units.
    eng::Rect WorldBox() const;
};
