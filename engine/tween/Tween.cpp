/*
 * Implements the handle that game code uses to configure and steer a tween. Setters write into the
 * shared TweenState and return the handle for chaining, and an empty handle ignores them. Kill,
 * Complete and Goto pass the state on to TweenManager.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"

namespace eng {

Tween& Tween::SetEase(Ease ease) {
    if (s_) {
        s_->ease = ease;
        // ApplyProgress prefers a curve over the ease, so a leftover curve would hide the new
        // ease.
        s_->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (s_) {
        s_->ease = ease;
        s_->overshoot = overshoot;
        s_->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (s_) s_->curve = std::make_shared<AnimationCurve>(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Once started, a new delay would shift the tween's position, which is elapsed minus delay.
    if (s_ && !s_->started) s_->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (s_) {
        // Zero becomes one loop and any negative count becomes -1, forever.
        s_->loops = loops < 0 ? -1 : std::max(1, loops);
        s_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (s_) s_->id = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(const void* key, const Object* life) {
    if (s_) {
        s_->targetKey = key;
        s_->targetLife = life ? life->LifeToken() : nullptr;
    }
    return *this;
}

Tween& Tween::SetLink(const Object* owner) {
    if (s_) s_->linkLife = owner ? owner->LifeToken() : nullptr;
    return *this;
}

Tween& Tween::SetUpdate(TimeBase base) {
    if (s_) s_->timeBase = base;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> f) {
    if (s_) s_->onStart = std::move(f);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
    if (s_) s_->onUpdate = std::move(f);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> f) {
    if (s_) s_->onStepComplete = std::move(f);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
    if (s_) s_->onComplete = std::move(f);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> f) {
    if (s_) s_->onKill = std::move(f);
    return *this;
}

void Tween::Pause() {
    // Update tests this flag but SequenceGoto does not, so a sequence keeps driving a paused
    // child.
    if (s_) s_->playing = false;
}
void Tween::Play() {
    if (s_) s_->playing = true;
}

void Tween::Kill(bool complete) {
    if (s_ && !s_->killed) TweenManager::KillState(*s_, complete);
}

void Tween::Complete() {
    Kill(true);
}

void Tween::Goto(float time) {
    // Jumping past the delay can still capture the start values and run OnStart. The result is
    // ignored, so a tween sent to its end completes on its next Update.
    if (s_ && !s_->killed && s_->TargetAlive()) TweenManager::ApplyAt(*s_, std::max(0.0f, time));
}

float Tween::Duration(bool includeLoops) const {
    if (!s_) return 0;
    // With delay 1, duration 2 and 3 loops this gives 7, or 2 without loops, where the delay is
    // left out too.
    return includeLoops ? s_->FullDuration() : s_->duration;
}

const std::string& Tween::Id() const {
    static const std::string empty;
    return s_ ? s_->id : empty;
}

}  // namespace eng
