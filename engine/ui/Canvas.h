#pragma once
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UILayout.h"

namespace eng {

class CanvasScaler;
class Graphic;
class RectMask;
class RectTransform;

// The root of a UI tree.
//
// ScreenSpaceOverlay (the default): drawn over the world. Its rectangle covers the screen in
// canvas units (y up, origin bottom left); a CanvasScaler on the same object sets how many screen
// pixels a canvas unit is. Overlay canvases draw after the world by `sortingOrder` (higher on top,
// equal orders by creation).
//
// WorldSpace: a UI tree placed in the world by its object's Transform (labels on a card). Its
// root rectangle is its own sizeDelta, in "canvas units" that the Transform's scale maps to world
// units (0.01 makes one unit one authored pixel); it draws among the sprites through a
// WorldCanvasRenderer (sorting layer and order), and "canvas space" for it is world space.
//
// The event system hits overlay canvases first (highest order first), then world canvases.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    int sortingOrder = 0;
    // Whether the event system routes the pointer to this canvas. World canvases start without
    // (labels on cards must not make the table think the pointer is over a menu).
    bool receivesPointer = true;

    // A canvas under another one (to draw its subtree at its own sorting order) shares the
    // outermost canvas's mode, scale and space.
    Canvas* RootCanvas() const;
    bool IsNested() const { return RootCanvas() != this; }

    RenderMode renderMode() const { return RootCanvas()->renderMode_; }
    // WorldSpace adds the WorldCanvasRenderer that draws the canvas and sets receivesPointer off.
    void SetRenderMode(RenderMode mode);
    bool IsWorldSpace() const { return renderMode() == RenderMode::WorldSpace; }

    // Screen pixels per canvas unit (world canvases: through the main camera and their scale).
    float ScaleFactor() const;
    Vec2 CanvasSize() const;
    Vec2 ScreenSize() const;
    // Screen pixels (y down, top left) ↔ canvas units (y up, bottom left).
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

    // The graphics under this canvas in draw order (depth first, parents before children,
    // siblings in order), active ones only. The buffer is reused between calls.
    const std::vector<Graphic*>& CollectGraphics();
    // The masks above the i-th graphic of the last CollectGraphics (on its object or any above,
    // up to the scene's root; enabled or not): what clips it where they are enabled.
    struct MaskRef {
        const RectMask* mask;
        const RectTransform* rect;
    };
    std::span<const MaskRef> MasksOf(size_t i) const;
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
    // The outermost canvas and this one's scaler, found again when the structure has changed.
    void Links() const;
    mutable uint64_t linksVersion_ = 0;
    mutable Canvas* root_ = nullptr;
    mutable CanvasScaler* scaler_ = nullptr;
    std::vector<Graphic*> graphics_;
    // Every graphic under the canvas in draw order, active or not, with the object it is on and
    // where that object's subtree ends: listed again only when the structure or the render mode
    // has changed, filtered by activity and enabled flags on each call.
    struct GraphicNode {
        GameObject* object;
        uint32_t end;  // one past the last entry of the object's subtree
        Graphic* graphic;  // null for an object without graphics that has some below it
        uint32_t firstMask, maskCount;  // into maskRefs_
    };
    std::vector<GraphicNode> graphicNodes_;
    std::vector<MaskRef> maskRefs_;
    std::vector<uint32_t> collected_;  // the node of each graphic in graphics_
    uint64_t graphicsVersion_ = 0;
    uint64_t collectedActivity_ = 0;
    bool collectedValid_ = false;
    bool graphicsWorld_ = false;
    UILayout::Plan layout_;
    uint64_t order_ = 0;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
};

}  // namespace eng
