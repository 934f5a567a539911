#pragma once
#include "engine/core/Math.h"

namespace eng {

class Canvas;
class GeometryBatch;
struct RenderContext;

// What a graphic gets when its canvas draws it.
struct UIDrawContext {
    RenderContext* render = nullptr;
    GeometryBatch* batch = nullptr;
    Canvas* canvas = nullptr;
    float scale = 1;  // screen pixels per canvas unit
    float screenHeight = 0;
    // World canvases: canvas space is world space, seen through the frame's view.
    bool world = false;
    Vec2 screenSize{};
    Vec2 viewCenter{};
    float pixelsPerUnit = 1;
    Vec2 ToScreen(Vec2 p) const {
        if (world)
            return {screenSize.x * 0.5f + (p.x - viewCenter.x) * pixelsPerUnit,
                    screenSize.y * 0.5f - (p.y - viewCenter.y) * pixelsPerUnit};
        return {p.x * scale, screenHeight - p.y * scale};
    }
};

}  // namespace eng
