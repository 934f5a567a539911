/*
 * Turns a sprite into textured quads for a GeometryBatch, working from an origin and two axis
 * vectors so that a turned or scaled frame needs no special handling. The plain form emits one
 * quad. The nine-slice form cuts the rectangle and the texture area along matching edges and emits
 * up to nine, falling back to the plain form when the border is zero.
 */
#include "engine/render/SpriteGeometry.h"

#include <algorithm>

#include "engine/render/GeometryBatch.h"

namespace eng {

void SpriteGeometry::AddSimple(GeometryBatch& batch, const Sprite& sprite, Vec2 o, Vec2 ax, Vec2 ay,
                               Vec2 size, Color color, bool flipX, bool flipY) {
    Vec2 w = ax * size.x, h = ay * size.y;
    // Corners run bottom-left, bottom-right, top-right, top-left, the order the sliced cells use
    // too.
    Vec2 c[4] = {o, o + w, o + w + h, o + h};
    batch.AddQuad(sprite.TextureHandle(), c, sprite.UvRect(), color, flipX, flipY);
}

void SpriteGeometry::AddSliced(GeometryBatch& batch, const Sprite& sprite, Vec2 o, Vec2 ax, Vec2 ay,
                               Vec2 size, float unitsPerPixel, Color color, bool flipX, bool flipY) {
    const SpriteBorder& b = sprite.border;
    if (b.IsZero()) {
        AddSimple(batch, sprite, o, ax, ay, size, color, flipX, flipY);
        return;
    }
    float bl = b.left * unitsPerPixel, br = b.right * unitsPerPixel;
    float bb = b.bottom * unitsPerPixel, bt = b.top * unitsPerPixel;
    // Opposite borders shrink by one factor when they don't fit. Borders of 30 and 30 on a width
    // of 40 give 2/3, so xs becomes 0, 20, 20, 40 and the middle column has no width.
    float sx = bl + br > size.x && bl + br > 0 ? size.x / (bl + br) : 1.0f;
    float sy = bb + bt > size.y && bb + bt > 0 ? size.y / (bb + bt) : 1.0f;
    float xs[4] = {0, bl * sx, size.x - br * sx, size.x};
    float ys[4] = {0, bb * sy, size.y - bt * sy, size.y};
    Rect uv = sprite.UvRect();
    float tw = static_cast<float>(std::max(1, sprite.texture ? sprite.texture->Width() : 1));
    float th = static_cast<float>(std::max(1, sprite.texture ? sprite.texture->Height() : 1));
    float us[4] = {uv.x, uv.x + b.left / tw, uv.x + uv.w - b.right / tw, uv.x + uv.w};
    // v runs top-down in the texture while ys run bottom-up.
    float vs[4] = {uv.y + uv.h, uv.y + uv.h - b.bottom / th, uv.y + b.top / th, uv.y};
    if (flipX) {
        std::swap(us[0], us[3]);
        std::swap(us[1], us[2]);
    }
    if (flipY) {
        std::swap(vs[0], vs[3]);
        std::swap(vs[1], vs[2]);
    }
    TextureId tex = sprite.TextureHandle();
    // Cells squeezed to nothing (borders meeting in the middle) are left out.
    const float epsX = 1e-4f * std::max(1.0f, size.x), epsY = 1e-4f * std::max(1.0f, size.y);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= epsX || ys[j + 1] - ys[j] <= epsY) continue;
            Vec2 c[4] = {o + ax * xs[i] + ay * ys[j], o + ax * xs[i + 1] + ay * ys[j],
                         o + ax * xs[i + 1] + ay * ys[j + 1], o + ax * xs[i] + ay * ys[j + 1]};
            // vs falls as j grows, so vs[j + 1] is the cell's top edge and the height is positive
            // unless flipped.
            Rect cell{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            batch.AddQuad(tex, c, cell, color);
        }
}

}  // namespace eng
