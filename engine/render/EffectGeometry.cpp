/*
 * Builds a rectangle as a polygon and cuts convex polygons by half-planes; each cut returns a new
 * polygon, so cuts can be chained.
 */
#include "engine/render/EffectGeometry.h"

namespace eng {

EffectGeometry::Polygon EffectGeometry::Rectangle(float w, float h) {
    Polygon p;
    p.points[0] = {0, 0};
    p.points[1] = {w, 0};
    p.points[2] = {w, h};
    p.points[3] = {0, h};
    p.count = 4;
    return p;
}

EffectGeometry::Polygon EffectGeometry::Clip(const Polygon& in, float a, float b, float limit) {
    Polygon out;
    for (int i = 0; i < in.count; ++i) {
        Vec2 p = in.points[i], q = in.points[(i + 1) % in.count];
        float dp = a * p.x + b * p.y - limit, dq = a * q.x + b * q.y - limit;
        if (dp <= 0 && out.count < 12) out.points[out.count++] = p;
        // Strict signs keep a corner lying on the line from being added twice. Cutting a 10x4
        // rectangle at x <= 6 gives t = 0.6 on the bottom edge.
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            float t = dp / (dp - dq);
            if (out.count < 12) out.points[out.count++] = p + (q - p) * t;
        }
    }
    return out;
}

}  // namespace eng
