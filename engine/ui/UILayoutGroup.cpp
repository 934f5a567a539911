/*
 * Shared helpers for layout groups: picking the children that take part, pinning one to a
 * position, and turning an alignment into fractions.
 */
#include "engine/ui/UILayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// The returned reference is to this group's one buffer, so the next call overwrites it.
const std::vector<RectTransform*>& UILayoutGroup::Children() const {
    children_.clear();
    if (!gameObject()) return children_;
    for (auto& ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->IsMarkedForDestroy()) continue;
        auto* rt = ch->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = ch->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        children_.push_back(rt);
    }
    return children_;
}

void UILayoutGroup::Place(RectTransform& child, float x, float y, float w, float h) {
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    child.sizeDelta = {w, h};
    // Measures to the pivot and flips y: x 10, y 20, size 100 by 40 and a centred pivot give {60,
    // -40}.
    child.anchoredPosition = {x + child.pivot.x * w, -(y + (1 - child.pivot.y) * h)};
}

Vec2 UILayoutGroup::AlignmentFactors() const {
    // Relies on the enum's row order: MiddleRight is 5, giving {1, 0.5}.
    int i = static_cast<int>(childAlignment);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace eng
