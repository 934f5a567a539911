#pragma once
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Label;
class Toggle;
}  // namespace eng

// The window resolution (the display's 16:9 and 16:10 modes) and full screen, previewed in the
// panel and only applied and stored on Apply; Cancel puts the applied ones back.
class GraphicsSettings : public eng::Component {
public:
    static constexpr const char* PrefResolution = "GS_ResolutionIndex";
    static constexpr const char* PrefFullscreen = "GS_Fullscreen";
    static constexpr float MIN_ASPECT = 1.6f;
    static constexpr float MAX_ASPECT = 1.78f;

    eng::Weak<eng::Toggle> fullscreenToggle;
    eng::Weak<eng::Button> resolutionLeftButton, resolutionRightButton;
    eng::Weak<eng::Label> resolutionLabel;
    eng::Weak<eng::Button> applyButton, cancelButton;

    std::vector<eng::DisplayMode> validResolutions;
    int appliedResolutionIndex = 0;
    bool appliedFullscreen = false;
    int previewResolutionIndex = 0;
    bool previewFullscreen = false;
    // Scene data: put a stored choice into effect on the first frame.
    bool applyStoredOnStart = false;

    void LoadValidResolutions();
    void LoadSavedSettings();
    void SetPreviewToApplied();
    void UpdateUI();
    int GetClosestResolutionIndex() const;
    void SaveSettings();
    void ApplyPreviewSettings();
    void RevertTemporaryChanges();

    void OnFullscreenToggle(bool value);
    void OnResolutionLeft();
    void OnResolutionRight();
    void OnApply();
    void OnCancel();

    // The filter of LoadValidResolutions on a list of modes, for any display.
    static std::vector<eng::DisplayMode> FilterResolutions(const std::vector<eng::DisplayMode>& modes);

    void Awake() override;
    void Start() override;

private:
    static eng::IBackend* Backend();
    static void SetScreen(const eng::DisplayMode& mode, bool fullscreen);
};
