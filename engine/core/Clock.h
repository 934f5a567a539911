#pragma once
#include <chrono>
#include <functional>

namespace eng {

// Wall-clock time (save timestamps, backup names). Tests freeze or inject it; only the platform
// layer reads the real clock.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    // Local calendar time of `t`, as std::tm.
    static std::tm LocalTime(TimePoint t);
    // Seconds since the Unix epoch.
    static double UnixSeconds();
    static void Freeze(TimePoint t);
    static void Advance(std::chrono::seconds s);
    static void Unfreeze();
    static bool IsFrozen();
};

}  // namespace eng
