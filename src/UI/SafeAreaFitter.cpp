/*
 * Converts the safe area from screen pixels to anchor fractions and writes them to a
 * RectTransform. Update calls Refresh each frame, which left-aligns the area and touches the
 * anchors only when the area or the screen size differs from the last applied pair.
 */
#include "UI/SafeAreaFitter.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

// The width grows by the old x, so the right edge stays put: x 40, width 700 becomes x 0, width
// 740.
eng::Rect SafeAreaFitter::LeftAligned(eng::Rect safeArea) {
    return {0, safeArea.y, safeArea.x + safeArea.w, safeArea.h};
}

// Example: on a 1000 x 2000 screen, an area with y 100 and height 1800 gives bottom 100 and top
// 1900, hence anchors 0.05 and 0.95.
bool SafeAreaFitter::ComputeAnchors(eng::Rect safeArea, eng::Vec2 screenSize, eng::Vec2& anchorMin,
                                    eng::Vec2& anchorMax) {
    // Written as negations so that NaN sizes are rejected too.
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return false;
    // Screen pixels are y down; anchors are y up from the bottom.
    float bottom = screenSize.y - (safeArea.y + safeArea.h);
    float top = screenSize.y - safeArea.y;
    auto share = [](float v, float of) { return std::clamp(v / of, 0.0f, 1.0f); };
    anchorMin = {0, share(bottom, screenSize.y)};
    anchorMax = {share(safeArea.x + safeArea.w, screenSize.x), share(top, screenSize.y)};
    return true;
}

void SafeAreaFitter::Awake() {
    if (!safeAreaTransform) safeAreaTransform = eng::RectTransform::Of(gameObject());
}

void SafeAreaFitter::Update() {
    Refresh();
}

void SafeAreaFitter::Refresh() {
    auto* rt = safeAreaTransform.Get();
    if (!rt) return;
    eng::Vec2 screen{};
    eng::Rect safe{};
    if (auto* engine = eng::Engine::Instance()) {
        screen = engine->Graphics().ScreenSize();
        safe = engine->Graphics().SafeArea();
    }
    if (simulatedScreenSize) screen = *simulatedScreenSize;
    if (simulatedSafeArea) safe = *simulatedSafeArea;
    eng::Rect area = LeftAligned(safe);
    // A new screen size with the same safe area still needs new anchors.
    bool sameArea = area.x == _lastSafeArea.x && area.y == _lastSafeArea.y && area.w == _lastSafeArea.w &&
                    area.h == _lastSafeArea.h && screen.x == lastScreen_.x && screen.y == lastScreen_.y;
    if (applied_ && sameArea) return;
    eng::Vec2 min, max;
    // Returning before the cache is written makes the next frame try again.
    if (!ComputeAnchors(area, screen, min, max)) return;
    _lastSafeArea = area;
    lastScreen_ = screen;
    applied_ = true;
    rt->anchorMin = min;
    rt->anchorMax = max;
}
