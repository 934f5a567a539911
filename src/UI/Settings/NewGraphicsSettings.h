#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Button;
class Label;
class Toggle;
}  // namespace eng

// The frame-rate cap and vertical sync, previewed in the panel and applied and stored on Apply.
// With vertical sync on the cap does not apply and its arrows are off.
class NewGraphicsSettings : public eng::Component {
public:
    static constexpr const char* PrefFpsIdx = "Settings_FPSIndex";
    static constexpr const char* PrefVsync = "Settings_Vsync";
    static constexpr int DEFAULT_FPS_INDEX = 5;  // uncapped

    eng::Weak<eng::Button> fpsCapLeftButton, fpsCapRightButton;
    eng::Weak<eng::Label> fpsCapLabel;
    eng::Weak<eng::Toggle> vsyncToggle;
    eng::LocalizedString fpsCapString;  // "{x}" is the cap
    eng::LocalizedString fpsUncappedString;
    eng::Weak<eng::Button> applyButton, cancelButton;
    // 0: uncapped.
    const std::array<int, 6> fpsOptions{30, 60, 120, 144, 240, 0};
    int appliedFpsIndex = 0;
    int previewFpsIndex = 0;
    bool appliedVsync = false;
    bool previewVsync = false;
    // Scene data: load the stored choice on the first frame and put a stored one into effect.
    bool loadOnStart = false;

    void LoadSettings();
    void SetPreviewToApplied();
    void UpdateUI();
    void ChangeFpsSelection(int direction);
    void OnVsyncToggled(bool value);
    void ApplySettings();
    static void ApplyToEngine(bool vsync, int fps);
    void CancelSettings();

    void Start() override;
};
