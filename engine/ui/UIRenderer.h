#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"

namespace eng {

class RectTransform;
struct RenderContext;
struct UIDrawContext;

// Draws the canvases after the world (the render pipeline's UI layer): canvases by sorting order,
// each graphic in hierarchy order, clipped to the RectMasks above it. Canvases install it.
class UIRenderer {
public:
    // Makes sure the current engine's pipeline has the UI layer.
    static void Ensure();
    // Draws every canvas (the layer calls this; tests may too).
    static void DrawAll(RenderContext& context);
    // Draws one world canvas in the world pass (its WorldCanvasRenderer calls this).
    static void DrawWorldCanvas(Canvas& canvas, RenderContext& context);

private:
    static UIRenderer& Instance();
    void DrawCanvas(Canvas& canvas, RenderContext& context);
    void EndClip(RenderContext& context);
    bool MaskRect(std::span<const Canvas::MaskRef> masks, const UIDrawContext& ctx, IntRect& out);
    Subscription layer_;
    uint64_t generation_ = 0;
    bool hooked_ = false;
    std::vector<Canvas*> canvases_;
    IntRect clip_{};
    bool clipping_ = false;
    std::vector<std::pair<const RectTransform*, Rect>> maskRects_;  // the masks' canvas rectangles
};

}  // namespace eng
