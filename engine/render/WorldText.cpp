/*
 * Lays text out in a local box and draws it on screen through the owner's transform. SetText and
 * MarkDirty only flag the layout as stale; the rebuild waits for Layout or for a Draw that has
 * text and an owner. Draw also rebuilds when the rounded on-screen scale differs from the one last
 * built.
 */
#include "engine/render/WorldText.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextRenderer.h"

namespace eng {

namespace {
constexpr float UNIT = 1.0f / Sprite::DEFAULT_PIXELS_PER_UNIT;  // world units per layout unit
}

void WorldText::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

// Stores the corrected scale, so builtScale_ is above 0 after any build and 0 means never built.
void WorldText::Rebuild(float pixelScale) {
    TextSettings s = settings;
    s.pixelScale = pixelScale > 0 ? pixelScale : 1.0f;
    layout_.Build(text_, s, boxSize * Sprite::DEFAULT_PIXELS_PER_UNIT);
    builtScale_ = s.pixelScale;
    dirty_ = false;
}

const TextLayout& WorldText::Layout() {
    if (dirty_ || builtScale_ <= 0) Rebuild(builtScale_ > 0 ? builtScale_ : 1.0f);
    return layout_;
}

void WorldText::Draw(RenderContext& ctx) {
    if (text_.empty() || !gameObject()) return;
    const Transform& t = transform();
    Vec2 ax = t.TransformVector({UNIT, 0}), ay = t.TransformVector({0, UNIT});
    // The default 2 by 0.5 box with its centred pivot gives (-1, 0.25), the corner where the
    // layout starts.
    Vec2 topLeftLocal{-pivot.x * boxSize.x, (1 - pivot.y) * boxSize.y};
    Vec2 originWorld = t.TransformPoint(topLeftLocal);
    Vec2 o = ctx.WorldToScreen(originWorld);
    Vec2 sx = ctx.WorldToScreen(originWorld + ax) - o;
    Vec2 sy = ctx.WorldToScreen(originWorld - ay) - o;  // layout y runs down
    // Rasterize at the on-screen size, in quarter steps so a slow zoom does not re-layout every frame.
    float scale = std::round(std::max(sx.Length(), 0.05f) * 4.0f) / 4.0f;
    // At 1.3 screen pixels per layout unit, 5.2 rounds to 5 and the scale is 1.25.
    if (dirty_ || std::fabs(scale - builtScale_) > 1e-3f) Rebuild(scale);
    TextRenderer::Draw(ctx.batch, layout_, o, sx, sy);
}

Rect WorldText::Bounds() const {
    if (!gameObject()) return {};
    const Transform& t = transform();
    Vec2 c[4] = {t.TransformPoint({-pivot.x * boxSize.x, -pivot.y * boxSize.y}),
                 t.TransformPoint({(1 - pivot.x) * boxSize.x, -pivot.y * boxSize.y}),
                 t.TransformPoint({(1 - pivot.x) * boxSize.x, (1 - pivot.y) * boxSize.y}),
                 t.TransformPoint({-pivot.x * boxSize.x, (1 - pivot.y) * boxSize.y})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Text may overflow its box: pad the bounds by the box itself so culling never cuts it.
    float padX = maxX - minX, padY = maxY - minY;
    // An unrotated, unscaled 2 by 0.5 box yields bounds of 6 by 1.5 with the same centre.
    return {minX - padX, minY - padY, (maxX - minX) + 2 * padX, (maxY - minY) + 2 * padY};
}

}  // namespace eng
