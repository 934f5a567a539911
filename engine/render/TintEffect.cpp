/*
 * Submits one quad in the owner's colour times the material's tint and clamped fade, or nothing
 * when the resulting alpha is not above zero.
 */
#include "engine/render/TintEffect.h"

#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"

namespace eng {

void TintEffect::Draw(GeometryBatch& batch, const EffectQuad& q, const Material& m) {
    Color tint = m.GetColor("_Color", Color::White());
    float fade = math::Clamp01(m.GetFloat("_Fade", 1.0f));
    Color c{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * tint.a * fade};
    if (c.a <= 0) return;
    batch.AddQuad(q.texture, q.corners, q.uv, c);
}

}  // namespace eng
