#pragma once
#include "General/WristProtectionMode.h"
#include "engine/core/Component.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

// Offers the three scratch input modes, one button each. A press sets and stores the mode and closes
// the popup. Nothing opens it by itself; whoever wants to offer the choice calls Show().
class WristProtectionPopup : public eng::Component {
public:
    // The panel shown and hidden (this object when not set).
    eng::Weak<eng::GameObject> popup;
    eng::Weak<eng::Button> classicButton;
    eng::Weak<eng::Button> hoverButton;
    eng::Weak<eng::Button> clickAndHoldButton;
    bool PopupActive = false;

    void Start() override;
    void Show();
    void Hide();
    // A button's press.
    void Choose(WristProtectionMode mode);

    // A popup with its panel and three buttons under `parent` (a canvas), hidden.
    static WristProtectionPopup* Create(eng::GameObject* parent);
};
