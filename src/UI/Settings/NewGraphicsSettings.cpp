/*
 * Manages vertical sync and the frame rate cap through a preview pair and an applied pair. Widget
 * changes touch only the preview and redraw through UpdateUI; ApplySettings makes the preview
 * applied, stores it and passes it to the engine. Only applied values reach the engine, so
 * cancelling just copies them back over the preview.
 */
#include "UI/Settings/NewGraphicsSettings.h"

#include <algorithm>
#include <string>

#include "Localization/LocalizationManager.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

void NewGraphicsSettings::Start() {
    // Subscribed before the loadOnStart check, so the cap text follows a language change either
    // way.
    if (LocalizationManager* localization = LocalizationManager::Current()) {
        eng::Weak<NewGraphicsSettings> self(this);
        subscriptions += localization->OnLocaleChanged.Subscribe([self] {
            if (auto* me = self.Get()) me->UpdateUI();
        });
    }
    if (!loadOnStart) return;
    LoadSettings();
    SetPreviewToApplied();
    UpdateUI();
    // One stored key is enough; the other setting then uses its default. With neither, the
    // engine's current pacing is left alone.
    if (eng::Prefs::HasKey(PrefFpsIdx) || eng::Prefs::HasKey(PrefVsync))
        ApplyToEngine(appliedVsync, fpsOptions[appliedFpsIndex]);
}

void NewGraphicsSettings::LoadSettings() {
    // fpsOptions must not be empty: the upper bound would be -1, below the lower one. An index
    // stored for a longer list falls back to the last entry.
    appliedFpsIndex = std::clamp(eng::Prefs::GetInt(PrefFpsIdx, DEFAULT_FPS_INDEX), 0,
                                 static_cast<int>(fpsOptions.size()) - 1);
    appliedVsync = eng::Prefs::GetInt(PrefVsync, 1) == 1;
}

void NewGraphicsSettings::SetPreviewToApplied() {
    previewFpsIndex = appliedFpsIndex;
    previewVsync = appliedVsync;
}

void NewGraphicsSettings::UpdateUI() {
    if (auto* toggle = vsyncToggle.Get()) toggle->SetIsOnWithoutNotify(previewVsync);
    previewFpsIndex = std::clamp(previewFpsIndex, 0, static_cast<int>(fpsOptions.size()) - 1);
    const int fps = fpsOptions[previewFpsIndex];
    if (auto* label = fpsCapLabel.Get()) {
        label->SetText(fps <= 0 ? fpsUncappedString.GetLocalizedString()
                                : LocalizedStringWithValue::FillValue(fpsCapString.GetLocalizedString(),
                                                                      std::to_string(fps)));
        // Vertical sync overrides the cap, so the label is dimmed and the arrows are disabled
        // while it is on.
        label->color = eng::Color{1, 1, 1, previewVsync ? 0.5f : 1.0f};
    }
    for (auto* arrow : {fpsCapLeftButton.Get(), fpsCapRightButton.Get()})
        if (arrow) arrow->SetInteractable(!previewVsync);
}

void NewGraphicsSettings::ChangeFpsSelection(int direction) {
    const int count = static_cast<int>(fpsOptions.size());
    previewFpsIndex += direction;
    // Wraps for single steps: with three options, 2 + 1 goes to 0 and 0 - 1 goes to 2.
    if (previewFpsIndex < 0) previewFpsIndex = count - 1;
    if (previewFpsIndex >= count) previewFpsIndex = 0;
    UpdateUI();
}

void NewGraphicsSettings::OnVsyncToggled(bool value) {
    previewVsync = value;
    // Redrawn because the toggle also decides whether the cap controls are usable.
    UpdateUI();
}

void NewGraphicsSettings::ApplySettings() {
    appliedFpsIndex = previewFpsIndex;
    appliedVsync = previewVsync;
    eng::Prefs::SetInt(PrefFpsIdx, appliedFpsIndex);
    eng::Prefs::SetInt(PrefVsync, appliedVsync ? 1 : 0);
    eng::Prefs::Save();
    ApplyToEngine(appliedVsync, fpsOptions[appliedFpsIndex]);
}

// With sync off, a cap of 60 sets 60 and a cap of 0 sets -1; with sync on, a cap of 60 also sets
// -1. The frame rate is set even when there is no engine.
void NewGraphicsSettings::ApplyToEngine(bool vsync, int fps) {
    if (eng::Engine* engine = eng::Engine::Instance()) engine->Backend().SetVSync(vsync);
    // -1: the platform's own pace (the display's with vertical sync).
    eng::Time::SetTargetFrameRate(vsync || fps <= 0 ? -1 : fps);
}

void NewGraphicsSettings::CancelSettings() {
    SetPreviewToApplied();
    UpdateUI();
}
