#pragma once
#include "engine/core/Math.h"
#include "engine/render/Graphics.h"

namespace eng {

class Camera;
class GeometryBatch;

// What a render layer gets when it draws: the surface, the camera of the world (null when the
// scene has none: then a view of half height 5 at the origin), the screen size and a shared batch
// that merges consecutive draws of one texture. Flush the batch before drawing around it (clip
// rectangles, direct graphics calls).
struct RenderContext {
    IGraphics& graphics;
    Camera* camera;
    Vec2 screenSize;
    GeometryBatch& batch;
    // The world view of this frame, fixed when the frame starts.
    Vec2 viewCenter;
    float pixelsPerUnit = 1;

    Vec2 WorldToScreen(Vec2 world) const {
        return {screenSize.x * 0.5f + (world.x - viewCenter.x) * pixelsPerUnit,
                screenSize.y * 0.5f - (world.y - viewCenter.y) * pixelsPerUnit};
    }
};

}  // namespace eng
