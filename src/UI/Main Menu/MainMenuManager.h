#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/Ease.h"

namespace eng {
class Button;
class RectTransform;
class Toggle;
}  // namespace eng
class CreditsMenu;
class Popup;

// The main menu: play, settings, credits, quit and the players' chat group. On the very first launch
// it asks for consent to data collection before its buttons slide in. It starts the main-menu music
// and marks the application as being in the main menu.
class MainMenuManager : public eng::SceneSingleton<MainMenuManager> {
public:
    static constexpr const char* CONSENT_POPUP_SHOWN_KEY = "dataCollectionConsentPopupShown";
    static constexpr const char* CONSENT_KEY = "AnalyticsConsent";
    // Where a build (or a tester) sets the link addresses when the fields are left empty.
    static constexpr const char* COMMUNITY_URL_VARIABLE = "ST_COMMUNITY_INVITE_URL";
    static constexpr const char* COBBLETON_URL_VARIABLE = "ST_COBBLETON_STORE_URL";
    static constexpr const char* HALVENOR_URL_VARIABLE = "ST_HALVENOR_STORE_URL";
    static constexpr float POPUP_DELAY = 0.5f;
    static constexpr float SLIDE_IN_DELAY = 0.3f;

    eng::Weak<Popup> dataConsentPopup;
    eng::Weak<eng::Button> playButton, settingsButton, quitButton, creditsButton;
    eng::Weak<eng::Button> discordButton;
    eng::Weak<eng::RectTransform> buttonsPanel;
    eng::Weak<eng::RectTransform> buttonsOutsideScreen;
    float flyInDuration = 0.7f;
    eng::Ease flyInEase = eng::Ease::OutBack;
    eng::Weak<CreditsMenu> credits;
    eng::Weak<eng::Toggle> dataCollectionConsentToggle;
    eng::Weak<eng::Button> cobbletonButton, halvenorButton;
    eng::Vec3 buttonsStartPos{};
    bool isLoadingNextScene = false;

    // The link addresses (configuration). An empty address hides its button.
    std::string discordInviteUrl;
    std::string cobbletonStoreUrl;
    std::string halvenorStoreUrl;

    // Ignored once a scene load has begun.
    void Play();
    void ShowSettings();
    void QuitGame();

    void Start() override;
    void Update() override;

private:
    void ShowConsentPopup();
    static eng::Routine ShowConsentPopupLater(eng::Weak<MainMenuManager> self, float seconds);
    static eng::Routine SlideButtonsIn(eng::Weak<MainMenuManager> self);
    static void OpenLink(const std::string& url, const char* what);
};
