/*
 * Works out where a UI rectangle lies from its anchors, pivot, size and offset within its parent's
 * rectangle, and converts points between local, canvas and screen space. Local space has its
 * origin at the pivot. A canvas root has no parent rectangle and takes its size from the canvas.
 * ToCanvas composes the levels up to the root into one matrix, on which the corner, position and
 * hit tests rest. Refresh and RefreshWithin copy the resulting pivot position into the Transform.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

UIMatrix UIMatrix::Inverse() const {
    float det = a * d - b * c;
    // A matrix flattened by a zero scale has no inverse, so only the translation is undone and the
    // division by det is avoided.
    if (std::fabs(det) < 1e-12f) return {1, 0, 0, 1, -tx, -ty};
    float id = 1.0f / det;
    UIMatrix r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The inverse shift is the old one taken through the inverted axes: scale 2 with tx 10 gives
    // scale 0.5 with tx -5, which takes 30 back to 10.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

RectTransform* RectTransform::Of(GameObject* obj) {
    return obj ? obj->GetComponent<RectTransform>() : nullptr;
}

RectTransform* RectTransform::Ensure(GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* r = obj->GetComponent<RectTransform>()) return r;
    return obj->AddComponent<RectTransform>();
}

// Looks up the parent rectangle and canvases again only when the structure version has moved. The
// cached pointers hold for that version only, so code that reads them must first call Links(),
// directly or through a method such as IsCanvasRoot().
void RectTransform::Links() const {
    if (linksVersion_ == GameObject::StructureVersion()) return;
    linksVersion_ = GameObject::StructureVersion();
    parentRect_ = nullptr;
    ownCanvas_ = nullptr;
    canvas_ = nullptr;
    GameObject* g = gameObject();
    if (!g) return;
    ownCanvas_ = g->GetComponent<Canvas>();
    canvas_ = g->GetComponentInParent<Canvas>();
    // Ancestors without a RectTransform are passed over, so the parent rectangle may belong to an
    // object further up.
    for (GameObject* p = g->parent(); p; p = p->parent())
        if (auto* r = p->GetComponent<RectTransform>()) {
            parentRect_ = r;
            break;
        }
}

RectTransform* RectTransform::ParentRect() const {
    Links();
    return parentRect_;
}

Canvas* RectTransform::GetCanvas() const {
    Links();
    return canvas_;
}

Rect RectTransform::ParentRectLocal() const {
    Links();
    if (parentRect_) return parentRect_->rect();
    // The root of a canvas takes the canvas size, with the canvas origin at the bottom left.
    if (ownCanvas_) {
        Vec2 s = ownCanvas_->CanvasSize();
        return {0, 0, s.x, s.y};
    }
    return {0, 0, 0, 0};
}

bool RectTransform::IsCanvasRoot() const {
    Links();
    return ownCanvas_ && !parentRect_;
}

// The size is the anchors' share of the parent plus sizeDelta: a parent 200 wide, anchors 0 to 1
// and sizeDelta -20 give 180. With pivot 0.5 the rectangle then starts at x = -90.
Rect RectTransform::RectWithin(const Rect& parent) const {
    Vec2 size{parent.w * (anchorMax.x - anchorMin.x) + sizeDelta.x,
              parent.h * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    if (IsCanvasRoot()) {
        Vec2 size = ownCanvas_->CanvasSize();  // sizeDelta for world canvases
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    return RectWithin(ParentRectLocal());
}

// The pivot picks a point between the two anchors, and anchoredPosition is added to it. The result
// is in the parent's local space, which is why p.x and p.y are included.
Vec2 RectTransform::PivotWithin(const Rect& p) const {
    Vec2 ref{p.x + p.w * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
             p.y + p.h * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
    return ref + anchoredPosition;
}

Vec2 RectTransform::LocalPivotPosition() const {
    if (IsCanvasRoot()) {
        Vec2 s = ownCanvas_->CanvasSize();
        // Anchors and anchoredPosition play no part for a root: a canvas 800 wide with pivot 0.5
        // puts it at 400.
        return {s.x * pivot.x, s.y * pivot.y};
    }
    return PivotWithin(ParentRectLocal());
}

UIMatrix RectTransform::ToCanvas(Rect* ownRect) const {
    // The rectangles up to the canvas root, each level's rectangle and pivot then worked out once
    // from the top down (asking each level on its own would walk up again from every level).
    thread_local std::vector<const RectTransform*> chain;
    thread_local std::vector<Rect> rects;
    thread_local std::vector<Vec2> pivots;
    chain.clear();
    // Index 0 is this rectangle and n - 1 the topmost, so n is at least 1.
    for (const RectTransform* r = this; r; r = r->ParentRect()) chain.push_back(r);
    const size_t n = chain.size();
    rects.resize(n);
    pivots.resize(n);
    // The top one as rect() and LocalPivotPosition() give it, from one look at what holds it.
    const RectTransform* top = chain[n - 1];
    if (top->IsCanvasRoot()) {
        const Vec2 s = top->ownCanvas_->CanvasSize();
        rects[n - 1] = {-top->pivot.x * s.x, -top->pivot.y * s.y, s.x, s.y};
        pivots[n - 1] = {s.x * top->pivot.x, s.y * top->pivot.y};
    } else {
        const Rect holder = top->ParentRectLocal();
        rects[n - 1] = top->RectWithin(holder);
        pivots[n - 1] = top->PivotWithin(holder);
    }
    // Starts at n - 2, as the top is already done, and does not run at all when n is 1.
    for (size_t k = n - 1; k-- > 0;) {
        rects[k] = chain[k]->RectWithin(rects[k + 1]);
        pivots[k] = chain[k]->PivotWithin(rects[k + 1]);
    }
    if (ownRect) *ownRect = rects[0];
    UIMatrix m;
    // Goes from this rectangle outwards; each level multiplies from the left, so the parent's
    // transform applies after the child's.
    for (size_t k = 0; k < n; ++k) {
        const RectTransform* r = chain[k];
        const Transform& t = r->gameObject()->transform();
        if (r->IsCanvasRoot() && r->ownCanvas_->IsWorldSpace()) {
            // A world canvas sits where its Transform puts it: canvas space is world space.
            Vec2 pos = t.position().xy(), sc = t.lossyScale();
            float rad = t.rotation() * math::DEG2RAD;
            float cs = std::cos(rad), sn = std::sin(rad);
            UIMatrix world{cs * sc.x, sn * sc.x, -sn * sc.y, cs * sc.y, pos.x, pos.y};
            // A canvas root has no parent rectangle, so this is the last level and returning here
            // skips nothing.
            return world * m;
        }
        Vec2 pos = pivots[k];
        float cs, sn;
        t.LocalCosSin(cs, sn);
        UIMatrix local{cs * t.localScale.x,
                       sn * t.localScale.x,
                       -sn * t.localScale.y,
                       cs * t.localScale.y,
                       pos.x,
                       pos.y};
        m = local * m;
    }
    return m;
}

UIMatrix RectTransform::LocalToCanvas() const {
    return ToCanvas(nullptr);
}

// The order is bottom left, top left, top right, bottom right, as seen before any rotation.
void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    Rect r;
    UIMatrix m = ToCanvas(&r);
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.h});
    out[2] = m.Apply({r.x + r.w, r.y + r.h});
    out[3] = m.Apply({r.x + r.w, r.y});
}

// The upright box around the four corners, larger than the rectangle itself when rotated: a square
// of 10 turned by 45 degrees gives about 14.1 each way.
Rect RectTransform::WorldRect() const {
    Vec2 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::CanvasToLocal(Vec2 p) const {
    return LocalToCanvas().Inverse().Apply(p);
}

bool RectTransform::ContainsCanvasPoint(Vec2 p) const {
    // Testing in local space keeps the answer exact for rotated and scaled rectangles.
    return rect().Contains(CanvasToLocal(p));
}

// Without a canvas it returns false and leaves `local` untouched.
bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    local = CanvasToLocal(canvas->ScreenToCanvas(screen));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

Vec2 RectTransform::position() const {
    return LocalToCanvas().Apply({0, 0});
}

void RectTransform::SetPosition(Vec2 canvasPoint) {
    Vec2 inParent = canvasPoint;
    if (RectTransform* p = ParentRect()) inParent = p->CanvasToLocal(canvasPoint);
    // Both points are in the parent's space, where anchoredPosition counts one to one: a pivot at
    // 30 wanted at 50 moves it by 20.
    anchoredPosition += inParent - LocalPivotPosition();
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // The inset comes off both sides, so 10 makes the rectangle 20 smaller each way; with a
    // centred pivot that leaves 10 on every side.
    sizeDelta = {-2 * inset, -2 * inset};
    anchoredPosition = {0, 0};
}

// Solves RectWithin for sizeDelta: a width of 150 in a parent 200 wide with anchors 0 to 1 needs
// -50. Axis 0 is the width, any other value the height.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect p = ParentRectLocal();
    if (axis == 0)
        sizeDelta.x = size - p.w * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - p.h * (anchorMax.y - anchorMin.y);
}

void RectTransform::Refresh() {
    // A world canvas's root is placed by its Transform, not the other way round.
    if (IsCanvasRoot() && ownCanvas_->IsWorldSpace()) return;
    Vec2 p = LocalPivotPosition();
    Transform& t = gameObject()->transform();
    t.localPosition.x = p.x;
    t.localPosition.y = p.y;
}

// The same as Refresh for a caller that already has the parent's rectangle. It does not check for
// a canvas root, so it must not be used on one.
void RectTransform::RefreshWithin(const Rect& parentRect) {
    Vec2 p = PivotWithin(parentRect);
    Transform& t = gameObject()->transform();
    t.localPosition.x = p.x;
    t.localPosition.y = p.y;
}

}  // namespace eng
