/*
 * Turns the glyphs of a laid-out text into coloured, textured quads in the frame given by an
 * origin and two axes. Build fills a Quads with four vertices per drawn glyph and with runs of
 * neighbours that share a texture; AddTo then hands each run to the batch in one call. Draw does
 * both through a shared scratch.
 */
#include "engine/render/TextRenderer.h"

#include "engine/render/GeometryBatch.h"
#include "engine/render/TextLayout.h"

namespace eng {

void TextRenderer::Build(const TextLayout& layout, Vec2 origin, Vec2 xAxis, Vec2 yAxis, Color tint, Quads& out) {
    out.vertices.clear();
    out.runs.clear();
    for (const PlacedGlyph& g : layout.Glyphs()) {
        if (!g.texture) continue;
        Color col{g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * tint.a};
        if (col.a <= 0) continue;
        // The layout's y runs down, so yAxis is the vector of one unit down the text and tl + h is
        // a bottom corner.
        Vec2 tl = origin + xAxis * g.rect.x + yAxis * g.rect.y;
        Vec2 w = xAxis * g.rect.w, h = yAxis * g.rect.h;
        const float u0 = g.uv.x, u1 = g.uv.x + g.uv.w, v0 = g.uv.y, v1 = g.uv.y + g.uv.h;  // v0 = top row
        out.vertices.push_back({tl + h, col, {u0, v1}});
        out.vertices.push_back({tl + w + h, col, {u1, v1}});
        out.vertices.push_back({tl + w, col, {u1, v0}});
        out.vertices.push_back({tl, col, {u0, v0}});
        // Runs join only neighbours, which keeps the drawing order: textures A, A, B, A give runs
        // of 2, 1 and 1.
        if (out.runs.empty() || out.runs.back().texture != g.texture)
            out.runs.push_back({g.texture, 1});
        else
            ++out.runs.back().quads;
    }
}

void TextRenderer::Quads::AddTo(GeometryBatch& batch) const {
    const Vertex* v = vertices.data();
    for (const Run& run : runs) {
        batch.AddQuads(run.texture, v, run.quads);
        v += static_cast<size_t>(run.quads) * 4;
    }
}

void TextRenderer::Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, Vec2 xAxis, Vec2 yAxis,
                        Color tint) {
    // Drawn on the main thread only: one scratch serves every call.
    static Quads scratch;
    Build(layout, origin, xAxis, yAxis, tint, scratch);
    scratch.AddTo(batch);
}

void TextRenderer::Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, float scale,
                        Color tint) {
    Draw(batch, layout, origin, {scale, 0}, {0, scale}, tint);
}

}  // namespace eng
