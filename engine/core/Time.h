#pragma once
#include <cstdint>

namespace eng {

// Game time. The engine writes it at the start of every frame; everything else reads it.
// Unscaled delta is the real frame time capped at 1/3 s; scaled delta = unscaled * timeScale.
class Time {
public:
    static float deltaTime();          // scaled
    static float unscaledDeltaTime();  // real, capped
    static double time();              // scaled seconds since start
    static double unscaledTime();      // real seconds since start
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static constexpr float MAX_DELTA = 1.0f / 3.0f;

    // Engine only.
    static void BeginFrame(float realDelta);
    static void Reset();
};

}  // namespace eng
