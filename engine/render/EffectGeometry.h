#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Helpers the effects share: a convex polygon in a quad's own pixel frame (origin bottom left,
// x along the bottom edge, y along the left edge), clipped by half-planes and mapped to the screen.
class EffectGeometry {
public:
    struct Polygon {
        Vec2 points[12];
        int count = 0;
    };
    // The whole quad, w x h.
    static Polygon Rectangle(float w, float h);
    // Keeps the part where a * x + b * y <= limit.
    static Polygon Clip(const Polygon& p, float a, float b, float limit);
};

}  // namespace eng
