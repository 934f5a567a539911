#pragma once
#include "engine/render/Graphics.h"

namespace eng {

class GeometryBatch;
class Material;

// The quad an effect draws over: corners in screen pixels (bottom-left, bottom-right, top-right,
// top-left), the texture (0: none) with its uv rectangle, and the owner's colour.
struct EffectQuad {
    Vec2 corners[4];
    TextureId texture = 0;
    Rect uv{0, 0, 1, 1};
    Color color = Color::White();
};

// What a shader would do, in C++: draws a quad with the material's named properties. Effects draw
// through the batch (flush it first if you draw directly on the graphics).
class Effect {
public:
    virtual ~Effect() = default;
    virtual const char* Name() const = 0;
    virtual void Draw(GeometryBatch& batch, const EffectQuad& quad, const Material& material) = 0;
};

}  // namespace eng
