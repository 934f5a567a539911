/*
 * Runs the main menu: Start connects the buttons and the consent switch, and on the first launch
 * hides the button column and schedules the consent popup. That path goes from
 * ShowConsentPopupLater to ShowConsentPopup and, through the popup's callback, to SlideButtonsIn,
 * which brings the column back. On later launches the column simply stays where it was built. Once
 * Play has been pressed, `isLoadingNextScene` makes further presses of Play, settings and quit do
 * nothing.
 */
#include "UI/Main Menu/MainMenuManager.h"

#include <cstdlib>

#include "General/GameManager.h"
#include "Music/MusicManager.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/Popup.h"
#include "UI/Settings/SettingsMenu.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITweens.h"

namespace {
// Subscribes `action` to the button's click and keeps the subscription with the owner. The handler
// holds a weak reference, so a click after the menu is gone does nothing; a missing button is
// skipped.
template <class F>
void Bind(MainMenuManager* owner, eng::Button* button, F action) {
    if (!button) return;
    eng::Weak<MainMenuManager> self(owner);
    owner->subscriptions += button->onClick.Subscribe([self, action] {
        if (auto* me = self.Get()) action(*me);
    });
}

// An address that is already set wins over the environment, and a variable that is set but empty
// counts as absent.
void FillFromEnvironment(std::string& url, const char* variable) {
    if (!url.empty()) return;
    if (const char* v = std::getenv(variable); v && *v) url = v;
}

void ShowButton(const eng::Weak<eng::Button>& button, bool shown) {
    if (eng::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}
}  // namespace

void MainMenuManager::Start() {
    // The pause menu's main-menu button leaves the game paused while the scene changes.
    if (GameManager* game = GameManager::Current()) game->IsInMainMenu = true;
    eng::Time::SetTimeScale(1);

    Bind(this, playButton.Get(), [](MainMenuManager& m) { m.Play(); });
    Bind(this, settingsButton.Get(), [](MainMenuManager& m) { m.ShowSettings(); });
    Bind(this, quitButton.Get(), [](MainMenuManager& m) { m.QuitGame(); });
    Bind(this, creditsButton.Get(), [](MainMenuManager& m) {
        if (CreditsMenu* c = m.credits.Get())
            c->ShowCreditsPanel();
        else
            eng::Log::Error("Main menu: no credits panel to show");
    });
    // The addresses are completed before the chat button's visibility is decided further down,
    // since that depends on whether one was found. The handlers read the fields at the moment of
    // the click.
    FillFromEnvironment(discordInviteUrl, COMMUNITY_URL_VARIABLE);
    FillFromEnvironment(cobbletonStoreUrl, COBBLETON_URL_VARIABLE);
    FillFromEnvironment(halvenorStoreUrl, HALVENOR_URL_VARIABLE);
    Bind(this, discordButton.Get(), [](MainMenuManager& m) { OpenLink(m.discordInviteUrl, "chat group"); });
    Bind(this, cobbletonButton.Get(), [](MainMenuManager& m) { OpenLink(m.cobbletonStoreUrl, "Cobbleton"); });
    Bind(this, halvenorButton.Get(), [](MainMenuManager& m) { OpenLink(m.halvenorStoreUrl, "Halvenor"); });
    // A link that goes nowhere is not offered.
    ShowButton(discordButton, !discordInviteUrl.empty());

    // The stored value is put in without notifying, and before the subscription, so opening the
    // menu does not count as a change by the player. With nothing stored the switch starts on.
    if (eng::Toggle* toggle = dataCollectionConsentToggle.Get()) {
        // The popup shows what is stored; a change goes through the settings' own switch, which
        // stores the consent and applies it.
        toggle->SetIsOnWithoutNotify(eng::Prefs::GetInt(CONSENT_KEY, 1) == 1);
        subscriptions += toggle->onValueChanged.Subscribe([](bool on) {
            SettingsMenu* settings = SettingsMenu::Current();
            eng::Toggle* target = settings ? settings->analyticsConsentToggle.Get() : nullptr;
            if (target)
                target->SetIsOn(on);
            else
                eng::Log::Error("Main menu: no settings consent switch to pass the consent to");
        });
    }

    if (eng::Prefs::GetInt(CONSENT_POPUP_SHOWN_KEY, 0) != 1) {
        // Stored before the popup shows: closing the game while it is up does not bring it back.
        eng::Prefs::SetInt(CONSENT_POPUP_SHOWN_KEY, 1);
        eng::Prefs::Save();
        if (eng::RectTransform* panel = buttonsPanel.Get()) {
            // The resting place is noted before the column is hidden, because SlideButtonsIn later
            // overwrites the position with the off-screen one and needs this as its target.
            buttonsStartPos = {panel->anchoredPosition.x, panel->anchoredPosition.y, 0};
            panel->gameObject()->SetActive(false);
        }
        StartRoutine(ShowConsentPopupLater(this, POPUP_DELAY));
    }

    ShowButton(cobbletonButton, false);
    ShowButton(halvenorButton, false);

    if (MusicManager* music = MusicManager::Current()) music->StartMusic(MusicType::MainMenu, 0);
}

void MainMenuManager::Update() {
    // Escape backs out of the settings; the credits close themselves.
    if (!eng::Input::GetKeyDown(eng::Key::Escape)) return;
    SettingsMenu* settings = SettingsMenu::Current();
    if (settings && settings->IsActive()) settings->Hide();
}

// Takes a weak reference instead of using `this`, because the menu can be destroyed during the
// wait; the check has to come after the wait to be of use.
eng::Routine MainMenuManager::ShowConsentPopupLater(eng::Weak<MainMenuManager> self, float seconds) {
    co_await eng::WaitForSeconds(seconds);
    if (self) self->ShowConsentPopup();
}

void MainMenuManager::ShowConsentPopup() {
    Popup* popup = dataConsentPopup.Get();
    eng::Weak<MainMenuManager> self(this);
    // Handed to the popup as its callback, and also called directly when there is no popup.
    // Without that second path the column hidden in Start would stay hidden and the menu could not
    // be used.
    auto slideIn = [self] {
        if (MainMenuManager* me = self.Get()) me->StartRoutine(SlideButtonsIn(self));
    };
    if (!popup) {
        eng::Log::Error("Main menu: no consent popup; the buttons come in at once");
        slideIn();
        return;
    }
    popup->Show(slideIn);
}

eng::Routine MainMenuManager::SlideButtonsIn(eng::Weak<MainMenuManager> self) {
    co_await eng::WaitForSeconds(SLIDE_IN_DELAY);
    // The menu and its panel are looked up after the delay, not before, since either may have gone
    // in the meantime.
    if (!self) co_return;
    eng::RectTransform* panel = self->buttonsPanel.Get();
    if (!panel) co_return;
    if (eng::RectTransform* outside = self->buttonsOutsideScreen.Get())
        panel->anchoredPosition = outside->anchoredPosition;
    // Shown once it stands at the off-screen spot; the other way round it could appear at its old
    // place before the flight. Without a marker it starts from where it is.
    panel->gameObject()->SetActive(true);
    eng::UITweens::AnchorPos(panel, {self->buttonsStartPos.x, self->buttonsStartPos.y}, self->flyInDuration)
        .SetEase(self->flyInEase)
        .SetUpdate(eng::TimeBase::Scaled);
}

void MainMenuManager::Play() {
    if (isLoadingNextScene) return;
    // Set before the load is requested, so a second press during the transition cannot start
    // another one. Nothing here sets it back, as the scene is about to be replaced.
    isLoadingNextScene = true;
    // The transition is preferred; without one the engine loads the same scene directly, so Play
    // works either way.
    if (SceneTransitionManager* transition = SceneTransitionManager::Current())
        transition->LoadScene("Game", eng::LoadSceneMode::Single);
    else if (eng::Engine* engine = eng::Engine::Instance())
        engine->Scenes().LoadScene("Game", eng::LoadSceneMode::Single);
}

void MainMenuManager::ShowSettings() {
    if (isLoadingNextScene) return;
    if (SettingsMenu* settings = SettingsMenu::Current())
        settings->Show();
    else
        eng::Log::Error("Main menu: no settings menu to show");
}

void MainMenuManager::QuitGame() {
    // A quit is ignored while the game scene is loading, so the two transitions do not run into
    // each other.
    if (isLoadingNextScene) return;
    if (SceneTransitionManager* transition = SceneTransitionManager::Current())
        transition->QuitGame();
    else
        eng::Platform::Quit();
}

// An empty address ends in a logged warning that names the link through `what`, and the platform
// is not asked to open anything.
void MainMenuManager::OpenLink(const std::string& url, const char* what) {
    if (url.empty()) {
        eng::Log::Warning(std::string("Main menu: no address configured for ") + what);
        return;
    }
    eng::Platform::OpenURL(url);
}
