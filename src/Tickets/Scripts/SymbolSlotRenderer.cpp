/*
 * Draws a scratch window as up to three quads, back to front: icon, coating, highlight. For each,
 * QuadCorners turns a local half size into world corners, and Draw turns those into screen points
 * for the batch. The coating quad first goes through SyncCoating, which takes the mask's dirty
 * rectangle and so empties it; whoever takes it must also upload it, or the texture falls behind
 * the mask.
 */
#include "Tickets/Scripts/SymbolSlotRenderer.h"

#include <algorithm>

#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TicketSprites.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/GeometryBatch.h"

SymbolSlot* SymbolSlotRenderer::Slot() {
    // The lookup repeats until it finds a slot, so the slot may be added after the renderer.
    if (!slot && gameObject()) slot = gameObject()->GetComponent<SymbolSlot>();
    return slot.Get();
}

void SymbolSlotRenderer::QuadCorners(eng::Vec2 half, eng::Vec2 out[4]) const {
    const eng::Transform& t = transform();
    // Corners run bottom-left, bottom-right, top-right, top-left; Draw relies on this when it
    // measures the icon's width as c[1] - c[0] and its height as c[3] - c[0].
    out[0] = t.TransformPoint({-half.x, -half.y});
    out[1] = t.TransformPoint({half.x, -half.y});
    out[2] = t.TransformPoint({half.x, half.y});
    out[3] = t.TransformPoint({-half.x, half.y});
}

eng::Rect SymbolSlotRenderer::Bounds() const {
    const SymbolSlot* s = gameObject() ? gameObject()->GetComponent<SymbolSlot>() : nullptr;
    if (!s) return {};
    eng::Vec2 c[4];
    QuadCorners(s->CoatingSize() * 0.005f, c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // All four corners are compared, because a rotated or mirrored slot can have its extremes at
    // any of them.
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, std::max(x1 - x0, 1e-6f), std::max(y1 - y0, 1e-6f)};
}

bool SymbolSlotRenderer::SyncCoating() {
    SymbolSlot* s = Slot();
    if (!s || !s->SurfaceReady()) return false;
    ScratchMask& mask = s->MutableMask();
    const int w = mask.Width(), h = mask.Height();
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    if (!coatingTexture || coatingTexture->Width() != w || coatingTexture->Height() != h) {
        // A new surface (first draw, or a replay that made the window again): upload it whole.
        staging.assign(bytes, 0);
        s->WriteVisibleCoating({0, 0, w, h}, staging.data(), w * 4);
        coatingTexture = eng::Texture::Create(w, h, staging.data(), eng::TextureAccess::Streaming);
        // The full upload already holds these changes. If the texture could not be made, the next
        // call uploads everything again.
        mask.TakeDirty();
        if (!coatingTexture) return false;
        coatingTexture->SetName("Coating " + (gameObject() ? gameObject()->name() : std::string()));
        ++uploads;
        return true;
    }
    const ScratchMask::DirtyRect d = mask.TakeDirty();
    if (d.Empty()) return true;
    // Rows of the texture run top-down; the mask's run bottom-up.
    const eng::IntRect rect{d.x, h - (d.y + d.h), d.w, d.h};
    // Packed at the front of staging with the rectangle's own pitch. In a mask 100 high, rows 10
    // to 29 land at texture row 100 - 30 = 70.
    s->WriteVisibleCoating(d, staging.data(), d.w * 4);
    coatingTexture->UpdateRegion(rect, staging.data(), d.w * 4);
    ++uploads;
    return true;
}

void SymbolSlotRenderer::Draw(eng::RenderContext& ctx) {
    SymbolSlot* s = Slot();
    if (!s) return;
    const eng::Vec2 half = s->CoatingSize() * 0.005f;  // pixels at 100 per unit, halved
    eng::Vec2 w[4], c[4];
    auto toScreen = [&] {
        for (int i = 0; i < 4; ++i) c[i] = ctx.WorldToScreen(w[i]);
    };

    if (s->iconVisible && !s->iconSpriteName.empty()) {
        // iconLooked also remembers a failed lookup, so a missing sprite is not searched for on
        // each draw.
        if (!iconLooked || iconName != s->iconSpriteName) {
            iconName = s->iconSpriteName;
            iconSprite = TicketSprites::Find(iconName);
            iconLooked = true;
        }
        eng::Vec2 iconHalf = half * iconFill;
        if (iconSprite) {
            // Fit the icon into the window, keeping its shape.
            const eng::Vec2 size = iconSprite->WorldSize();
            if (size.x > 0 && size.y > 0) {
                // A 2 x 1 icon in a 0.85 x 0.85 box gives k = min(0.425, 0.85) = 0.425 and is
                // drawn 0.85 x 0.425.
                const float k = std::min(iconHalf.x * 2 / size.x, iconHalf.y * 2 / size.y);
                iconHalf = size * (k * 0.5f);
            }
            QuadCorners(iconHalf, w);
            toScreen();
            iconSprite->NoteDrawnSize((c[1] - c[0]).Length(), (c[3] - c[0]).Length());
            ctx.batch.AddQuad(iconSprite->TextureHandle(), c, iconSprite->UvRect(), eng::Color::White());
        } else {
            QuadCorners(iconHalf * 0.7f, w);
            toScreen();
            ctx.batch.AddQuad(0, c, {0, 0, 1, 1}, missingIconColor);
        }
    }

    // While the coating is hidden no sync runs, and the dirty rectangle waits in the mask.
    if (s->coatingVisible && SyncCoating() && coatingTexture) {
        QuadCorners(half, w);
        toScreen();
        ctx.batch.AddQuad(coatingTexture->Id(), c, {0, 0, 1, 1}, eng::Color::White());
    }

    if (s->highlightColor.a > 0) {
        QuadCorners(half, w);
        toScreen();
        eng::Color col = s->highlightColor;
        col.a *= 0.6f;  // a flash over the window, the symbol still shows through
        ctx.batch.AddQuad(0, c, {0, 0, 1, 1}, col);
    }
}
