#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace eng {

// Which clock a tween runs on. Scaled time stands still while the game is paused.
enum class TimeBase { Scaled, Unscaled };
enum class LoopType { Restart, Yoyo };

// The shared state of one tween or sequence. Game code holds it through the Tween handle.
struct TweenState {
    // Set up by the factory.
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    float overshoot = 1.70158f;
    std::shared_ptr<AnimationCurve> curve;  // replaces the ease when set
    int loops = 1;                          // -1 = forever
    LoopType loopType = LoopType::Restart;
    TimeBase timeBase = TimeBase::Scaled;
    std::string id;
    const void* targetKey = nullptr;         // what Tweens::Kill(target) matches
    std::shared_ptr<bool> targetLife;        // the tween dies with this
    std::shared_ptr<bool> linkLife;          // an optional owner of the callbacks
    std::function<void()> capture;           // reads the start values, on the first step after the delay
    std::function<void(float eased)> apply;  // writes the value for an eased progress
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Sequences.
    struct Child {
        std::shared_ptr<TweenState> tween;  // null for a callback
        std::function<void()> callback;
        float at = 0;
    };
    bool isSequence = false;
    std::vector<Child> children;
    float lastAppendAt = 0;
    float seqPosition = -1;  // last evaluated position inside one loop

    // Run state.
    TweenState* parent = nullptr;
    float elapsed = 0;  // time since the tween began, delay included
    bool started = false;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    int completedLoops = 0;

    // The delay plus every loop (infinite loops count once).
    float FullDuration() const { return delay + duration * static_cast<float>(loops < 0 ? 1 : loops); }
    bool TargetAlive() const { return (!targetLife || *targetLife) && (!linkLife || *linkLife); }
};

// A handle to a running tween. Default-constructed handles are empty; every call on an empty or
// finished handle is harmless. Handles may be kept across frames: a dead tween reads as inactive.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : s_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(std::string id);
    // What Tweens::Kill(target) matches; the tween is killed, without callbacks, once `life` dies.
    Tween& SetTarget(const void* key, const Object* life);
    Tween& SetTarget(const Object* target) { return SetTarget(target, target); }
    // Also dies (without callbacks) with `owner`, typically the component whose callbacks these are.
    Tween& SetLink(const Object* owner);
    Tween& SetUpdate(TimeBase base);
    Tween& OnStart(std::function<void()> f);
    Tween& OnUpdate(std::function<void()> f);
    Tween& OnStepComplete(std::function<void()> f);
    Tween& OnComplete(std::function<void()> f);
    Tween& OnKill(std::function<void()> f);

    void Pause();
    void Play();
    // Stops the tween. With `complete`, it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end value, runs OnComplete and kills the tween (infinite loops end their current
    // loop).
    void Complete();
    // Jumps to a time (delay included) without firing completion.
    void Goto(float time);

    bool IsActive() const { return s_ && !s_->killed; }
    bool IsPlaying() const { return IsActive() && s_->playing; }
    bool IsComplete() const { return s_ && s_->complete; }
    float Elapsed() const { return s_ ? s_->elapsed : 0; }
    float Duration(bool includeLoops = true) const;
    const std::string& Id() const;
    bool Valid() const { return static_cast<bool>(s_); }
    const std::shared_ptr<TweenState>& State() const { return s_; }

protected:
    std::shared_ptr<TweenState> s_;
};

}  // namespace eng
