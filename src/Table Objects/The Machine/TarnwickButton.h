#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {
class Button;
class Image;
class Label;
class RectTransform;
class Sprite;
}  // namespace eng

// The game's push button look: the face swaps to its pressed sprite and the content (label, icons)
// sinks while held, a highlight shows on hover with a little bounce, and the three pointer sounds
// play. The toolkit button beside it decides: while it is not interactable nothing reacts, except
// that the highlight still goes away when the pointer leaves.
class TarnwickButton : public eng::Component,
                       public eng::IPointerEnterHandler,
                       public eng::IPointerExitHandler,
                       public eng::IPointerDownHandler,
                       public eng::IPointerUpHandler {
public:
    int pixelMoveAmountOnPressed = 12;
    float bounceScale = 0.1f;
    float bounceDuration = 0.4f;

    // Sounds
    eng::ClipPtr hoverSound, pressSound, releaseSound;
    float buttonSoundVolume = 0.6f;

    // References
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Image> image;
    eng::Weak<eng::Image> highlightImage;
    eng::Weak<eng::RectTransform> content;
    std::shared_ptr<eng::Sprite> defaultSprite, pressedSprite;
    eng::Weak<eng::Label> label, labelUnderlay;
    eng::Color buttonDefaultColor = eng::Color::White();

    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerExit(eng::PointerEventData& e) override;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;

    void SetPressedVisuals(bool pressed);
    void SetText(const std::string& text);
    void SetTextColor(eng::Color color);
    void SetButtonDisabled(bool disabled, eng::Color color);
    bool IsInteractable() const;

    void Start() override;
    // A button hidden while hovered or held comes back up and unlit (the toolkit forgets the pointer).
    void OnDisable() override;

    // The standard button: a sliced face from the UI kit ("Button_Green", with its "_Pressed"
    // variant), the "ButtonHighlight" glow, a content rectangle with the label and its shadow copy, and
    // the kit's "buttonHover", "buttonPress" and "buttonRelease" sounds.
    static TarnwickButton* Create(eng::GameObject* parent, const std::string& name, const std::string& text,
                                  const std::string& style = "Button_Green", eng::Vec2 anchoredPosition = {},
                                  eng::Vec2 size = {320, 110});

private:
    // Reads the face's colour and hides the highlight once, before whatever comes first: the first
    // frame or the first call from outside.
    void EnsureInitialised();
    void PlayButtonSound(const eng::ClipPtr& clip, const char* defaultId);
    bool initialised_ = false;
    bool defaultSounds_ = false;  // made by Create: unset clips fall back to the kit's sounds
};
