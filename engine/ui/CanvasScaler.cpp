#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace eng {

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    float f = constantScaleFactor;
    if (mode == Mode::ScaleWithScreenSize) {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
            return 1;
        float lw = std::log2(screen.x / referenceResolution.x);
        float lh = std::log2(screen.y / referenceResolution.y);
        float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        f = std::pow(2.0f, lw + (lh - lw) * m);
    }
    return std::isfinite(f) && f > 1e-4f ? f : 1.0f;
}

}  // namespace eng
