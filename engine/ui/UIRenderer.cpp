/*
 * Draws canvases through the render pipeline while keeping the GPU clip rectangle in step with the
 * masks above each graphic. Ensure hooks DrawAll into the pipeline; DrawAll and DrawWorldCanvas
 * both lay out first, then go through DrawCanvas and finish with EndClip. The single instance
 * remembers the current clip across graphics and canvases, so it changes only when needed. That is
 * why EndClip must close a pass, or later drawing would be clipped too.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

namespace eng {

UIRenderer& UIRenderer::Instance() {
    static UIRenderer r;
    return r;
}

void UIRenderer::Ensure() {
    Engine* e = Engine::Instance();
    if (!e) return;
    UIRenderer& r = Instance();
    uint64_t gen = e->Graphics().Generation();
    // Hooks in once per graphics generation; a changed generation adds the layer anew and replaces
    // the held subscription.
    if (r.hooked_ && r.generation_ == gen) return;
    r.generation_ = gen;
    r.hooked_ = true;
    r.layer_ = RenderPipeline::Get().AddLayer(RenderPipeline::UI_ORDER, "UI",
                                              [](RenderContext& c) { UIRenderer::DrawAll(c); });
}

void UIRenderer::DrawAll(RenderContext& context) {
    UIRenderer& r = Instance();
    // Every canvas laid out first (world ones too), as Canvas::UpdateAllLayouts does, then drawn.
    Canvas::GetSorted(r.canvases_);
    for (Canvas* c : r.canvases_) c->UpdateLayout();
    for (Canvas* c : r.canvases_)
        if (!c->IsWorldSpace()) r.DrawCanvas(*c, context);
    r.EndClip(context);
}

void UIRenderer::DrawWorldCanvas(Canvas& canvas, RenderContext& context) {
    UIRenderer& r = Instance();
    canvas.UpdateLayout();
    r.DrawCanvas(canvas, context);
    r.EndClip(context);
}

void UIRenderer::EndClip(RenderContext& context) {
    if (!clipping_) return;
    // Geometry still in the batch was queued under the clip, so it has to be drawn before the clip
    // goes.
    context.batch.Flush();
    context.graphics.ClearClipRect();
    clipping_ = false;
}

// The screen rectangle the masks above a graphic leave visible; false when nothing is masked. A
// mask's rectangle is worked out once per canvas drawn, however many graphics it clips.
bool UIRenderer::MaskRect(std::span<const Canvas::MaskRef> masks, const UIDrawContext& ctx, IntRect& out) {
    bool any = false;
    // Starts wider than any screen, so the first enabled mask sets the bounds and further ones can
    // only shrink them.
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    for (const Canvas::MaskRef& m : masks) {
        if (!m.mask->enabled()) continue;
        const Rect* found = nullptr;
        for (const auto& [rect, world] : maskRects_)
            if (rect == m.rect) found = &world;
        if (!found) {
            maskRects_.emplace_back(m.rect, m.rect->WorldRect());
            found = &maskRects_.back().second;
        }
        // Copied out, because found points into a vector that grows with later masks.
        const Rect w = *found;
        // Canvas y runs up and screen y runs down, so the top-left corner is taken at y + h and
        // the bottom-right at y.
        Vec2 a = ctx.ToScreen({w.x, w.y + w.h}), b = ctx.ToScreen({w.x + w.w, w.y});
        x0 = std::max(x0, a.x);
        y0 = std::max(y0, a.y);
        x1 = std::min(x1, b.x);
        y1 = std::min(y1, b.y);
        any = true;
    }
    if (!any) return false;
    // Rounds outwards to keep partly covered pixels: edges 10.4 and 20.2 give x 10 and width 11.
    // Masks that do not overlap would give a negative size, which becomes 0.
    out = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
           std::max(0, static_cast<int>(std::ceil(x1) - std::floor(x0))),
           std::max(0, static_cast<int>(std::ceil(y1) - std::floor(y0)))};
    return true;
}

void UIRenderer::DrawCanvas(Canvas& canvas, RenderContext& context) {
    UIDrawContext ctx;
    ctx.render = &context;
    ctx.batch = &context.batch;
    ctx.canvas = &canvas;
    ctx.screenHeight = context.screenSize.y;
    if (canvas.IsWorldSpace()) {
        ctx.world = true;
        ctx.screenSize = context.screenSize;
        ctx.viewCenter = context.viewCenter;
        ctx.pixelsPerUnit = context.pixelsPerUnit;
        float s = std::fabs(canvas.gameObject()->transform().lossyScale().y);
        // A zero scale falls back to 1, so ctx.scale does not collapse to 0. With 100 pixels per
        // unit and a scale of 0.01, it is 1.
        ctx.scale = context.pixelsPerUnit * (s > 0 ? s : 1);
    } else {
        ctx.scale = canvas.ScaleFactor();
    }
    const std::vector<Graphic*>& graphics = canvas.CollectGraphics();
    // Graphics draw only themselves: no rectangle moves while a canvas draws.
    maskRects_.clear();
    // The index matters: MasksOf(i) belongs to entry i of the list just collected.
    for (size_t i = 0; i < graphics.size(); ++i) {
        Graphic* g = graphics[i];
        IntRect mask;
        bool masked = MaskRect(canvas.MasksOf(i), ctx, mask);
        // Nothing of the graphic can show, so it is skipped without touching the clip.
        if (masked && mask.Empty()) continue;
        // Flushes only on a real change, so neighbours under the same mask stay in one batch. The
        // flush comes first, as the queued graphics belong to the old clip.
        if (masked != clipping_ || (masked && !(mask == clip_))) {
            context.batch.Flush();
            if (masked)
                context.graphics.SetClipRect(mask);
            else
                context.graphics.ClearClipRect();
            clipping_ = masked;
            clip_ = mask;
        }
        g->Draw(ctx);
    }
}

}  // namespace eng
