/*
 * Runs a callback later, after some seconds or on the next frame, by starting a routine that waits
 * and then calls it.
 */
#include "General/GlobalEvents.h"

void GlobalEvents::CallAfterTime(float duration, std::function<void()> action, eng::Weak<eng::Object> owner) {
    // Read before the wait: afterwards an empty handle cannot tell a destroyed owner, whose
    // callback is dropped, from none given, whose callback still runs.
    bool hasOwner = static_cast<bool>(owner);
    StartRoutine(DoCallAfterTime(duration, std::move(action), owner, hasOwner));
}

void GlobalEvents::CallNextFrame(std::function<void()> action, eng::Weak<eng::Object> owner) {
    bool hasOwner = static_cast<bool>(owner);
    StartRoutine(DoCallNextFrame(std::move(action), owner, hasOwner));
}

eng::Routine GlobalEvents::DoCallAfterTime(float duration, std::function<void()> action,
                                           eng::Weak<eng::Object> owner, bool hasOwner) {
    co_await eng::WaitForSeconds(duration);
    if (hasOwner && !owner) co_return;
    if (action) action();
}

eng::Routine GlobalEvents::DoCallNextFrame(std::function<void()> action, eng::Weak<eng::Object> owner,
                                           bool hasOwner) {
    co_await eng::NextFrame();
    if (hasOwner && !owner) co_return;
    if (action) action();
}
