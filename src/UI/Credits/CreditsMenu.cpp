#include "UI/Credits/CreditsMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

void CreditsMenu::Awake() { EnsureInitialised(); }
void CreditsMenu::Start() { EnsureInitialised(); }

// Once, at whichever comes first: creation, the first frame or a first call from outside. The
// ending shows its final credits in the frame it first enables them, and a first frame coming after
// that must not hide them again.
void CreditsMenu::EnsureInitialised() {
    if (initialised_ || !creditsPanel) return;
    initialised_ = true;
    creditsPanel.Get()->SetActive(false);
    if (eng::Button* back = backButton.Get())
        subscriptions += back->onClick.Subscribe([this] { CloseCreditsPanel(); });
}

void CreditsMenu::ShowCreditsPanel() {
    EnsureInitialised();
    for (auto& weak : objectsToDisable)
        if (eng::GameObject* obj = weak.Get()) obj->SetActive(false);
    if (eng::GameObject* panel = creditsPanel.Get())
        panel->SetActive(true);
    else
        eng::Log::Error("Credits: no credits panel to show");
}

void CreditsMenu::CloseCreditsPanel() {
    // The final credits lead on to the final screen; nothing closes them half way.
    if (finalCredits) return;
    EnsureInitialised();
    for (auto& weak : objectsToDisable)
        if (eng::GameObject* obj = weak.Get()) obj->SetActive(true);
    if (eng::GameObject* panel = creditsPanel.Get()) panel->SetActive(false);
}

bool CreditsMenu::IsShowing() const {
    const eng::GameObject* panel = creditsPanel.Get();
    return panel && panel->activeInHierarchy();
}

void CreditsMenu::Update() {
    if (finalCredits || !IsShowing()) return;
    if (eng::Input::GetKeyDown(eng::Key::Escape)) CloseCreditsPanel();
}
