#pragma once
#include "engine/render/Effect.h"

namespace eng {

// Plain drawing with a tint: "_Color" multiplies the owner's colour, "_Fade" (default 1) its alpha.
class TintEffect : public Effect {
public:
    const char* Name() const override { return "Tint"; }
    void Draw(GeometryBatch& batch, const EffectQuad& quad, const Material& material) override;
};

}  // namespace eng
