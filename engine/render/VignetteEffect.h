#pragma once
#include <memory>

#include "engine/render/Effect.h"

namespace eng {

class Material;

// Darkens the edges of the quad towards "_Color" (default black):
//   "_Intensity" alpha at the corners (default 0.6), "_Radius" clear share of the half diagonal
//   (default 0.55), "_Softness" width of the falloff as a share (default 0.45).
class VignetteEffect : public Effect {
public:
    const char* Name() const override { return "Vignette"; }
    void Draw(GeometryBatch& batch, const EffectQuad& quad, const Material& material) override;
    static std::shared_ptr<Material> CreateMaterial();
};

}  // namespace eng
