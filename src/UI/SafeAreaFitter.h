#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

// Keeps a rectangle inside the screen's safe area (notches, rounded corners), by its anchors. The
// left inset is not honoured: the rectangle always starts at the screen's left edge, so a notch on
// the left of a landscape phone does not push the interface in (the camera fit does the same).
class SafeAreaFitter : public eng::Component {
public:
    eng::Weak<eng::RectTransform> safeAreaTransform;
    eng::Rect _lastSafeArea{};
    // A device to pretend to be (tests, the debug panel): screen size and safe area in screen pixels,
    // y down. Unset: the real screen.
    std::optional<eng::Vec2> simulatedScreenSize;
    std::optional<eng::Rect> simulatedSafeArea;

    // The anchors for a safe area (screen pixels, y down, origin top left) on a screen of this
    // size. False, leaving the anchors alone, for a screen without area (a minimised window).
    static bool ComputeAnchors(eng::Rect safeArea, eng::Vec2 screenSize, eng::Vec2& anchorMin,
                               eng::Vec2& anchorMax);
    // The safe area with its left edge moved to the screen's left edge.
    static eng::Rect LeftAligned(eng::Rect safeArea);

    void Awake() override;
    void Update() override;
    // Applies the current safe area at once when it changed.
    void Refresh();

private:
    bool applied_ = false;
    eng::Vec2 lastScreen_{};
};
