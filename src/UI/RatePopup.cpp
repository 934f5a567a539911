/*
 * Builds the rating prompt, decides frame by frame whether it is due, and records in the prefs
 * that it has been shown. Create assembles the widgets and hands them to the component, and Start
 * or an earlier Show wires them up. Update then polls until its conditions hold and calls Show
 * once. Both buttons end in Hide, which plays the closing animation and leaves `shown` set, so
 * polling does not raise the prompt again.
 */
#include "UI/RatePopup.h"

#include <cstdlib>

#include "Save System/SaveData.h"
#include "UI/LocalizedText.h"
#include "UI/Popup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

RatePopup* RatePopup::Create(eng::GameObject* parent) {
    using eng::UIFactory;
    eng::RectTransform* root = UIFactory::CreateRect(parent, "Rate Popup", {}, {0, 0});
    root->Stretch(0);
    eng::Image* frame = UIFactory::CreateImage(root->gameObject(), "Panel", "Panel", {0, 40}, {820, 420});
    frame->color = {0.16f, 0.12f, 0.1f, 0.97f};
    eng::GameObject* panel = frame->gameObject();

    eng::Label* title = UIFactory::CreateLabel(panel, "Title", "", 52, {0, 130}, {760, 80});
    title->bold = true;
    title->color = {1.0f, 0.84f, 0.3f, 1};
    LocalizedText::BindNow(title, "rate_title");
    eng::Label* description = UIFactory::CreateLabel(panel, "Description", "", 32, {0, 20}, {740, 130});
    description->wrap = true;
    LocalizedText::BindNow(description, "rate_description");

    eng::Button* rate = UIFactory::CreateButton(panel, "Rate", "", "Button_Green", {-190, -130}, {320, 100});
    eng::Button* later =
        UIFactory::CreateButton(panel, "Not Now", "", "Button_Blue", {190, -130}, {320, 100});
    for (auto [button, key] : {std::pair{rate, "rate_button"}, std::pair{later, "rate_continue"}})
        if (eng::Label* text = button->gameObject()->GetComponentInChildren<eng::Label>(true)) {
            text->autoSize = true;
            text->minSize = 20;
            text->maxSize = 36;
            LocalizedText::BindNow(text, key);
        }

    auto* popup = root->gameObject()->AddComponent<RatePopup>();
    popup->panel = panel;
    popup->rateButton = rate;
    popup->continueButton = later;
    panel->SetActive(false);
    return popup;
}

void RatePopup::Start() {
    EnsureInitialised();
}

// Runs its body once, whichever of Start and Show comes first, because Show needs startingScale
// and may be called before Start. The flag is set up front, so a button or panel missing at that
// moment is not picked up by a later call.
void RatePopup::EnsureInitialised() {
    if (initialised_) return;
    initialised_ = true;
    // The handlers hold only a weak reference, so a click that outlives the popup does nothing.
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
    // The pref can only turn `shown` on; a missing entry reads as 0 and leaves the field as it
    // was.
    if (eng::Prefs::GetInt(RATE_SHOWN_PREF, 0) == 1) shown = true;
    if (storeRatingUrl.empty())
        if (const char* url = std::getenv(STORE_URL_VARIABLE)) storeRatingUrl = url;
}

void RatePopup::Update() {
    if (shown) return;
    // Asking for a rating nobody can give would only be in the way.
    if (storeRatingUrl.empty()) return;
    // The prompt lives in scenes that can run before a save is loaded; no document, no prompt yet.
    if (!SaveData::HasSaveFileLoaded()) return;
    const SaveData* save = SaveData::Current();
    if (!save) return;
    // Both comparisons are strict: with the default threshold a playedTime of 7200000 is still too
    // early and 7200001 passes, provided more than 60 seconds have gone by.
    if (save->playedTime > _timeToShowMs && eng::Time::time() > MIN_SECONDS_SINCE_START) {
        shown = true;
        Show();
    }
}

void RatePopup::Show() {
    EnsureInitialised();
    Popup::ScaleIn(panel.Get(), startingScale, scaleInDuration, scaleInEase);
    // Stored when the prompt appears, not when it is answered, so quitting with it open still
    // counts as having asked.
    eng::Prefs::SetInt(RATE_SHOWN_PREF, 1);
    eng::Prefs::Save();
}

void RatePopup::Hide() {
    Popup::ScaleOut(panel.Get(), scaleOutDuration, scaleOutEase);
}

void RatePopup::OnRateButtonPress() {
    // Update never gets here without an address, but Show is public and can; the press then logs a
    // warning and still closes the prompt.
    if (storeRatingUrl.empty())
        eng::Log::Warning("Rate prompt: no store rating page configured");
    else
        eng::Platform::OpenURL(storeRatingUrl);
    Hide();
}

void RatePopup::OnContinueButtonPresss() {
    Hide();
}
