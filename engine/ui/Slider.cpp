/*
 * Keeps a number within a range and draws it by moving the anchors of a fill and a handle. Pointer
 * input is turned into a 0..1 share along the slider and passes through SetNormalizedValue to Set,
 * where values are limited, stored, drawn and announced in that order.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;  // a degenerate range reads as empty
    // Also holds for a reversed range: min 10, max 0 and value 4 give -6 / -10 = 0.6.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}
void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // NaN would slip through the clamp, since its comparisons are all false.
    if (!std::isfinite(v)) v = minValue;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // Redrawn even when unchanged, as the range, the direction or the rectangles may be new.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        // The fill spans the anchors: at n = 0.25 they run 0..0.25, or 0.75..1 when reversed.
        Vec2 mn{0, 0}, mx{1, 1};
        if (reversed)
            (axis ? mn.y : mn.x) = 1 - n;
        else
            (axis ? mx.y : mx.x) = n;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.Get()) {
        float at = reversed ? 1 - n : n;
        // Starts from the handle's own anchors so that those across the slider are kept.
        Vec2 mn = handle->anchorMin, mx = handle->anchorMax;
        (axis ? mn.y : mn.x) = at;
        (axis ? mx.y : mx.x) = at;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::FollowPointer(const PointerEventData& e) {
    auto* rt = RectTransform::Of(gameObject());
    Vec2 local;
    if (!rt || !rt->ScreenToLocal(e.position, local)) return;
    Rect r = rt->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float len = vertical ? r.h : r.w;
    if (len <= 0) return;
    // r.x and r.y are relative to the pivot. With width 200 and a centred pivot, r.x is -100, so
    // local.x = 50 gives 150 / 200 = 0.75.
    float n = vertical ? (local.y - r.y) / len : (local.x - r.x) / len;
    n = std::clamp(n, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FollowPointer(e);
}

void Slider::OnBeginDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e);
}

}  // namespace eng
