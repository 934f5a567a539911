/*
 * Reduces hover, press and interactability to one state and shows it on the target graphic, as a
 * fading tint or a swapped sprite. Pointer handlers update two flags and call ApplyTint, which
 * works the state out afresh and skips the work when it is already shown. LateUpdate makes the
 * same comparison each frame for changes that arrive by other ways.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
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

// The order is the priority: disabled beats pressed, pressed beats highlighted. A press dragged
// off the control shows Normal, and Pressed again on return, because pointerDown_ lasts until the
// release.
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

// Unlike the press, the release is taken even when not interactable; otherwise a control disabled
// mid-press would stay down.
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
    // shownOnce_ lets the first call through although shown_ already starts as Normal. An instant
    // call also passes, to cut short a fade towards the same state.
    if (shownOnce_ && s == shown_ && !instant) return;
    shown_ = s;
    shownOnce_ = true;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (transition == Transition::SpriteSwap) ApplySprite(s);
    if (transition != Transition::ColorTint) {
        Tweens::Kill(&g->tint);
        g->tint = Color::White();
        return;
    }
    Color to = s == State::Disabled      ? disabledColor
               : s == State::Pressed     ? pressedColor
               : s == State::Highlighted ? highlightedColor
                                         : normalColor;
    // A fade still running would write over the new colour. The address of the tint is the key it
    // was registered under below.
    Tweens::Kill(&g->tint);
    if (instant || fadeDuration <= 0) {
        g->tint = to;
        return;
    }
    // The fade holds the graphic weakly, so its callbacks can find it gone.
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

void Selectable::ApplySprite(State s) {
    auto* img = dynamic_cast<Image*>(targetGraphic.Get());
    if (!img) return;
    // Code may give the image a new face (a skin): that becomes the normal sprite.
    bool isStateSprite = img->sprite && (img->sprite == highlightedSprite || img->sprite == pressedSprite ||
                                         img->sprite == disabledSprite);
    // State sprites are excluded, or the pressed face would be learned as the normal one on the
    // next change.
    if (!normalSpriteKnown_ || (!isStateSprite && img->sprite != normalSprite_)) {
        normalSprite_ = img->sprite;
        normalSpriteKnown_ = true;
    }
    const std::shared_ptr<Sprite>& want = s == State::Disabled      ? disabledSprite
                                          : s == State::Pressed     ? pressedSprite
                                          : s == State::Highlighted ? highlightedSprite
                                                                    : normalSprite_;
    img->sprite = want ? want : normalSprite_;
}

}  // namespace eng
