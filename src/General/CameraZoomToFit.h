#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Camera;
class GameObject;
class RectTransform;
}  // namespace eng
class Ticket;

// Sizes the main camera so the table fills a fixed share of the safe area on any screen, zooms onto
// an open ticket and back, stretches the background to the view and keeps the world-anchored UI layer
// in step. The only writer of the camera's size and position; a sequence that needs the camera (the
// super jackpot) sets an override here instead of touching it.
class CameraZoomToFit : public eng::SceneSingleton<CameraZoomToFit> {
public:
    eng::Weak<eng::RectTransform> uiRoot;
    std::vector<eng::Weak<eng::RectTransform>> uiKeepScreenSizeDuringZoom;
    eng::Weak<eng::GameObject> backgrounds;
    eng::Weak<eng::Camera> mainCamera;
    float baseOrthoSize = 0;
    float targetOrthoSize = 0;
    float defaultOrthosize = 0;
    float aspectRatio = 0;
    float tableWorldWidth = 4.8f;
    float percentOfSafeArea = 0.6f;
    eng::Vec3 cameraOffset{};
    eng::Vec3 targetPosition{};
    eng::Vec2 baseAnchoredPosition{};

    // While set, the camera heads for these instead of the zoom's own targets.
    bool useOverride = false;
    float overrideOrthoSize = 0;
    eng::Vec3 overridePosition{};

    void Start() override;
    void Update() override;

    void UpdateBaseZoom();
    void FitBackground();
    void OnTicketOpened(Ticket* ticket);
    void OnTicketClosed(Ticket* ticket);
    void OnTicketCashedOut(Ticket* ticket, double amount, bool isUserAction);
    void ResetZoom();
    void SetOverride(float orthoSize, eng::Vec3 position);
    void ClearOverride() { useOverride = false; }

    // The fitted half height for a safe-area and screen aspect (pure, for tests and the spawner).
    static float FittedOrthoSize(float safeAspect, float screenAspect, float tableWidth, float percent);

private:
    void ApplyToScratcher();
    bool subscribed = false;
};
