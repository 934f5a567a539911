/*
 * Records on a suspended routine's promise what it waits for, and passes stopping and child
 * routines to the engine. Each wait stores its kind and the current frame, then a target time or
 * predicate where needed. An escaping exception is logged here and goes no further.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

void RoutineState::Destroy() {
    if (handle) {
        handle.destroy();
        // Cleared so that a second call does nothing rather than destroying the frame twice.
        handle = {};
    }
}

void RoutineHandle::Stop() {
    if (auto s = state_.lock())
        if (auto* e = Engine::Instance()) e->StopRoutine(s);
}

void StampRoutineWaitFrame(Routine::Handle h) { h.promise().wait.frame = Time::frameCount(); }

namespace {
void SetWait(Routine::Handle h, RoutineWait::Kind kind) {
    // Starts from a blank wait, so no predicate or child of an earlier one lingers. Callers must
    // therefore fill in their own fields afterwards.
    h.promise().wait = RoutineWait{};
    h.promise().wait.kind = kind;
    h.promise().wait.frame = Time::frameCount();
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, RoutineWait::Kind::NextFrame); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    SetWait(h, RoutineWait::Kind::Seconds);
    h.promise().wait.until = Time::time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    SetWait(h, RoutineWait::Kind::SecondsRealtime);
    h.promise().wait.until = Time::unscaledTime() + seconds;
}

void SetPredicateWait(Routine::Handle h, RoutineWait::Kind kind, std::function<bool()> predicate) {
    SetWait(h, kind);
    h.promise().wait.predicate = std::move(predicate);
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    Engine* e = Engine::Instance();
    if (!e) {
        // The awaiter took the child's handle out of its Routine, so nothing else would free it.
        // Returning false lets the parent continue at once.
        child.destroy();
        return false;
    }
    // Suspend the parent only when the child did not finish synchronously.
    return e->StartChild(child, parent.promise().state);
}

}  // namespace eng
