/*
 * Shows and hides the settings panel, stopping game time while it is up, and keeps analytics in
 * step with the stored consent. Start hides the panel and wires the consent toggle and the back
 * button; back runs Hide, which restarts time and returns to the pause menu if that is where the
 * settings were opened.
 */
#include "UI/Settings/SettingsMenu.h"

#include "General/AnalyticsManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

void SettingsMenu::Start() {
    if (auto* p = panel.Get()) p->SetActive(false);
    if (auto* toggle = analyticsConsentToggle.Get()) {
        subscriptions += toggle->onValueChanged.Subscribe([](bool on) { OnConsentChanged(on); });
        // Bound first: a stored refusal that differs from the authored state reaches analytics now.
        toggle->SetIsOn(eng::Prefs::GetInt(CONSENT_KEY, 1) == 1);
    }
    if (auto* back = backButton.Get()) {
        eng::Weak<SettingsMenu> self(this);
        subscriptions += back->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->Hide();
        });
    }
    if (auto* g = graphicsPanel.Get()) g->SetActive(false);
    if (auto* s = savePanel.Get()) s->SetActive(false);
    if (auto* bug = reportBugButton.Get()) bug->gameObject()->SetActive(false);
}

void SettingsMenu::OnConsentChanged(bool on) {
    // Without a manager the choice is still stored below, and Start reads it back the next time.
    if (AnalyticsManager* analytics = AnalyticsManager::Current()) analytics->SetAnalyticsEnabled(on);
    eng::Prefs::SetInt(CONSENT_KEY, on ? 1 : 0);
}

void SettingsMenu::Show() {
    if (auto* p = panel.Get()) p->SetActive(true);
    eng::Time::SetTimeScale(0);
}

void SettingsMenu::Hide() {
    if (auto* p = panel.Get()) p->SetActive(false);
    eng::Time::SetTimeScale(1);
    PauseMenu* pause = PauseMenu::Current();
    if (pause && pause->OpenedSettings) {
        // Cleared before the return, so a later closing of settings opened from elsewhere does not
        // bring up the pause menu.
        pause->OpenedSettings = false;
        pause->Show();
    }
}

bool SettingsMenu::IsActive() const {
    auto* p = panel.Get();
    return p && p->activeSelf();
}
