/*
 * Holds the running tweens and advances them once per frame from an engine hook. Update adds the
 * frame's delta to each tween's elapsed time and hands it to ApplyAt, which starts the tween after
 * its delay, works out the loop and writes the value through ApplyProgress. Sequences take the
 * ApplySequence and SequenceGoto path instead, which calls ApplyAt again for the children.
 * Callbacks may kill the very tween being stepped, so the code tests killed after running them.
 * Killing only sets that flag, and Update removes dead entries after its loop.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace eng {

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    manager.EnsureHooked();
    return manager;
}

void TweenManager::EnsureHooked() {
    // The hook's lambda owns a token; when its engine goes, the token goes with the hook list, and
    // the next engine gets a fresh hook and an empty tween list.
    if (!hookToken_.expired()) return;
    Engine* engine = Engine::Instance();
    if (!engine) return;
    // Tweens left from an earlier engine, or made before there was one, are dropped here.
    tweens_.clear();
    auto token = std::make_shared<int>(0);
    hookToken_ = token;
    hook_ = engine->AddPhaseHook(FramePhase::Tween, [token] {
        TweenManager::Get().Update(Time::deltaTime(), Time::unscaledDeltaTime());
    });
}

void TweenManager::Register(const std::shared_ptr<TweenState>& tween) {
    if (tween) tweens_.push_back(tween);
}

void TweenManager::ApplyProgress(TweenState& s, float t) {
    if (!s.apply || !s.TargetAlive()) return;
    float e;
    if (s.curve && !s.curve->Empty()) {
        float t0 = s.curve->StartTime(), t1 = s.curve->EndTime();
        // Progress is stretched over the curve's own time range: with keys from 2 to 4, t = 0.5
        // reads the curve at 3.
        e = s.curve->Evaluate(t0 + (t1 - t0) * t);
    } else {
        e = EvaluateEase(s.ease, t, s.overshoot);
    }
    s.apply(e);
}

bool TweenManager::ApplyAt(TweenState& s, float position) {
    // Stored even during the delay, because Update builds the next position from it.
    s.elapsed = position;
    if (!s.started) {
        if (position < s.delay) return false;
        s.started = true;
        // Start values are read once, after the delay, so the tween picks up whatever earlier
        // tweens left behind.
        if (s.capture && s.TargetAlive()) s.capture();
        if (s.onStart) s.onStart();
        // True only means stopped here. Callers test killed before treating it as a normal end.
        if (s.killed) return true;
    }
    float local = std::max(0.0f, position - s.delay);
    if (s.isSequence) return ApplySequence(s, local);

    bool infinite = s.loops < 0;
    int loops = infinite ? 1 : std::max(1, s.loops);
    if (!infinite && local >= s.duration * static_cast<float>(loops)) {
        // An even number of yoyo loops finishes on the way back, so the start value is the final
        // one.
        bool endsAtStart = s.loopType == LoopType::Yoyo && loops % 2 == 0;
        ApplyProgress(s, endsAtStart ? 0.0f : 1.0f);
        s.completedLoops = loops;
        return true;
    }
    // Only endless tweens get here with no duration, as finite ones ended above. It also guards
    // the division below.
    if (s.duration <= 0) {
        ApplyProgress(s, 1.0f);
        return false;
    }
    // With duration 2 and local 2.5, loop is 1 and within is 0.5, so t is 0.25, or 0.75 on a
    // yoyo's way back.
    int loop = static_cast<int>(std::floor(local / s.duration));
    float within = local - static_cast<float>(loop) * s.duration;
    if (loop > s.completedLoops) {
        s.completedLoops = loop;
        // Runs once even if a long step crosses several loops, and not for the last loop of a
        // finite tween, which returned above.
        if (s.onStepComplete) s.onStepComplete();
        if (s.killed) return true;
    }
    float t = within / s.duration;
    if (s.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    ApplyProgress(s, t);
    return false;
}

void TweenManager::SequenceGoto(TweenState& s, float p, bool backward) {
    float from = s.seqPosition;
    if (!backward) {
        for (size_t i = 0; i < s.children.size() && !s.killed; ++i) {
            auto& c = s.children[i];
            if (!c.tween) {
                // The range excludes the old position and includes the new one, so a callback
                // fires once per forward pass. The initial position of -1 lets a callback at 0
                // fire.
                if (c.callback && from < c.at && c.at <= p) c.callback();
                continue;
            }
            TweenState& t = *c.tween;
            if (t.killed) continue;
            float local = p - c.at;
            // A child whose turn has not come must not be started, or it would capture its start
            // value too early.
            if (local < 0 && !t.started) continue;
            local = std::clamp(local, 0.0f, t.FullDuration());
            // A child that already sits at this point is left alone, so it does not overwrite
            // an earlier child of the same property.
            if (t.started && local == t.elapsed) continue;
            bool done = ApplyAt(t, local);
            if (t.onUpdate && !t.killed) t.onUpdate();
            if (done && !t.complete && !t.killed) {
                t.complete = true;
                if (t.onComplete) t.onComplete();
            }
        }
    } else {
        // Going back runs in reverse order, so where children share a property the earlier one
        // writes last. Callbacks are not run, and children that never started are skipped.
        for (size_t i = s.children.size(); i-- > 0 && !s.killed;) {
            auto& c = s.children[i];
            if (!c.tween || c.tween->killed || !c.tween->started) continue;
            float local = std::clamp(p - c.at, 0.0f, c.tween->FullDuration());
            if (local == c.tween->elapsed) continue;
            ApplyAt(*c.tween, local);
            // Lets OnComplete run again on the next forward pass.
            c.tween->complete = false;
        }
    }
    s.seqPosition = p;
}

void TweenManager::SequenceRewind(TweenState& s) {
    // Last to first, so the earliest child's start value is the one that stays. Children remain
    // started and replay from the values captured the first time.
    for (size_t i = s.children.size(); i-- > 0;) {
        auto& c = s.children[i];
        if (!c.tween || c.tween->killed) continue;
        if (c.tween->started) ApplyAt(*c.tween, 0);
        c.tween->complete = false;
        c.tween->completedLoops = 0;
    }
    // Back before zero, so callbacks at 0 fire again in the next loop.
    s.seqPosition = -1;
}

bool TweenManager::ApplySequence(TweenState& s, float local) {
    const float d = s.duration;
    bool infinite = s.loops < 0;
    int loops = infinite ? 1 : std::max(1, s.loops);
    if (d <= 0) {
        SequenceGoto(s, 0, false);
        return !infinite;
    }
    bool ended = !infinite && local >= d * static_cast<float>(loops);
    // With d = 2, 3 loops and local 5, target is 2 and within is 1. At local 6.3 the sequence has
    // ended: target is held at 2 and within at 2.
    int target = static_cast<int>(std::floor(local / d));
    if (!infinite) target = std::min(target, loops - 1);
    float within = ended ? d : local - static_cast<float>(target) * d;
    // Finish each loop boundary we crossed this step (a long frame may cross several).
    for (int guard = 0; s.completedLoops < target && guard < 10000 && !s.killed; ++guard) {
        bool back = s.loopType == LoopType::Yoyo && s.completedLoops % 2 == 1;
        // Running each crossed loop to its edge makes the children reach their end values and
        // fires the callbacks that the step would otherwise jump over.
        SequenceGoto(s, back ? 0 : d, back);
        ++s.completedLoops;
        if (s.onStepComplete) s.onStepComplete();
        if (s.killed) return true;
        if (s.loopType == LoopType::Restart) SequenceRewind(s);
    }
    // If the guard stopped the loop early, the count catches up here, so the next step does not
    // resume the backlog.
    if (s.completedLoops < target) s.completedLoops = target;
    bool back = s.loopType == LoopType::Yoyo && target % 2 == 1;
    SequenceGoto(s, back ? d - within : within, back);
    return ended;
}

void TweenManager::Finish(TweenState& s) {
    if (s.killed) return;
    s.complete = true;
    if (s.onComplete) s.onComplete();
    if (s.killed) return;  // OnComplete killed it and ran OnKill already
    s.killed = true;
    if (s.onKill) s.onKill();
}

void TweenManager::KillState(TweenState& s, bool complete) {
    if (s.killed) return;
    if (complete && s.TargetAlive()) {
        float end = s.FullDuration();
        if (s.loops < 0) {
            // Forever: finish the loop it is in.
            s.loops = s.completedLoops + 1;
            // With delay 1, duration 2 and 3 loops done, loops becomes 4 and the end is at 9.
            end = s.delay + static_cast<float>(s.loops) * s.duration;
        }
        // A tween still in its delay is started by this jump, so capture and OnStart run before
        // the end value is written.
        ApplyAt(s, end);
        if (s.killed) return;
        s.complete = true;
        if (s.onComplete) s.onComplete();
        if (s.killed) return;
    }
    s.killed = true;
    // With a dead target or link neither the jump nor a callback happens, as they could reach into
    // the destroyed object.
    if (s.onKill && s.TargetAlive()) s.onKill();
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // Tweens added by callbacks during this loop wait for the next frame. The second bound covers
    // the list being cleared meanwhile.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
        // A copy of the pointer keeps the state alive and valid if a callback makes the list grow
        // and move.
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->killed || s->parent) continue;
        if (!s->TargetAlive()) {
            // Its object is gone: nothing of it may be touched, callbacks included.
            s->killed = true;
            continue;
        }
        if (!s->playing) continue;
        float dt = s->timeBase == TimeBase::Unscaled ? unscaledDelta : scaledDelta;
        bool done = ApplyAt(*s, s->elapsed + dt);
        if (s->killed) continue;
        // Also runs during the delay, when no value has been written yet.
        if (s->onUpdate) s->onUpdate();
        if (done) Finish(*s);
    }
    // Tweens adopted by a sequence leave the list here too. The sequence's child entry keeps them
    // alive.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->killed || s->parent; });
}

bool TweenManager::Involves(const TweenState& s, const void* target, std::string_view id, bool byId) {
    if (byId ? (s.id == id) : (target && s.targetKey == target)) return true;
    // A sequence matches through its live children, at any depth, so killing one child's target
    // ends the whole sequence.
    for (auto& c : s.children)
        if (c.tween && !c.tween->killed && Involves(*c.tween, target, id, byId)) return true;
    return false;
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Copy: completing one may start others.
    auto list = tweens_;
    for (auto& s : list)
        if (!s->killed && !s->parent && Involves(*s, target, {}, false)) {
            KillState(*s, complete);
            ++n;
        }
    return n;
}

int TweenManager::KillById(std::string_view id, bool complete) {
    int n = 0;
    auto list = tweens_;
    for (auto& s : list)
        if (!s->killed && !s->parent && Involves(*s, nullptr, id, true)) {
            KillState(*s, complete);
            ++n;
        }
    return n;
}

void TweenManager::KillAll(bool complete) {
    // A copy again, since completing tweens can register new ones, which survive this call.
    auto list = tweens_;
    for (auto& s : list)
        if (!s->parent) KillState(*s, complete);
}

bool TweenManager::IsTweening(const void* target) const {
    for (auto& s : tweens_)
        if (!s->killed && !s->parent && s->TargetAlive() && Involves(*s, target, {}, false)) return true;
    return false;
}

bool TweenManager::IsTweeningId(std::string_view id) const {
    for (auto& s : tweens_)
        if (!s->killed && !s->parent && Involves(*s, nullptr, id, true)) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto& s : tweens_)
        if (!s->killed && !s->parent && s->TargetAlive()) ++n;
    return n;
}

}  // namespace eng
