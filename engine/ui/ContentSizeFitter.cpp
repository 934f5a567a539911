/*
 * Measures the preferred size once, then writes it to the axes set to PreferredSize; without a
 * RectTransform it does nothing.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace eng {

void ContentSizeFitter::Fit() {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    Vec2 p = UILayout::PreferredSize(*rt);
    if (horizontalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(0, p.x);
    if (verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(1, p.y);
}

}  // namespace eng
