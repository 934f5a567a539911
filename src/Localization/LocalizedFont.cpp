/*
 * Swaps a label's font to suit the selected language and puts the authored one back when no swap
 * applies. The authored state is captured once, before the first change, and every update is
 * computed from it, so switching languages repeatedly never accumulates changes. Updates run at
 * Start and after each OnLocaleChanged.
 */
#include "Localization/LocalizedFont.h"

#include <vector>

#include "Localization/LocalizableUILabel.h"
#include "Localization/LocalizationManager.h"
#include "engine/core/GameObject.h"

void LocalizedFont::AddToLocalizedLabels(eng::GameObject* root) {
    if (!root) return;
    std::vector<LocalizableUILabel*> labels;
    root->GetComponentsInChildren<LocalizableUILabel>(labels, /*includeInactive*/ true);
    // Labels that already have the component are skipped, so calling this again on the same tree
    // adds no duplicates.
    for (LocalizableUILabel* l : labels)
        if (eng::GameObject* g = l->gameObject(); g && !g->GetComponent<LocalizedFont>())
            g->AddComponent<LocalizedFont>()->label = l;
}

LocalizableLabel* LocalizedFont::ResolveLabel() {
    if (!label && gameObject()) label = gameObject()->GetComponent<LocalizableLabel>();
    return label.Get();
}

void LocalizedFont::CaptureAuthoredFont() {
    LocalizableLabel* target = ResolveLabel();
    // Without a label captured_ stays false, and Start and UpdateLabelFont try again later.
    if (!target) return;
    LabelFontState s = target->GetFontState();
    originalFont = s.font;
    originalFontMaterial = s.fontMaterial;
    originalFontSize = s.fontSize;
    originalFontSizeMin = s.fontSizeMin;
    originalFontSizeMax = s.fontSizeMax;
    originalMargin = s.margin;
    captured_ = true;
}

void LocalizedFont::Awake() {
    if (ResolveLabel()) CaptureAuthoredFont();
}

void LocalizedFont::Start() {
    if (!captured_) CaptureAuthoredFont();
    if (LocalizationManager* manager = LocalizationManager::Current())
        subscriptions += manager->OnLocaleChanged.Subscribe([this] { UpdateLabelFont(); });
    // The event reports only later changes, so the language already selected is applied here.
    UpdateLabelFont();
}

void LocalizedFont::RestoreAuthoredFont(LocalizableLabel& target) {
    LabelFontState s = target.GetFontState();
    s.font = originalFont;
    s.fontMaterial = originalFontMaterial;
    s.fontSize = originalFontSize;
    s.fontSizeMin = originalFontSizeMin;
    s.fontSizeMax = originalFontSizeMax;
    // Only the top margin is restored, as it is the only one a swap moves away from its authored
    // value.
    s.margin.top = originalMargin.top;
    target.SetFontState(s);
    target.RefreshFont();
}

void LocalizedFont::UpdateLabelFont() {
    LocalizableLabel* target = ResolveLabel();
    if (!target) return;
    if (!captured_) CaptureAuthoredFont();
    if (LocalizationManager::LanguageCode() == "en") {
        RestoreAuthoredFont(*target);
        return;
    }
    LocalizationManager* manager = LocalizationManager::Current();
    auto entry =
        manager ? manager->GetFallbackFont(originalFont, originalFontMaterial, useBold) : std::nullopt;
    if (!entry) {
        // No swap for this language: the authored font, which is also what a label that was
        // switched for another language must go back to.
        RestoreAuthoredFont(*target);
        return;
    }
    LabelFontState s = target->GetFontState();
    s.font = entry->fallback;
    s.fontMaterial = entry->fallbackMaterial;
    if (overrideSize > 0) {
        // Equal bounds leave auto-sizing no room, so the override is the exact size and the
        // entry's scaling is ignored.
        s.fontSize = s.fontSizeMin = s.fontSizeMax = overrideSize;
    } else {
        // Scales the authored size, not the current one: 40 at a factor of 1.5 gives 60 on every
        // update, not 60 and then 90.
        s.fontSize = originalFontSize * entry->sizeScaling;
        s.fontSizeMin = originalFontSizeMin * entry->sizeScaling;
        s.fontSizeMax = originalFontSizeMax * entry->sizeScaling;
    }
    s.margin.left = originalMargin.left;
    s.margin.right = originalMargin.right;
    s.margin.bottom = originalMargin.bottom;
    // An entry margin of 10 adds 6 to the authored top margin, while the override replaces the
    // whole sum.
    s.margin.top = useTopMarginOverride ? overrideTopMargin : originalMargin.top + entry->topMargin * 0.6f;
    target->SetFontState(s);
    target->RefreshFont();
}
