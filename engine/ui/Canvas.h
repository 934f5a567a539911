#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Graphic;
class RectTransform;

// The root of a UI tree drawn over the world (screen-space overlay). Its rectangle covers the
// screen in canvas units (y up, origin bottom left); a CanvasScaler on the same object sets how
// many screen pixels a canvas unit is. Canvases draw after the world by `sortingOrder` (higher on
// top, equal orders by creation), and the event system hits them in the reverse of that order.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    float ScaleFactor() const;
    Vec2 CanvasSize() const;
    Vec2 ScreenSize() const;
    // Screen pixels (y down, top left) ↔ canvas units (y up, bottom left).
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

    // The graphics under this canvas in draw order (depth first, parents before children,
    // siblings in order), active ones only. The buffer is reused between calls.
    const std::vector<Graphic*>& CollectGraphics();
    // Lays out every layout group and size fitter below the canvas and refreshes the rectangles.
    void UpdateLayout();

    // Live canvases, for the event system and the drawing, in draw order.
    static std::vector<Canvas*> AllSorted();
    // The same into a buffer the caller keeps (no allocation once warm).
    static void GetSorted(std::vector<Canvas*>& out);
    // Lays out every canvas (tests call this after building a layout by hand).
    static void UpdateAllLayouts();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Graphic*> graphics_;
    uint64_t order_ = 0;
};

}  // namespace eng
