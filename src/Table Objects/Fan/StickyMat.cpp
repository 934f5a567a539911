/*
 * Answers whether a world point lies on the mat; a hidden mat holds nothing.
 */
#include "Table Objects/Fan/StickyMat.h"

#include <cmath>

#include "engine/core/GameObject.h"

eng::Rect StickyMat::WorldBox() const {
    return boxCollider.WorldRect(transform());
}

bool StickyMat::ContainsTicket(float x, float y) const {
    return gameObject()->activeInHierarchy() && WorldBox().Contains({x, y});
}
