#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Button;
class Toggle;
}  // namespace eng
class ButtonProgressBar;

// The settings: a full-screen panel that pauses the game while open and hosts the consent switch
// and the setting panels. Closed after being opened from the pause menu, it returns there.
class SettingsMenu : public eng::SceneSingleton<SettingsMenu> {
public:
    static constexpr const char* CONSENT_KEY = "AnalyticsConsent";

    eng::Weak<eng::GameObject> panel;
    // Public: the main menu's consent popup writes into it.
    eng::Weak<eng::Toggle> analyticsConsentToggle;
    eng::Weak<eng::Button> backButton;
    eng::Weak<ButtonProgressBar> reportBugButton;
    eng::Weak<eng::GameObject> gameplayPanel, graphicsPanel, audioPanel, savePanel;

    void Show();
    void Hide();
    bool IsActive() const;

    void Start() override;

private:
    static void OnConsentChanged(bool on);
};
