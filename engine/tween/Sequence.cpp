/*
 * Lays tweens and callbacks out on one timeline, which TweenManager later plays through
 * SequenceGoto. Adopt claims a tween for the sequence, then the adding call stores it with its
 * start time and stretches the sequence's duration. lastAppendAt remembers where Join places its
 * tween.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {
// A tween joins a sequence only once, and only before it has begun.
bool Adopt(TweenState& seq, const Tween& t) {
    auto& child = t.State();
    if (!child || child.get() == &seq) return false;
    if (child->parent || child->started || child->killed) {
        Log::Warning("A tween that already runs, or belongs to a sequence, cannot join another sequence");
        return false;
    }
    // FullDuration counts an endless tween as one loop, so the child must really end after one to
    // fit its slot.
    if (child->loops < 0) {
        Log::Warning("A tween that loops forever plays once inside a sequence");
        child->loops = 1;
    }
    // A set parent makes TweenManager::Update skip the tween and drop it from its own list.
    child->parent = &seq;
    return true;
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
    if (!s_ || !Adopt(*s_, t)) return *this;
    float at = s_->duration;
    s_->children.push_back({t.State(), nullptr, at});
    s_->lastAppendAt = at;
    // The length is read now, so set delay and loops before appending: delay 0.5 plus two loops of
    // 1 s appended at 3 gives 5.5.
    s_->duration = at + t.State()->FullDuration();
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    if (!s_ || !Adopt(*s_, t)) return *this;
    float at = s_->lastAppendAt;
    s_->children.push_back({t.State(), nullptr, at});
    s_->duration = std::max(s_->duration, at + t.State()->FullDuration());
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
    if (!s_ || !Adopt(*s_, t)) return *this;
    at = std::max(0.0f, at);
    s_->children.push_back({t.State(), nullptr, at});
    s_->lastAppendAt = at;
    s_->duration = std::max(s_->duration, at + t.State()->FullDuration());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // lastAppendAt stays put, so a following Join still lines up with the previous tween, not the
    // gap.
    if (s_) s_->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!s_) return *this;
    seconds = std::max(0.0f, seconds);
    for (auto& c : s_->children) c.at += seconds;
    s_->lastAppendAt += seconds;
    s_->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    if (s_) s_->children.push_back({nullptr, std::move(f), s_->duration});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
    if (!s_) return *this;
    at = std::max(0.0f, at);
    s_->children.push_back({nullptr, std::move(f), at});
    s_->duration = std::max(s_->duration, at);
    return *this;
}

}  // namespace eng
