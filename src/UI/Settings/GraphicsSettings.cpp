/*
 * Lets the player choose a window resolution and full screen, keeping a preview pair of values
 * apart from the applied pair. Awake builds the list of modes, loads the applied pair from the
 * prefs and copies it to the preview; the arrows and the toggle then change only the preview.
 * Apply copies preview to applied, stores it and sets the screen, while Cancel goes the other way.
 * Both resolution values are indices into validResolutions, so its filtering and order give the
 * stored number its meaning.
 */
#include "UI/Settings/GraphicsSettings.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

// Null when no engine exists; callers check for that and otherwise use the engine's own backend,
// which they do not own.
eng::IBackend* GraphicsSettings::Backend() {
    eng::Engine* engine = eng::Engine::Instance();
    return engine ? &engine->Backend() : nullptr;
}

void GraphicsSettings::SetScreen(const eng::DisplayMode& mode, bool fullscreen) {
    if (eng::IBackend* backend = Backend()) backend->SetResolution(mode.width, mode.height, fullscreen);
}

// Both aspect limits are inclusive: 1280 x 800 (1.6) and 1920 x 1080 (about 1.778) pass, 1024 x
// 768 (about 1.333) does not. Modes without a positive size are dropped first, which also keeps
// the division valid.
std::vector<eng::DisplayMode> GraphicsSettings::FilterResolutions(const std::vector<eng::DisplayMode>& modes) {
    std::vector<eng::DisplayMode> kept;
    for (const auto& m : modes) {
        if (m.width <= 0 || m.height <= 0) continue;
        const float aspect = static_cast<float>(m.width) / static_cast<float>(m.height);
        if (aspect < MIN_ASPECT || aspect > MAX_ASPECT) continue;
        // Modes count as equal when width and height match, so the picker offers each size once
        // and the first one listed is kept.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const eng::DisplayMode& k) {
            return k.width == m.width && k.height == m.height;
        });
        if (!seen) kept.push_back(m);
    }
    // Sorted by width only; the stable sort leaves modes of equal width in the order the display
    // listed them.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const eng::DisplayMode& a, const eng::DisplayMode& b) { return a.width < b.width; });
    return kept;
}

// The order matters: the stored index is clamped against the list of modes, so the list comes
// first, and the widgets are filled before their handlers are connected.
void GraphicsSettings::Awake() {
    LoadValidResolutions();
    LoadSavedSettings();
    SetPreviewToApplied();
    UpdateUI();
    eng::Weak<GraphicsSettings> self(this);
    if (auto* t = fullscreenToggle.Get())
        subscriptions += t->onValueChanged.Subscribe([self](bool on) {
            if (auto* me = self.Get()) me->OnFullscreenToggle(on);
        });
    // `button` is used only during this call; the stored handler copies `self` and `action`, so it
    // keeps no reference to Awake's locals.
    auto bind = [&](eng::Weak<eng::Button>& button, void (GraphicsSettings::*action)()) {
        if (auto* b = button.Get())
            subscriptions += b->onClick.Subscribe([self, action] {
                if (auto* me = self.Get()) (me->*action)();
            });
    };
    bind(resolutionLeftButton, &GraphicsSettings::OnResolutionLeft);
    bind(resolutionRightButton, &GraphicsSettings::OnResolutionRight);
    bind(applyButton, &GraphicsSettings::OnApply);
    bind(cancelButton, &GraphicsSettings::OnCancel);
}

void GraphicsSettings::Start() {
    // Without a stored resolution the window is left as it is, even when the flag is set.
    if (applyStoredOnStart && eng::Prefs::HasKey(PrefResolution)) ApplyPreviewSettings();
}

void GraphicsSettings::LoadValidResolutions() {
    eng::IBackend* backend = Backend();
    validResolutions = FilterResolutions(backend ? backend->DisplayModes() : std::vector<eng::DisplayMode>{});
    if (validResolutions.empty()) {
        eng::Log::Warning("No valid 16:9 or 16:10 resolutions found.");
        // Falls back to the current mode, or a default one without a backend, so the list always
        // ends up with one entry at least.
        validResolutions.push_back(backend ? backend->CurrentResolution() : eng::DisplayMode{});
    }
}

