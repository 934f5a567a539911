#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

// A dialog that scales in with a title, a description and one button, and calls back when the
// button is pressed (then scales out). The callback of a Show runs at most once.
class Popup : public eng::Component {
public:
    eng::Weak<eng::GameObject> panel;
    eng::Weak<eng::Label> titleLabel, descriptionLabel, buttonLabel;
    eng::Weak<eng::Button> button;
    float scaleInDuration = 0.4f;
    eng::Ease scaleInEase = eng::Ease::OutBack;
    float scaleOutDuration = 0.4f;
    eng::Ease scaleOutEase = eng::Ease::InSine;
    std::function<void()> callback;
    eng::Vec2 startingScale{1, 1};

    void Show(std::function<void()> onButton);
    void Show(const std::string& title, const std::string& description, const std::string& buttonText,
              std::function<void()> onButton);
    void Hide();
    void OnButtonPress();

    void Start() override;

    // The standard dialog: a backdrop, the popup frame with its ribbon title, a description and a
    // green button. The panel starts hidden.
    static Popup* Create(eng::GameObject* parent, const std::string& name);

    // How every dialog comes and goes: it is switched on and grows from nothing to `scale`, or
    // shrinks to nothing and is switched off.
    static void ScaleIn(eng::GameObject* panel, eng::Vec2 scale, float duration, eng::Ease ease,
                        eng::TimeBase timeBase = eng::TimeBase::Scaled);
    static void ScaleOut(eng::GameObject* panel, float duration, eng::Ease ease);

private:
    // Binds the button, switches the panel off and reads its scale, once, before the first frame or
    // the first Show, whichever comes first.
    void EnsureInitialised();
    bool initialised_ = false;
};
