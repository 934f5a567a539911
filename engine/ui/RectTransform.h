#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/LayoutVec2.h"

namespace eng {

class Canvas;

// A 2D affine map (canvas space), [a c tx; b d ty].
struct UIMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    UIMatrix operator*(const UIMatrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    UIMatrix Inverse() const;
    bool IsAxisAligned() const { return b == 0 && c == 0; }
};

// The rectangle of a UI object inside its parent's rectangle, in y-up canvas units.
//
// The anchors (0..1 of the parent's rectangle) give a reference area; `sizeDelta` is the size
// beyond that area and `anchoredPosition` the offset of the pivot from the anchor point the pivot
// picks inside it. With both anchors equal the object has a fixed size (sizeDelta) at a fixed
// offset from one point of its parent; with anchors (0,0)-(1,1) and sizeDelta 0 it fills its parent.
// The object's Transform still gives rotation and scale (tweens punch UI scale through it); its
// localPosition is kept in step with the anchors by Refresh.
class RectTransform : public Component {
public:
    // Layout values: a change to any of them is seen by the layout pass (LayoutVec2).
    LayoutVec2 anchorMin{Vec2{0.5f, 0.5f}};
    LayoutVec2 anchorMax{Vec2{0.5f, 0.5f}};
    LayoutVec2 pivot{Vec2{0.5f, 0.5f}};
    LayoutVec2 anchoredPosition{};
    LayoutVec2 sizeDelta{Vec2{100, 100}};

    // Own rectangle relative to the pivot (x, y = bottom left).
    Rect rect() const;
    Vec2 size() const {
        Rect r = rect();
        return {r.w, r.h};
    }
    // Pivot position in the parent's pivot space.
    Vec2 LocalPivotPosition() const;

    // Canvas-space corners: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vec2 out[4]) const;
    // Axis-aligned bounds of the corners, canvas space.
    Rect WorldRect() const;
    // Local (pivot space) ↔ canvas space.
    UIMatrix LocalToCanvas() const;
    // The same, with the own rect() found on the way (one walk up instead of two).
    UIMatrix LocalToCanvas(Rect& ownRect) const { return ToCanvas(&ownRect); }
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;
    // A screen pixel (y down) in this rectangle's pivot space; false without a canvas.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // The pivot's canvas-space position, and moving it there by changing anchoredPosition.
    Vec2 position() const;
    void SetPosition(Vec2 canvasPoint);

    // Helpers in the shape designers think in.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fill the parent, inset by `inset` on every side.
    void Stretch(float inset = 0);
    // Size along x (0) or y (1), keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    RectTransform* ParentRect() const;
    // The top rectangle of a canvas: sized by the canvas, origin at the canvas's bottom left.
    bool IsCanvasRoot() const;
    // The canvas this rectangle draws on (the nearest in its parents), or null.
    Canvas* GetCanvas() const;
    // Writes the pivot position into the Transform's localPosition (keeps world queries on the
    // Transform true).
    void Refresh();
    // The same two for a rectangle under another one whose rect() the caller already holds (the
    // layout pass works the rectangles out top-down once instead of walking up from each).
    Rect RectWithin(const Rect& parentRect) const;
    void RefreshWithin(const Rect& parentRect);

    static RectTransform* Of(GameObject* obj);
    // Adds one when missing.
    static RectTransform* Ensure(GameObject* obj);

private:
    Rect ParentRectLocal() const;
    Vec2 PivotWithin(const Rect& parentRect) const;
    // LocalToCanvas, and the own rect() found on the way when asked for.
    UIMatrix ToCanvas(Rect* ownRect) const;
    // The rectangle above, the canvas on this object and the nearest canvas: asked many times a
    // frame by the layout and the drawing, found again only when the structure has changed.
    void Links() const;
    mutable uint64_t linksVersion_ = 0;
    mutable RectTransform* parentRect_ = nullptr;
    mutable Canvas* ownCanvas_ = nullptr;
    mutable Canvas* canvas_ = nullptr;
};

}  // namespace eng
