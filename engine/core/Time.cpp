/*
 * Keeps the game clock in one shared state: BeginFrame advances it and the getters return those
 * values unchanged until the next call.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0;
    double time = 0, unscaledTime = 0;
    float scale = 1;
    uint64_t frame = 0;
    int targetFps = -1;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::deltaTime() { return S().delta; }
float Time::unscaledDeltaTime() { return S().unscaledDelta; }
double Time::time() { return S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
float Time::timeScale() { return S().scale; }
void Time::SetTimeScale(float scale) { S().scale = std::max(0.0f, scale); }
uint64_t Time::frameCount() { return S().frame; }
int Time::targetFrameRate() { return S().targetFps; }
void Time::SetTargetFrameRate(int fps) { S().targetFps = fps; }

void Time::BeginFrame(float realDelta) {
    TimeState& s = S();
    // A negative delta counts as 0. At scale 2, a 0.5 s frame gives 1/3 s unscaled and 2/3 s
    // scaled.
    s.unscaledDelta = std::clamp(realDelta, 0.0f, MAX_DELTA);
    s.delta = s.unscaledDelta * s.scale;
    s.unscaledTime += s.unscaledDelta;
    s.time += s.delta;
    s.frame++;
}

// Also restores scale 1 and target rate -1.
void Time::Reset() { S() = TimeState{}; }

}  // namespace eng
