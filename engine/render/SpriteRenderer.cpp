#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Effect.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteGeometry.h"

namespace eng {

namespace {
// World placement of a sprite: corner = origin + ax * x + ay * y for local (x, y) in world units.
struct Frame {
    Vec2 origin, ax, ay;
    Vec2 At(float x, float y) const { return origin + ax * x + ay * y; }
};

Frame FrameOf(const Transform& t) {
    Frame f;
    t.WorldAxes(f.origin, f.ax, f.ay);
    return f;
}
}  // namespace

bool SpriteRenderer::WorldCorners(Vec2 out[4]) const {
    if (!sprite || !gameObject()) return false;
    Vec2 s = drawMode == DrawMode::Sliced ? size : sprite->WorldSize();
    float x0 = -sprite->pivot.x * s.x, y0 = -sprite->pivot.y * s.y;
    Frame f = FrameOf(transform());
    out[0] = f.At(x0, y0);
    out[1] = f.At(x0 + s.x, y0);
    out[2] = f.At(x0 + s.x, y0 + s.y);
    out[3] = f.At(x0, y0 + s.y);
    return true;
}

Rect SpriteRenderer::Bounds() const {
    Vec2 c[4];
    if (!WorldCorners(c)) return {};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
    // A degenerate (zero-scale) sprite still gets a tiny box so it is culled, not drawn always.
    return {minX, minY, std::max(maxX - minX, 1e-6f), std::max(maxY - minY, 1e-6f)};
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (!sprite || color.a <= 0) return;
    if (drawMode == DrawMode::Sliced && !sprite->border.IsZero() && sprite->pixelsPerUnit > 0) {
        // Through the view: screen origin and axes of one world unit, from the transform.
        Frame f = FrameOf(transform());
        Vec2 s0 = ctx.WorldToScreen(f.origin);
        Vec2 sx = ctx.WorldToScreen(f.origin + f.ax) - s0, sy = ctx.WorldToScreen(f.origin + f.ay) - s0;
        Vec2 origin = s0 + sx * (-sprite->pivot.x * size.x) + sy * (-sprite->pivot.y * size.y);
        // The borders keep their texture pixels' size: one world unit is pixelsPerUnit of them.
        sprite->NoteDrawnScale(std::max(sx.Length(), sy.Length()) / sprite->pixelsPerUnit);
        SpriteGeometry::AddSliced(ctx.batch, *sprite, origin, sx, sy, size, 1.0f / sprite->pixelsPerUnit,
                                  color, flipX, flipY);
        return;
    }
    Vec2 w[4];
    if (!WorldCorners(w)) return;
    Vec2 c[4] = {ctx.WorldToScreen(w[0]), ctx.WorldToScreen(w[1]), ctx.WorldToScreen(w[2]),
                 ctx.WorldToScreen(w[3])};
    sprite->NoteDrawnSize((c[1] - c[0]).Length(), (c[3] - c[0]).Length());
    if (material && material->effect) {
        EffectQuad q;
        for (int i = 0; i < 4; ++i) q.corners[i] = c[i];
        q.texture = sprite->TextureHandle();
        q.uv = sprite->UvRect();
        if (flipX) {
            q.uv.x += q.uv.w;
            q.uv.w = -q.uv.w;
        }
        if (flipY) {
            q.uv.y += q.uv.h;
            q.uv.h = -q.uv.h;
        }
        q.color = color;
        material->effect->Draw(ctx.batch, q, *material);
        return;
    }
    ctx.batch.AddQuad(sprite->TextureHandle(), c, sprite->UvRect(), color, flipX, flipY);
}

}  // namespace eng
