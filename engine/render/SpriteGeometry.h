#pragma once
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace eng {

class GeometryBatch;

// Puts a sprite's quads into a batch in any frame: `origin` is the screen point of the local
// rectangle's bottom-left corner, `xAxis` / `yAxis` the screen vectors of one local unit right and
// up. World sprites use world units; UI images use canvas units.
class SpriteGeometry {
public:
    // The sprite stretched over size.x x size.y local units.
    static void AddSimple(GeometryBatch& batch, const Sprite& sprite, Vec2 origin, Vec2 xAxis, Vec2 yAxis,
                          Vec2 size, Color color, bool flipX = false, bool flipY = false);
    // Nine slices: the border keeps its size (texture pixels x `unitsPerPixel` local units; borders
    // shrink evenly when the rectangle is smaller than both together), the middle stretches.
    // World: unitsPerPixel = 1 / pixelsPerUnit; canvas: 100 / pixelsPerUnit.
    static void AddSliced(GeometryBatch& batch, const Sprite& sprite, Vec2 origin, Vec2 xAxis, Vec2 yAxis,
                          Vec2 size, float unitsPerPixel, Color color, bool flipX = false,
                          bool flipY = false);
};

}  // namespace eng
