#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
}
class ButtonProgressBar;

// "Are you sure?" over the pause menu: holding proceed runs the kept action, cancel just closes.
class WarningPopup : public eng::Component {
public:
    eng::Weak<eng::GameObject> panel;
    eng::Weak<ButtonProgressBar> proceedButton;
    eng::Weak<eng::Button> cancelButton;
    std::function<void()> currentProceedCallback;

    // Shows the popup; the callback replaces any earlier one.
    void Show(std::function<void()> proceedCallback);
    // Hides it and forgets the callback.
    void Hide();
    bool IsShown() const;

    void Awake() override;

private:
    void OnProceed();
};
