#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// How a canvas's units map onto screen pixels. With ScaleWithScreenSize the canvas keeps the
// reference resolution's proportions: `matchWidthOrHeight` 0 fits the width, 1 the height, and
// values between blend the two in log space (so 0.5 treats doubling either side alike).
class CanvasScaler : public Component {
public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
    Mode mode = Mode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // ConstantPixelSize

    // Screen pixels per canvas unit for a screen of this size (never 0).
    float ScaleFactorFor(Vec2 screenSize) const;

private:
    // The last answer and what it was worked out from (every rectangle on the canvas asks).
    struct Asked {
        Mode mode;
        Vec2 reference, screen;
        float match, constant;
        bool operator==(const Asked&) const = default;
    };
    mutable Asked asked_{};
    mutable float answer_ = 0;
};

}  // namespace eng
