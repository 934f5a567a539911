#include "UI/RatePopup.h"

#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

void RatePopup::Start() {
    EnsureInitialised();
}

void RatePopup::EnsureInitialised() {
    if (initialised_) return;
    initialised_ = true;
    eng::Weak<RatePopup> self(this);
    if (auto* b = rateButton.Get())
        subscriptions += b->onClick.Subscribe([self] {
            if (auto* p = self.Get()) p->OnRateButtonPress();
        });
    if (auto* b = continueButton.Get())
        subscriptions += b->onClick.Subscribe([self] {
            if (auto* p = self.Get()) p->OnContinueButtonPresss();
        });
    if (auto* p = panel.Get()) startingScale = p->transform().localScale;
    if (eng::Prefs::GetInt(RATE_SHOWN_PREF, 0) == 1) shown = true;
}

void RatePopup::Update() {
    if (shown) return;
    // The prompt lives in scenes that can run before a save is loaded; no document, no prompt yet.
    if (!SaveData::HasSaveFileLoaded()) return;
    const SaveData* save = SaveData::Current();
    if (!save) return;
    if (save->playedTime > _timeToShowMs && eng::Time::time() > MIN_SECONDS_SINCE_START) {
        shown = true;
        Show();
    }
}

void RatePopup::Show() {
    EnsureInitialised();
    if (auto* p = panel.Get()) {
        eng::Tweens::Kill(&p->transform());
        p->transform().localScale = {0, 0};
        p->SetActive(true);
        eng::Tweens::Scale(p->transform(), startingScale, scaleInDuration).SetEase(scaleInEase);
    }
    eng::Prefs::SetInt(RATE_SHOWN_PREF, 1);
    eng::Prefs::Save();
}

void RatePopup::Hide() {
    auto* p = panel.Get();
    if (!p) return;
    eng::Tweens::Kill(&p->transform());
    eng::Weak<eng::GameObject> weakPanel(p);
    eng::Tweens::Scale(p->transform(), 0.0f, scaleOutDuration).SetEase(scaleOutEase).OnComplete([weakPanel] {
        if (auto* g = weakPanel.Get()) g->SetActive(false);
    });
}

void RatePopup::OnRateButtonPress() {
    if (storeRatingUrl.empty())
        eng::Log::Warning("Rate prompt: no store rating page configured");
    else
        eng::Platform::OpenURL(storeRatingUrl);
    Hide();
}

void RatePopup::OnContinueButtonPresss() {
    Hide();
}
