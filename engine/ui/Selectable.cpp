#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Selectable::Awake() {
    if (!targetGraphic && gameObject()) targetGraphic = Weak<Graphic>(gameObject()->GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    ApplyTint(true);
}

void Selectable::OnDisable() {
    // A hidden control forgets the pointer: it comes back in its normal state.
    pointerInside_ = false;
    pointerDown_ = false;
    ApplyTint(true);
}

RectTransform* Selectable::rectTransform() const {
    return RectTransform::Of(gameObject());
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableFor(gameObject());
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    ApplyTint(false);
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTint(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTint(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    ApplyTint(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyTint(false);
}

void Selectable::LateUpdate() {
    // Canvas groups and `interactable` can change without telling us.
    if (CurrentState() != shown_) ApplyTint(false);
}

void Selectable::ApplyTint(bool instant) {
    State s = CurrentState();
    if (shownOnce_ && s == shown_ && !instant) return;
    shown_ = s;
    shownOnce_ = true;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color to = s == State::Disabled      ? disabledColor
               : s == State::Pressed     ? pressedColor
               : s == State::Highlighted ? highlightedColor
                                         : normalColor;
    Tweens::Kill(&g->tint);
    if (instant || fadeDuration <= 0) {
        g->tint = to;
        return;
    }
    Weak<Graphic> wg(g);
    Tweens::To([wg] { return wg ? wg->tint : Color::White(); },
               [wg](Color c) {
                   if (wg) wg->tint = c;
               },
               to, fadeDuration)
        .SetTarget(&g->tint, g)
        .SetEase(Ease::Linear)
        .SetUpdate(TimeBase::Unscaled);
}

}  // namespace eng
