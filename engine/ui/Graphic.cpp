/*
 * Answers what a graphic's rectangle, drawn colour and hit area are. Links caches the rectangle
 * and the canvas groups above, and looks them up again when the structure version moves; the other
 * methods read that cache.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Graphic::Links() const {
    if (linksVersion_ == GameObject::StructureVersion()) return;
    linksVersion_ = GameObject::StructureVersion();
    rect_ = RectTransform::Of(gameObject());
    groupsAbove_.clear();
    uint32_t level = 0;
    for (const GameObject* g = gameObject(); g; g = g->parent(), ++level)
        for (auto& c : g->components())
            if (auto* group = GameObject::As<CanvasGroup>(c.get())) groupsAbove_.emplace_back(group, level);
}

RectTransform* Graphic::rectTransform() const {
    if (!gameObject()) return nullptr;
    Links();
    return rect_;
}

void Graphic::Awake() {
    RectTransform::Ensure(gameObject());
}

Color Graphic::DrawColor() const {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    if (!gameObject()) return c;
    // CanvasGroup::AlphaFor from the kept list: the enabled groups' alphas, up to and including
    // the object whose enabled group ignores its parents' groups.
    Links();
    // Relies on groupsAbove_ running from this object upwards. ~0u lets each level through until
    // an enabled group ignores its parents: one at level 1 sets last to 1, so other groups on that
    // object still count and level 2 ends the loop.
    uint32_t last = ~0u;
    for (auto [group, level] : groupsAbove_) {
        if (level > last) break;
        if (!group->enabled()) continue;
        c.a *= std::clamp(group->alpha, 0.0f, 1.0f);
        if (group->ignoreParentGroups) last = level;
    }
    return c;
}

bool Graphic::HitTest(Vec2 localPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(localPoint);
}

}  // namespace eng
