#pragma once

namespace eng {

// How long the main loop waits before the next frame. With vertical sync the present itself waits
// for the display; a frame that was not presented (nothing had changed, or the window is hidden)
// or a renderer without sync would otherwise spin, so the loop keeps the display's pace itself.
class FramePacer {
public:
    static constexpr int FALLBACK_RATE = 60;

    // `elapsed`: seconds since the last frame started. `targetFps` as Time::targetFrameRate()
    // (0 or less: the display's pace). `refreshHz`: the display's rate, 0 when unknown.
    static double SleepBefore(double elapsed, int targetFps, bool waitedForDisplay, int refreshHz);
};

}  // namespace eng