// Looks for an exact size first, then for the nearest width, ignoring height. For a current width
// of 1700, a list of 1600 and 1920 gives distances 100 and 220, so index 0 wins. On a tie the
// earlier entry stays, and an empty list gives 0.
int GraphicsSettings::GetClosestResolutionIndex() const {
    eng::IBackend* backend = Backend();
    const eng::DisplayMode current = backend ? backend->CurrentResolution() : eng::DisplayMode{};
    for (size_t i = 0; i < validResolutions.size(); ++i)
        if (validResolutions[i].width == current.width && validResolutions[i].height == current.height)
            return static_cast<int>(i);
    int best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < validResolutions.size(); ++i) {
        const int d = std::abs(validResolutions[i].width - current.width);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void GraphicsSettings::LoadSavedSettings() {
    const int count = static_cast<int>(validResolutions.size());
    const int stored = eng::Prefs::GetInt(PrefResolution, GetClosestResolutionIndex());
    // The list may be shorter than when the index was stored: a stored 9 with four modes becomes
    // 3. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    appliedResolutionIndex = std::clamp(stored, 0, std::max(0, count - 1));
    eng::IBackend* backend = Backend();
    const int currentFullscreen = backend && backend->IsFullscreen() ? 1 : 0;
    appliedFullscreen = eng::Prefs::GetInt(PrefFullscreen, currentFullscreen) == 1;
}

void GraphicsSettings::SetPreviewToApplied() {
    previewResolutionIndex = appliedResolutionIndex;
    previewFullscreen = appliedFullscreen;
    if (auto* t = fullscreenToggle.Get()) t->SetIsOnWithoutNotify(appliedFullscreen);
}

void GraphicsSettings::UpdateUI() {
    const int count = static_cast<int>(validResolutions.size());
    previewResolutionIndex = std::clamp(previewResolutionIndex, 0, std::max(0, count - 1));
    if (auto* label = resolutionLabel.Get(); label && count > 0) {
        const auto& m = validResolutions[previewResolutionIndex];
        label->SetText(std::to_string(m.width) + " x " + std::to_string(m.height));
    }
    // Set without notifying, so refreshing the panel does not call back into OnFullscreenToggle.
    if (auto* t = fullscreenToggle.Get()) t->SetIsOnWithoutNotify(previewFullscreen);
}

void GraphicsSettings::OnResolutionLeft() {
    const int count = static_cast<int>(validResolutions.size());
    if (count == 0) return;
    // Wraps at the ends: with four modes, left from 0 goes to 3, and OnResolutionRight takes 3
    // back to 0.
    previewResolutionIndex = previewResolutionIndex <= 0 ? count - 1 : previewResolutionIndex - 1;
    UpdateUI();
}

void GraphicsSettings::OnResolutionRight() {
    const int count = static_cast<int>(validResolutions.size());
    if (count == 0) return;
    previewResolutionIndex = previewResolutionIndex >= count - 1 ? 0 : previewResolutionIndex + 1;
    UpdateUI();
}

void GraphicsSettings::OnFullscreenToggle(bool value) { previewFullscreen = value; }

// Writes the applied pair, so OnApply has to copy the preview over before calling this.
void GraphicsSettings::SaveSettings() {
    eng::Prefs::SetInt(PrefResolution, appliedResolutionIndex);
    eng::Prefs::SetInt(PrefFullscreen, appliedFullscreen ? 1 : 0);
    eng::Prefs::Save();
}

// Sends the preview to the screen without changing the applied pair. Start can call it directly
// because Awake has already made the two equal.
void GraphicsSettings::ApplyPreviewSettings() {
    const int count = static_cast<int>(validResolutions.size());
    if (count == 0) return;
    previewResolutionIndex = std::clamp(previewResolutionIndex, 0, count - 1);
    SetScreen(validResolutions[previewResolutionIndex], previewFullscreen);
}

void GraphicsSettings::OnApply() {
    appliedResolutionIndex = previewResolutionIndex;
    appliedFullscreen = previewFullscreen;
    SaveSettings();
    ApplyPreviewSettings();
}

// Sets the applied mode again but leaves the preview fields alone; OnCancel resets those and the
// widgets afterwards.
void GraphicsSettings::RevertTemporaryChanges() {
    const int count = static_cast<int>(validResolutions.size());
    if (count == 0) return;
    SetScreen(validResolutions[std::clamp(appliedResolutionIndex, 0, count - 1)], appliedFullscreen);
}

void GraphicsSettings::OnCancel() {
    RevertTemporaryChanges();
    SetPreviewToApplied();
    UpdateUI();
}
