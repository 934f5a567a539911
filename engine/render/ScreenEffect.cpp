/*
 * Registers the effect with the render pipeline while it is enabled, and draws it as one quad
 * covering the whole screen, or as a plain rectangle when there is no material effect.
 */
#include "engine/render/ScreenEffect.h"

#include "engine/render/Effect.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPipeline.h"

namespace eng {

void ScreenEffect::OnEnable() {
    RenderPipeline::Get().Register(this);
}

void ScreenEffect::OnDisable() {
    // Current may give null, and then there is nothing to unregister from.
    if (auto* p = RenderPipeline::Current()) p->Unregister(this);
}

void ScreenEffect::Draw(RenderContext& ctx) {
    Vec2 s = ctx.screenSize;
    if (material && material->effect) {
        EffectQuad q;
        q.corners[0] = {0, s.y};
        q.corners[1] = {s.x, s.y};
        q.corners[2] = {s.x, 0};
        q.corners[3] = {0, 0};
        q.color = color;
        material->effect->Draw(ctx.batch, q, *material);
        return;
    }
    // The plain fill is skipped at zero alpha; a material's effect above draws whatever the alpha.
    if (color.a > 0) ctx.batch.AddRect(0, {0, 0, s.x, s.y}, {0, 0, 1, 1}, color);
}

}  // namespace eng
