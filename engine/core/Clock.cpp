/*
 * Answers the wall-clock time from one shared optional override: while it holds a value, readings
 * come from it and stand still until moved by hand, otherwise they come from the system clock.
 */
#include "engine/core/Clock.h"

#include <ctime>
#include <optional>

namespace eng {

namespace {
std::optional<Clock::TimePoint>& Frozen() {
    static std::optional<Clock::TimePoint> frozen;
    return frozen;
}
}  // namespace

Clock::TimePoint Clock::Now() {
    if (Frozen()) return *Frozen();
    return std::chrono::system_clock::now();
}

std::tm Clock::LocalTime(TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm out{};
    if (Frozen()) {
        gmtime_r(&tt, &out);  // frozen clocks are for tests: make them independent of the time zone
    } else {
        localtime_r(&tt, &out);
    }
    return out;
}

double Clock::UnixSeconds() {
    return std::chrono::duration<double>(Now().time_since_epoch()).count();
}

void Clock::Freeze(TimePoint t) { Frozen() = t; }
void Clock::Advance(std::chrono::seconds s) {
    // With no frozen time there is nothing to move, so the call has no effect.
    if (Frozen()) *Frozen() += s;
}
void Clock::Unfreeze() { Frozen().reset(); }
bool Clock::IsFrozen() { return Frozen().has_value(); }

}  // namespace eng
