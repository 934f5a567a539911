#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace eng {

// A timeline of tweens and callbacks that plays as one tween. Tweens put into a sequence stop
// running on their own; the sequence drives them (and their delays) on its own clock.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}

    // After everything so far.
    Sequence& Append(const Tween& t);
    // At the same time as the last appended (or inserted) tween.
    Sequence& Join(const Tween& t);
    Sequence& Insert(float at, const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float at, std::function<void()> f);
};

}  // namespace eng
