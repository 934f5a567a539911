#pragma once
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

// Draws a sprite at its object's transform (position, z rotation, scale), pivot on the position.
// `drawMode` Sliced stretches a nine-slice sprite to `size` (world units) keeping its borders.
class SpriteRenderer : public Renderer {
public:
    enum class DrawMode { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{1, 1};  // world units, Sliced only

    void Draw(RenderContext& context) override;
    Rect Bounds() const override;
    // The four world corners (bottom-left, bottom-right, top-right, top-left); false without a sprite.
    bool WorldCorners(Vec2 out[4]) const;
};

}  // namespace eng
