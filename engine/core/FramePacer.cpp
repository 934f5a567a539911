/*
 * Works out how long to sleep before the next frame: a 60 fps target with 0.010 s elapsed leaves
 * about 0.0067 s.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>

namespace eng {

double FramePacer::SleepBefore(double elapsed, int targetFps, bool waitedForDisplay, int refreshHz) {
    int rate = targetFps;
    if (rate <= 0) {
        if (waitedForDisplay) return 0;
        rate = refreshHz > 0 ? refreshHz : FALLBACK_RATE;
    }
    return std::max(0.0, 1.0 / rate - elapsed);
}

}  // namespace eng
