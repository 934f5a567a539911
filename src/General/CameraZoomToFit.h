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
    // On a tall window: what must stay in view (the felt with its rim and the gadgets on the right
    // rim, world units), fitted across the width between the screen's top rows and its shop.
    eng::Rect portraitRegion{-2.45f, -2.05f, 6.1f, 4.1f};
    float portraitMargin = 1.03f;
    // On a wide window: the felt with its rim and the gadgets on the right rim, kept clear of the
    // shop and the buttons along the screen's edges.
    eng::Rect landscapeRegion{-2.45f, -2.05f, 5.9f, 4.1f};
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
    // Where new items appear before they fly onto the table: just above the top of the view on a wide
    // window, just above the table's band (below the top rows) on a tall one.
    float SpawnTop() const;
    void FitBackground();
    void OnTicketOpened(Ticket* ticket);
    void OnTicketClosed(Ticket* ticket);
    void OnTicketCashedOut(Ticket* ticket, double amount, bool isUserAction);
    void ResetZoom();
    void SetOverride(float orthoSize, eng::Vec3 position);
    void ClearOverride() { useOverride = false; }

    // The fitted half height for a safe-area and screen aspect (pure, for tests and the spawner).
    static float FittedOrthoSize(float safeAspect, float screenAspect, float tableWidth, float percent);
    // The camera position (x, y) that centres the table in a safe area (screen pixels, y down) for a
    // view of half height `size`.
    static eng::Vec2 SafeAreaOffset(eng::Rect safe, eng::Vec2 screen, float size);
    // On a tall window: the half height and position that show `region` whole, as large as the width
    // and the band between the insets (shares of the screen's height, top and bottom) allow, centred
    // in that band.
    struct View {
        float size = 0;
        eng::Vec2 position{};
    };
    static View PortraitView(eng::Rect region, float aspect, float topInset, float bottomInset, float margin);
    // The share of the screen's height between a top and a bottom inset.
    static float PortraitBand(float topInset, float bottomInset);
    // On a wide window: the half height at least `size` that shows `region` whole inside `area`
    // (screen pixels, y down), and the position that centres the region in the area.
    static float LandscapeOrthoSize(eng::Rect region, eng::Rect area, eng::Vec2 screen, float size);
    static eng::Vec2 LandscapePosition(eng::Rect region, eng::Rect area, eng::Vec2 screen, float size);

private:
    void ApplyToScratcher();
    // The band's shares of the screen's height (0 on a wide window).
    void Insets(float& top, float& bottom) const;
    bool subscribed = false;
    bool portrait_ = false;
};
