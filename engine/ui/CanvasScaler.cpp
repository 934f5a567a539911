/*
 * Computes pixels per canvas unit and remembers the last answer until an input changes.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace eng {

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    const Asked asked{mode, referenceResolution, screen, matchWidthOrHeight, constantScaleFactor};
    // The initial 0 marks that nothing has been worked out yet.
    if (answer_ > 0 && asked == asked_) return answer_;
    asked_ = asked;
    answer_ = 1.0f;
    float f = constantScaleFactor;
    if (mode == Mode::ScaleWithScreenSize) {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
            return answer_;
        float lw = std::log2(screen.x / referenceResolution.x);
        float lh = std::log2(screen.y / referenceResolution.y);
        float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // A 3840x1080 screen with reference 1920x1080 has logs 1 and 0; match 0.5 gives 2^0.5,
        // about 1.41.
        f = std::pow(2.0f, lw + (lh - lw) * m);
    }
    answer_ = std::isfinite(f) && f > 1e-4f ? f : 1.0f;
    return answer_;
}

}  // namespace eng
