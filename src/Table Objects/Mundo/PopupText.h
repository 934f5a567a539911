#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class WorldText;
}

// A short text that rises from where it was made and fades away (the cat's payouts). It rises only
// once Init has given it its text; the fade destroys it at the end.
class PopupText : public eng::Component {
public:
    eng::Weak<eng::WorldText> label;
    float speed = 0.5f;  // units per second
    float fadeStartDelay = 0.6f;
    float fadeDuration = 0.6f;
    float bounceScale = 0.2f;
    float bounceDuration = 0.4f;
    bool initialized = false;

    void Init(const std::string& text, eng::Color color, bool bounce);
    void Update() override;

    // The template: a bold centred world text on a new object under `parent`.
    static PopupText* Create(eng::GameObject* parent);
};
