#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

class Graphic;
class RectTransform;
class Sprite;

// Base of the controls (buttons, toggles, sliders, input fields): tracks hover and press, and tints
// its target graphic by state. Not interactable when `interactable` is off or a canvas group above
// says so; then it shows the disabled tint and ignores the pointer. Tint changes fade over
// `fadeDuration` seconds of real time (menus work while the game is paused).
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Weak<Graphic> targetGraphic;  // defaults to the graphic on this object
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;
    // SpriteSwap shows these sprites on the target image by state instead of tinting (a missing
    // one shows the normal sprite, which is whatever the image had when it was last normal).
    enum class Transition { ColorTint, SpriteSwap, None };
    Transition transition = Transition::ColorTint;
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, disabledSprite;

    RectTransform* rectTransform() const;
    bool IsInteractable() const;
    void SetInteractable(bool value);
    State CurrentState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void ApplyTint(bool instant);
    void ApplySprite(State s);
    std::shared_ptr<Sprite> normalSprite_;
    bool normalSpriteKnown_ = false;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    State shown_ = State::Normal;
    bool shownOnce_ = false;
};

}  // namespace eng
