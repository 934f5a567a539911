/*
 * Answers what the enabled groups on an object and its ancestors add up to, by one shared walk
 * upwards that hands each group to a callback.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace eng {

namespace {
template <class F>
void Walk(const GameObject* obj, F&& f) {
    for (const GameObject* g = obj; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->components())
            if (auto* group = GameObject::As<CanvasGroup>(c.get()); group && group->enabled()) {
                // A callback returning false ends the walk at once, as one refusing group settles
                // a yes or no question.
                if (!f(*group)) return;
                // Stops after this object, so its other groups still count.
                if (group->ignoreParentGroups) stop = true;
            }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject* obj) {
    float a = 1;
    Walk(obj, [&](CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25.
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableFor(const GameObject* obj) {
    bool ok = true;
    Walk(obj, [&](CanvasGroup& g) {
        if (!g.interactable) ok = false;
        return ok;
    });
    return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* obj) {
    bool ok = true;
    Walk(obj, [&](CanvasGroup& g) {
        if (!g.blocksRaycasts) ok = false;
        return ok;
    });
    return ok;
}

}  // namespace eng
