/*
 * Keeps a label showing a translated text with a value filled in, and redraws it when the value or
 * the language changes. Awake makes a first try at subscribing to the language; the routine begun
 * by Start waits for localization to initialize, tries again and then draws.
 */
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"

#include "Localization/LocalizationManager.h"
#include "engine/core/GameObject.h"

// Copies the stretches between markers and puts the value in each gap. "Level {x}" with "7": the
// marker is found at 6, "Level " and "7" are appended, and the search resumes at 9, past the
// marker.
std::string LocalizedStringWithValue::FillValue(const std::string& text, const std::string& value) {
    const std::string placeholder = PLACEHOLDER;
    std::string out;
    out.reserve(text.size() + value.size());
    size_t from = 0;
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, from)) {
        out.append(text, from, at - from);
        out += value;
        from = at + placeholder.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

void LocalizedStringWithValue::SubscribeToLocaleChanges() {
    // The flag is set only after a real subscription, so a try without a manager can be repeated
    // and a later one cannot subscribe twice.
    if (subscribed_) return;
    LocalizationManager* manager = LocalizationManager::Current();
    if (!manager) return;
    subscriptions += manager->OnLocaleChanged.Subscribe([this] { UpdateLabelText(); });
    subscribed_ = true;
}

void LocalizedStringWithValue::Awake() {
    // In a scene that starts the game the long-lived services arrive at the end of this frame;
    // the first-frame routine subscribes then.
    SubscribeToLocaleChanges();
}

void LocalizedStringWithValue::Start() {
    StartRoutine(FirstFrameRoutine());
}

eng::Routine LocalizedStringWithValue::FirstFrameRoutine() {
    eng::Future<bool> init = eng::Localization::InitializationOperation();
    co_await init;
    SubscribeToLocaleChanges();
    UpdateLabelText();
}

void LocalizedStringWithValue::UpdateLabelText() {
    if (!label && gameObject()) label = gameObject()->GetComponent<LocalizableLabel>();
    LocalizableLabel* target = label.Get();
    if (!target) return;
    target->SetText(FillValue(localizedString.GetLocalizedString(), value));
}

void LocalizedStringWithValue::SetValue(std::string newValue) {
    value = std::move(newValue);
    UpdateLabelText();
}
