/*
 * Arranges children one after another along a main axis, vertical or horizontal as vertical_ says,
 * and aligns or stretches them across it. PreferredSize reports the room the children want, with
 * spacing and padding. SetLayout first totals the sizes and flexible weights, then walks the
 * children again to place them. Both passes must work out sizes and weights in the same way, or
 * the shares would not add up to the free space.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace eng {

namespace {
float Axis(Vec2 v, bool y) {
    return y ? v.y : v.x;
}
}  // namespace

Vec2 LinearLayoutGroup::PreferredSize() const {
    const auto& kids = Children();
    float along = 0, across = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 p = UILayout::PreferredSize(*kids[i]);
        // Spacing goes only between children: three of 10 with spacing 5 need 40. Without children
        // only the padding remains.
        along += Axis(p, vertical_) + (i > 0 ? spacing : 0);
        across = std::max(across, Axis(p, !vertical_));
    }
    float padAlong = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    float padAcross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;
    return vertical_ ? Vec2{across + padAcross, along + padAlong}
                     : Vec2{along + padAlong, across + padAcross};
}

void LinearLayoutGroup::SetLayout() {
    auto* self = RectTransform::Of(gameObject());
    if (!self) return;
    const auto& kids = Children();
    if (kids.empty()) return;
    Vec2 box = self->size();
    bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
    bool controlAcross = vertical_ ? childControlWidth : childControlHeight;
    bool expandAlong = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool expandAcross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
    float padStart = vertical_ ? padding.top : padding.left;
    float padAlong = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    float crossStart = vertical_ ? padding.left : padding.top;
    float padAcross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;
    float innerAlong = Axis(box, vertical_) - padAlong;
    float innerAcross = Axis(box, !vertical_) - padAcross;

    // Sizes along the axis.
    float total = 0, flexTotal = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 p = controlAlong ? UILayout::PreferredSize(*kids[i]) : kids[i]->size();
        total += Axis(p, vertical_);
        float flex = Axis(UILayout::FlexibleSize(*kids[i]), vertical_);
        // Forced expansion gives every child a weight of at least 1, so children with no flexible
        // size share too.
        flexTotal += expandAlong ? std::max(flex, 1.0f) : flex;
    }
    // The early return for no children keeps this unsigned subtraction from wrapping.
    total += spacing * static_cast<float>(kids.size() - 1);
    float free = innerAlong - total;
    // Free space either goes to the children or, below, shifts the whole run by the alignment.
    // When free is negative neither happens: the children keep their sizes and run past the end.
    bool distributes = controlAlong && free > 0 && flexTotal > 0;
    float offset = 0;
    Vec2 align = AlignmentFactors();
    if (!distributes && free > 0) offset = free * (vertical_ ? align.y : align.x);

    float cursor = padStart + offset;
    for (size_t n = 0; n < kids.size(); ++n) {
        // Reversal changes which child comes next, while the cursor still runs from the start.
        RectTransform& c = *kids[reverseArrangement ? kids.size() - 1 - n : n];
        Vec2 own = c.size();
        Vec2 pref = UILayout::PreferredSize(c);
        float a = controlAlong ? Axis(pref, vertical_) : Axis(own, vertical_);
        if (distributes) {
            float flex = Axis(UILayout::FlexibleSize(c), vertical_);
            if (expandAlong) flex = std::max(flex, 1.0f);
            // With 100 free and weights 1 and 3, the children gain 25 and 75.
            a += free * flex / flexTotal;
        }
        // An expanded child fills the inner width or height whatever it prefers; otherwise its
        // preferred size is capped there.
        float b = controlAcross ? (expandAcross ? innerAcross : std::min(Axis(pref, !vertical_), innerAcross))
                                : Axis(own, !vertical_);
        float crossFree = innerAcross - b;
        float crossPos = crossStart + (crossFree > 0 ? crossFree * (vertical_ ? align.x : align.y) : 0);
        // Place takes horizontal values before vertical ones, so the main and cross values swap
        // with the direction.
        if (vertical_)
            Place(c, crossPos, cursor, b, a);
        else
            Place(c, cursor, crossPos, a, b);
        cursor += a + spacing;
    }
}

}  // namespace eng
