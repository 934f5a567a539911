#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace eng {

class Component;
struct RoutineState;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, SecondsRealtime, Until, While, Child, Ready };
    Kind kind = Kind::None;
    uint64_t frame = 0;   // frame in which it suspended; every wait resumes on a later frame
    double until = 0;     // target time for the timed waits
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
};

// A resumable routine (C++20 coroutine). Write it as a function returning Routine that uses
// co_await on the waits below. Rules for g++ 12: parameters by value, no capturing lambdas as
// coroutines, each co_await as its own statement, and no temporary closure with non-trivial captures
// (a shared_ptr, a std::function, a string) inside a co_await expression: g++ 12 destroys it twice.
// Bind such a lambda to a local variable and await WaitUntil(local).
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child: the parent goes on once the child has finished.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    Handle handle_;
};

// The scheduler's record of one running routine.
struct RoutineState {
    Routine::Handle handle;
    Weak<Component> owner;
    std::shared_ptr<RoutineState> parent;  // set for children; they die with their parent
    bool running = false;
    bool killed = false;
    bool finished = false;
    uint64_t startFrame = 0;
    void Destroy();
};

// Caller's handle on a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->finished && !s->killed;
    }
    void Stop();
    void Reset() { state_.reset(); }

private:
    std::weak_ptr<RoutineState> state_;
};

// ---- waits -----------------------------------------------------------------------------------

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Scaled game time: stands still while the time scale is 0. A wait of 0 resumes on a later frame.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Real (unscaled) time: runs on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

void SetPredicateWait(Routine::Handle h, RoutineWait::Kind kind, std::function<bool()> predicate);

// Resumes once the predicate holds (WaitUntil) or stops holding (WaitWhile), checked each frame.
template <RoutineWait::Kind KIND>
struct PredicateWait {
    std::function<bool()> predicate;
    template <class F>
    explicit PredicateWait(F&& p) : predicate(std::forward<F>(p)) {
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                      "g++ 12 destroys a temporary closure with non-trivial captures twice inside co_await: "
                      "bind the lambda to a local variable first");
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        SetPredicateWait(h, KIND, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

struct WaitUntil : PredicateWait<RoutineWait::Kind::Until> {
    using PredicateWait::PredicateWait;
};
struct WaitWhile : PredicateWait<RoutineWait::Kind::While> {
    using PredicateWait::PredicateWait;
};

// ---- futures ---------------------------------------------------------------------------------

// The result of asynchronous work. It may be completed from any thread; a routine awaiting it
// always resumes on the main thread, in the routine phase.
template <class T>
class Future {
public:
    struct Shared {
        mutable std::mutex mutex;
        bool ready = false;
        std::optional<T> value;
    };
    Future() : shared_(std::make_shared<Shared>()) {}
    explicit Future(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}

    bool IsReady() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->ready;
    }
    // The value; only valid once ready.
    T Get() const {
        std::lock_guard lock(shared_->mutex);
        return *shared_->value;
    }
    void SetValue(T value) {
        std::lock_guard lock(shared_->mutex);
        shared_->value = std::move(value);
        shared_->ready = true;
    }

    static Future FromValue(T value) {
        Future f;
        f.SetValue(std::move(value));
        return f;
    }

    struct Awaiter {
        std::shared_ptr<Shared> shared;
        bool await_ready() const {
            std::lock_guard lock(shared->mutex);
            return shared->ready;
        }
        void await_suspend(Routine::Handle h) {
            auto s = shared;
            h.promise().wait = RoutineWait{};
            h.promise().wait.kind = RoutineWait::Kind::Ready;
            h.promise().wait.predicate = [s] {
                std::lock_guard lock(s->mutex);
                return s->ready;
            };
            StampFrame(h);
        }
        T await_resume() const {
            std::lock_guard lock(shared->mutex);
            return *shared->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{shared_}; }

private:
    static void StampFrame(Routine::Handle h);
    std::shared_ptr<Shared> shared_;
};

// Frame stamp helper shared by the awaiters (defined in Routine.cpp).
void StampRoutineWaitFrame(Routine::Handle h);

template <class T>
void Future<T>::StampFrame(Routine::Handle h) {
    StampRoutineWaitFrame(h);
}

}  // namespace eng
