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
    Vec2 ToScreen(Vec2 canvasPoint) const { return {canvasPoint.x * scale, screenHeight - canvasPoint.y * scale}; }
};

}  // namespace eng
