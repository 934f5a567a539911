#pragma once
#include <memory>

#include "engine/render/Effect.h"

namespace eng {

class Material;

// The scene transition: a diagonal sweep of the table's dark green with a lighter leading band.
//   "_Progress"        0 = screen clear, "_ProgressMax" = fully covered
//   "_ProgressMax"     the value that means covered (default 0.1, the transition's designer value)
//   "_InvertDirection" 0 while covering (the green enters from the bottom left), 1 while
//                      uncovering (it leaves towards the top right, so the motion keeps its way)
//   "_Color"           the cover colour (default Palette::FELT_DARK)
// The quad is the screen (or the image the material sits on); the texture is ignored.
class WipeEffect : public Effect {
public:
    static constexpr float DEFAULT_PROGRESS_MAX = 0.1f;
    const char* Name() const override { return "Wipe"; }
    void Draw(GeometryBatch& batch, const EffectQuad& quad, const Material& material) override;
    // Covered share of the quad, 0..1, from the material's properties.
    static float Coverage(const Material& material);
    // A material set up for this effect, "_Progress" 0.
    static std::shared_ptr<Material> CreateMaterial();
};

}  // namespace eng
