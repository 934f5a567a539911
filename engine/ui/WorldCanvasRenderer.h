#pragma once
#include "engine/render/Renderer.h"

namespace eng {

// Draws a world-space canvas among the world's sprites, at this renderer's sorting layer and order
// (Canvas::SetRenderMode(WorldSpace) adds it).
class WorldCanvasRenderer : public Renderer {
public:
    void Draw(RenderContext& context) override;
    Rect Bounds() const override;
};

}  // namespace eng
