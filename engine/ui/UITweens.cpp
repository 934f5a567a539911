/*
 * Builds the tweens that move, size, fade, colour and fill UI objects. Each function pairs a
 * getter with a setter around a bare pointer to its target, lets Tweens::To drive them to the end
 * value, and names the target that Tweens::Kill later goes by. A null target is caught before the
 * lambdas are made, so they never check it themselves.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
// A tween that does nothing, for a null target (the handle still works).
Tween Nothing(float duration) {
    // Keeps the requested duration but has no setter to call, so nothing is written while it runs.
    return Tweens::FromTo(0, 0, duration, nullptr);
}
}  // namespace

// Placement tweens of a UI object are tweens of its Transform: one Kill stops them together with
// its scale and rotation tweens.
Tween UITweens::AnchorPos(RectTransform* rt, Vec2 to, float duration) {
    if (!rt) return Nothing(duration);
    // The lambdas hold rt itself, so this tween must not outlive it. SetTarget gets rt beside the
    // Transform for that reason; the Transform is the key for Kill.
    return Tweens::To([rt] { return rt->anchoredPosition; }, [rt](Vec2 v) { rt->anchoredPosition = v; }, to,
                      duration)
        .SetTarget(&rt->transform(), rt);
}

Tween UITweens::AnchorPosX(RectTransform* rt, float x, float duration) {
    if (!rt) return Nothing(duration);
    // Writes x alone, so it can run beside AnchorPosY; an AnchorPos tween at the same time would
    // overwrite both axes.
    return Tweens::To([rt] { return rt->anchoredPosition.x; }, [rt](float v) { rt->anchoredPosition.x = v; },
                      x, duration)
        .SetTarget(&rt->transform(), rt);
}

Tween UITweens::AnchorPosY(RectTransform* rt, float y, float duration) {
    if (!rt) return Nothing(duration);
    return Tweens::To([rt] { return rt->anchoredPosition.y; }, [rt](float v) { rt->anchoredPosition.y = v; },
                      y, duration)
        .SetTarget(&rt->transform(), rt);
}

Tween UITweens::SizeDelta(RectTransform* rt, Vec2 to, float duration) {
    if (!rt) return Nothing(duration);
    return Tweens::To([rt] { return rt->sizeDelta; }, [rt](Vec2 v) { rt->sizeDelta = v; }, to, duration)
        .SetTarget(&rt->transform(), rt);
}

Tween UITweens::Move(RectTransform* rt, Vec2 canvasPoint, float duration) {
    if (!rt) return Nothing(duration);
    // Goes through position() and SetPosition because the goal is in canvas space, not relative to
    // the anchors.
    return Tweens::To([rt] { return rt->position(); }, [rt](Vec2 v) { rt->SetPosition(v); }, canvasPoint,
                      duration)
        .SetTarget(&rt->transform(), rt);
}

Tween UITweens::Fade(Graphic* g, float alpha, float duration) {
    if (!g) return Nothing(duration);
    // Touches alpha only and leaves the tint to others.
    return Tweens::To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration)
        .SetTarget(g);
}

Tween UITweens::Color(Graphic* g, eng::Color to, float duration) {
    if (!g) return Nothing(duration);
    // Includes alpha, so it competes with a Fade running on the same graphic.
    return Tweens::To([g] { return g->color; }, [g](eng::Color c) { g->color = c; }, to, duration)
        .SetTarget(g);
}

Tween UITweens::Fade(CanvasGroup* group, float alpha, float duration) {
    if (!group) return Nothing(duration);
    return Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha,
                      duration)
        .SetTarget(group);
}

Tween UITweens::FillAmount(Image* image, float to, float duration) {
    if (!image) return Nothing(duration);
    return Tweens::To([image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; }, to,
                      duration)
        .SetTarget(image);
}

}  // namespace eng
