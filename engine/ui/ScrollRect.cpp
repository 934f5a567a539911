/*
 * Moves a content rectangle behind a view by changing its anchoredPosition, in answer to drags,
 * wheel steps, normalized positions and a per-frame glide or spring. Edges are compared as
 * canvas-space rectangles, and the resulting correction is turned back into the space of the
 * content's parent before it is added. Lasting moves end in MoveContent, which holds a
 * switched-off axis still and raises onValueChanged only for a real change. OnBeginDrag records
 * the start that OnDrag measures from; LateUpdate samples the speed during the drag and spends it
 * after release.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace eng {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(gameObject());
}

float ScrollRect::ContentHeight() const {
    RectTransform* c = content.Get();
    return c ? c->rect().h : 0;
}

float ScrollRect::ViewportHeight() const {
    RectTransform* v = View();
    return v ? v->rect().h : 0;
}

// Tries the position on the real rectangle, so its anchors, size and scale all count, then puts
// the old one back. A return between the two writes would leave the content displaced.
Rect ScrollRect::ContentInView(Vec2 contentPos) const {
    RectTransform* c = content.Get();
    if (!c) return {};
    Vec2 saved = c->anchoredPosition;
    c->anchoredPosition = contentPos;
    Rect r = c->WorldRect();
    c->anchoredPosition = saved;
    return r;
}

Vec2 ScrollRect::ToContentSpace(Vec2 canvasVector) const {
    RectTransform* c = content.Get();
    RectTransform* parent = c ? c->ParentRect() : nullptr;
    if (!parent) return canvasVector;
    UIMatrix inv = parent->LocalToCanvas().Inverse();
    // Subtracting the mapped origin cancels the translation, as this is a direction and not a
    // point. Under a parent scaled by 2, (0, 10) becomes (0, 5).
    return inv.Apply(canvasVector) - inv.Apply({0, 0});
}

// The result is a correction to add to contentPos. With the view at y 0..100 and content 300 high
// whose bottom is at 20, the top (320) is fine but the bottom shows a gap, so o.y is -20. Content
// that fits reports a correction whenever it is off the top or left, even if wholly visible.
Vec2 ScrollRect::Overshoot(Vec2 contentPos) const {
    RectTransform* view = View();
    if (!view || !content) return {};
    Rect v = view->WorldRect();
    Rect c = ContentInView(contentPos);
    Vec2 o{};
    if (horizontal) {
        if (c.w <= v.w)
            o.x = v.x - c.x;  // short content sits at the left
        else if (c.x > v.x)
            o.x = v.x - c.x;
        else if (c.x + c.w < v.x + v.w)
            o.x = (v.x + v.w) - (c.x + c.w);
    }
    if (vertical) {
        float vTop = v.y + v.h, cTop = c.y + c.h;
        if (c.h <= v.h)
            o.y = vTop - cTop;  // short content sits at the top
        else if (cTop < vTop)
            o.y = vTop - cTop;
        else if (c.y > v.y)
            o.y = v.y - c.y;
    }
    return ToContentSpace(o);
}

void ScrollRect::MoveContent(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    // Compared after the locked axes are restored, so a sideways drag on a vertical list raises no
    // event, nor does a resting frame of LateUpdate.
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    c->Refresh();
    onValueChanged.Invoke(normalizedPosition());
}

// An axis on which the content fits keeps its default, 0 for x and 1 for y, which also avoids
// dividing by zero. View 100 high at y 0, content 300 high at y -200: 200 / 200 = 1, the top.
Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* view = View();
    if (!view || !content) return {0, 1};
    Rect v = view->WorldRect();
    Rect c = content->WorldRect();
    Vec2 n{0, 1};
    if (c.w > v.w) n.x = std::clamp((v.x - c.x) / (c.w - v.w), 0.0f, 1.0f);
    if (c.h > v.h) n.y = std::clamp((v.y - c.y) / (c.h - v.h), 0.0f, 1.0f);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view || !c) return;
    // The sizes below must be current, or content filled this frame would be placed by its old
    // height.
    Canvas::UpdateAllLayouts();
    Rect v = view->WorldRect();
    Rect r = c->WorldRect();
    Vec2 p = c->anchoredPosition;
    Vec2 d{};
    if (r.w > v.w) d.x = (v.x - std::clamp(n.x, 0.0f, 1.0f) * (r.w - v.w)) - r.x;
    if (r.h > v.h) d.y = (v.y - std::clamp(n.y, 0.0f, 1.0f) * (r.h - v.h)) - r.y;
    p += ToContentSpace(d);
    // Otherwise a glide still running would carry the content away from the position just set.
    velocity_ = {};
    MoveContent(p);
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

namespace {
Vec2 PointerCanvas(const GameObject* g, Vec2 screen) {
    Canvas* c = g->GetComponentInParent<Canvas>();
    return c ? c->ScreenToCanvas(screen) : screen;
}
// Resistance that grows with the pull: the result keeps the sign of overStretch and stays below
// viewSize. A pull of 100 in a view of 100 shows as (1 - 1 / 1.55) * 100, about 35.
float Rubber(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    velocity_ = {};
    // From the press, so the content stays under the finger through the drag threshold.
    pointerStart_ = PointerCanvas(gameObject(), e.pressPosition);
    contentStart_ = content->anchoredPosition;
    lastPos_ = contentStart_;
    onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vec2 delta = ToContentSpace(PointerCanvas(gameObject(), e.position) - pointerStart_);
    // Worked out from the start of the drag, not the last event, so clamping loses nothing when
    // the pointer comes back.
    Vec2 p = contentStart_ + delta;
    Vec2 o = Overshoot(p);
    if (movementType == MovementType::Clamped) {
        p += o;
    } else if (movementType == MovementType::Elastic) {
        Rect v = View() ? View()->WorldRect() : Rect{};
        // p + o is the edge itself; o points back into the view, so subtracting the damped o
        // leaves the content hanging past that edge by the damped amount.
        if (o.x != 0) p.x = p.x + o.x - Rubber(o.x, v.w);
        if (o.y != 0) p.y = p.y + o.y - Rubber(o.y, v.h);
    }
    MoveContent(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    onEndDrag.Invoke();
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    // Wheel up (positive) shows what is above: the content moves down.
    Vec2 p = content->anchoredPosition;
    if (vertical)
        p.y -= e.scrollDelta * scrollSensitivity;
    else if (horizontal)
        p.x += e.scrollDelta * scrollSensitivity;
    // Elastic is held at the edge here too, so the wheel never stretches the content.
    if (movementType != MovementType::Unrestricted) p += Overshoot(p);
    velocity_ = {};
    MoveContent(p);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    if (dragging_) {
        Vec2 moved = (c->anchoredPosition - lastPos_) / dt;
        // Smoothing evens out jerky events: at 60 frames a second the speed moves a sixth of the
        // way to the latest sample. Holding still before release lets it die down.
        velocity_ = Vec2::Lerp(velocity_, moved, std::min(1.0f, dt * 10));
        lastPos_ = c->anchoredPosition;
        return;
    }
    Vec2 p = c->anchoredPosition;
    Vec2 o = Overshoot(p);
    // Tested before inertia, so an elastic glide that passes the edge loses its speed and springs
    // back.
    if (movementType == MovementType::Elastic && (o.x != 0 || o.y != 0)) {
        // Spring back over about `elasticity` seconds.
        float k = std::min(1.0f, dt / std::max(elasticity, 1e-3f));
        p += o * k;
        velocity_ = {};
        // Each step covers only a share of the distance, so the last half unit is closed at once.
        if (std::fabs(o.x) < 0.5f && std::fabs(o.y) < 0.5f) p += Overshoot(p);
    } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
        // Raising the per-second share to dt makes the slowdown the same at any frame rate.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        if (velocity_.Length() < 1) velocity_ = {};
        p += velocity_ * dt;
        if (movementType == MovementType::Clamped) {
            Vec2 o2 = Overshoot(p);
            // Only the axis that hit an edge stops; the other glides on.
            if (o2.x != 0) velocity_.x = 0;
            if (o2.y != 0) velocity_.y = 0;
            p += o2;
        }
    } else if (movementType == MovementType::Clamped && (o.x != 0 || o.y != 0)) {
        p += o;  // the content shrank or the view grew
    }
    MoveContent(p);
}

}  // namespace eng
