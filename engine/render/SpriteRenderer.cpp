#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Effect.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"

namespace eng {

namespace {
// World placement of a sprite: corner = origin + ax * x + ay * y for local (x, y) in world units.
struct Frame {
    Vec2 origin, ax, ay;
    Vec2 At(float x, float y) const { return origin + ax * x + ay * y; }
};

Frame FrameOf(const Transform& t) {
    return {t.TransformPoint({0, 0}), t.TransformVector({1, 0}), t.TransformVector({0, 1})};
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
    TextureId tex = sprite->TextureHandle();
    if (drawMode == DrawMode::Sliced && !sprite->border.IsZero() && sprite->pixelsPerUnit > 0) {
        // Nine slices: borders keep their world size, shrinking evenly when the sprite is smaller.
        const SpriteBorder& b = sprite->border;
        float ppu = sprite->pixelsPerUnit;
        float bl = b.left / ppu, br = b.right / ppu, bb = b.bottom / ppu, bt = b.top / ppu;
        float sx = (bl + br) > size.x && bl + br > 0 ? size.x / (bl + br) : 1.0f;
        float sy = (bb + bt) > size.y && bb + bt > 0 ? size.y / (bb + bt) : 1.0f;
        float x0 = -sprite->pivot.x * size.x, y0 = -sprite->pivot.y * size.y;
        float xs[4] = {x0, x0 + bl * sx, x0 + size.x - br * sx, x0 + size.x};
        float ys[4] = {y0, y0 + bb * sy, y0 + size.y - bt * sy, y0 + size.y};
        Rect uv = sprite->UvRect();
        float tw = static_cast<float>(std::max(1, sprite->texture ? sprite->texture->Width() : 1));
        float th = static_cast<float>(std::max(1, sprite->texture ? sprite->texture->Height() : 1));
        float us[4] = {uv.x, uv.x + b.left / tw, uv.x + uv.w - b.right / tw, uv.x + uv.w};
        // v runs top-down in the texture; ys run bottom-up.
        float vs[4] = {uv.y + uv.h, uv.y + uv.h - b.bottom / th, uv.y + b.top / th, uv.y};
        if (flipX) {
            std::swap(us[0], us[3]);
            std::swap(us[1], us[2]);
        }
        if (flipY) {
            std::swap(vs[0], vs[3]);
            std::swap(vs[1], vs[2]);
        }
        Frame f = FrameOf(transform());
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Vec2 c[4] = {ctx.WorldToScreen(f.At(xs[i], ys[j])), ctx.WorldToScreen(f.At(xs[i + 1], ys[j])),
                             ctx.WorldToScreen(f.At(xs[i + 1], ys[j + 1])), ctx.WorldToScreen(f.At(xs[i], ys[j + 1]))};
                Rect cell{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
                ctx.batch.AddQuad(tex, c, cell, color);
            }
        return;
    }
    Vec2 w[4];
    if (!WorldCorners(w)) return;
    Vec2 c[4] = {ctx.WorldToScreen(w[0]), ctx.WorldToScreen(w[1]), ctx.WorldToScreen(w[2]), ctx.WorldToScreen(w[3])};
    if (material && material->effect) {
        EffectQuad q;
        for (int i = 0; i < 4; ++i) q.corners[i] = c[i];
        q.texture = tex;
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
    ctx.batch.AddQuad(tex, c, sprite->UvRect(), color, flipX, flipY);
}

}  // namespace eng
