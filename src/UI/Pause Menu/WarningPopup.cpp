/*
 * Guards an action behind a confirmation: Show keeps the callback and opens the panel, a completed
 * hold on proceed runs it and closes, and cancel drops it unrun. Awake binds both buttons and
 * hides the panel, so it must have run before the first Show.
 */
#include "UI/Pause Menu/WarningPopup.h"

#include "UI/ButtonProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void WarningPopup::Awake() {
    eng::Weak<WarningPopup> self(this);
    if (auto* proceed = proceedButton.Get())
        subscriptions += proceed->OnAction.Subscribe([self] {
            if (auto* me = self.Get()) me->OnProceed();
        });
    if (auto* cancel = cancelButton.Get())
        subscriptions += cancel->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->Hide();
        });
    if (auto* p = panel.Get()) p->SetActive(false);
}

void WarningPopup::Show(std::function<void()> proceedCallback) {
    currentProceedCallback = std::move(proceedCallback);
    if (auto* p = panel.Get()) p->SetActive(true);
}

void WarningPopup::Hide() {
    currentProceedCallback = nullptr;
    if (auto* p = panel.Get()) p->SetActive(false);
}

bool WarningPopup::IsShown() const {
    auto* p = panel.Get();
    return p && p->activeSelf();
}

void WarningPopup::OnProceed() {
    // Taken first: the action may reload the scene or show the popup again with a new one.
    auto action = std::move(currentProceedCallback);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    currentProceedCallback = nullptr;
    if (action) action();
    Hide();
}
