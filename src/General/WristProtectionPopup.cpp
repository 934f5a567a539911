/*
 * Builds and runs a panel with three mode buttons. Create makes the hierarchy and fills in the
 * button fields, Start binds the presses, and Choose hands the mode to WristProtectionManager,
 * closes the panel and lets the onboarding check its state. The component sits on the root and the
 * panel is a child, so closing the panel leaves the component's own object active.
 */
#include "General/WristProtectionPopup.h"

#include "General/WristProtectionManager.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

// Create fills the button fields after adding the component, so this binding depends on Start
// running later than that.
void WristProtectionPopup::Start() {
    if (eng::Button* b = classicButton.Get())
        subscriptions += b->onClick.Subscribe([this] { Choose(WristProtectionMode::Classic); });
    if (eng::Button* b = hoverButton.Get())
        subscriptions += b->onClick.Subscribe([this] { Choose(WristProtectionMode::Hover); });
    if (eng::Button* b = clickAndHoldButton.Get())
        subscriptions += b->onClick.Subscribe([this] { Choose(WristProtectionMode::ClickAndHold); });
}

void WristProtectionPopup::Show() {
    eng::GameObject* panel = popup ? popup.Get() : gameObject();
    if (panel) panel->SetActive(true);
    PopupActive = true;
}

void WristProtectionPopup::Hide() {
    eng::GameObject* panel = popup ? popup.Get() : gameObject();
    if (panel && panel != gameObject()) panel->SetActive(false);
    PopupActive = false;
}

void WristProtectionPopup::Choose(WristProtectionMode mode) {
    // The mode is stored and the panel closed before the onboarding looks, so its check sees the
    // choice as made.
    WristProtectionManager::SetMode(mode);
    Hide();
    // The tutorial's first hint waits for this choice.
    if (OnboardingManager* onboarding = OnboardingManager::Current()) {
        // UpdateState needs a variable to write to; the answer is not used here.
        bool allCompleted = false;
        onboarding->UpdateState(allCompleted);
    }
}

WristProtectionPopup* WristProtectionPopup::Create(eng::GameObject* parent) {
    eng::RectTransform* root = eng::UIFactory::CreateStretched(parent, "WristProtectionPopup");
    auto* self = root->gameObject()->AddComponent<WristProtectionPopup>();
    eng::RectTransform* panelRect = eng::UIFactory::CreateStretched(root->gameObject(), "Panel");
    eng::UIFactory::CreateBackdrop(panelRect->gameObject());
    eng::UIFactory::CreateImage(panelRect->gameObject(), "Frame", "PopupFrame", {0, 0}, {900, 520});
    eng::Label* title = eng::UIFactory::CreateLabel(panelRect->gameObject(), "Title",
                                                    LocalizationManager::GetString("WristProtection_Title"),
                                                    44, {0, 170}, {800, 80});
    // Dark ink on the light frame.
    title->color = eng::Palette::OUTLINE;
    title->bold = true;
    // Each entry serves as both object name and localization key. The order has to match the
    // assignments below, or a button would carry one mode's name and set another.
    const char* entries[] = {"WristProtection_Classic", "WristProtection_Hover",
                             "WristProtection_ClickAndHold"};
    eng::Button* buttons[3];
    // The centres lie at -280, 0 and 280. With a width of 250 that leaves gaps of 30, and the row
    // spans 810 of the frame's 900.
    for (int i = 0; i < 3; ++i)
        buttons[i] = eng::UIFactory::CreateButton(panelRect->gameObject(), entries[i],
                                                  LocalizationManager::GetString(entries[i]), "Button_Blue",
                                                  {-280.0f + 280.0f * i, -40}, {250, 100});
    self->popup = panelRect->gameObject();
    self->classicButton = buttons[0];
    self->hoverButton = buttons[1];
    self->clickAndHoldButton = buttons[2];
    // Hidden last, once everything is built. Show() turns this same object on again through the
    // popup field.
    panelRect->gameObject()->SetActive(false);
    return self;
}
