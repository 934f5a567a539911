#include "engine/render/TextRenderer.h"

#include "engine/render/GeometryBatch.h"
#include "engine/render/TextLayout.h"

namespace eng {

void TextRenderer::Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, Vec2 xAxis, Vec2 yAxis,
                        Color tint) {
    for (const PlacedGlyph& g : layout.Glyphs()) {
        if (!g.texture) continue;
        Vec2 tl = origin + xAxis * g.rect.x + yAxis * g.rect.y;
        Vec2 w = xAxis * g.rect.w, h = yAxis * g.rect.h;
        Vec2 c[4] = {tl + h, tl + w + h, tl + w, tl};
        Color col{g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * tint.a};
        if (col.a <= 0) continue;
        batch.AddQuad(g.texture, c, g.uv, col);
    }
}

void TextRenderer::Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, float scale,
                        Color tint) {
    Draw(batch, layout, origin, {scale, 0}, {0, scale}, tint);
}

}  // namespace eng
