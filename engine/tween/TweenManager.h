#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace eng {

// Runs every tween once per frame in the tween phase. One per engine: it hooks itself into the
// engine that exists when the first tween is made, and starts empty again with a new engine.
class TweenManager {
public:
    static TweenManager& Get();

    // Makes a tween run from now on (the factories call this).
    void Register(const std::shared_ptr<TweenState>& tween);
    // Advances every tween; the engine hook calls it with the frame's deltas.
    void Update(float scaledDelta, float unscaledDelta);

    // Kills the tweens on `target` (and the sequences that drive one). Returns how many.
    int Kill(const void* target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    bool IsTweeningId(std::string_view id) const;
    int ActiveCount() const;

    // Jumps a tween to a position (delay included). True when it reached its end.
    static bool ApplyAt(TweenState& s, float position);
    // Marks a tween finished: OnComplete, then OnKill.
    static void Finish(TweenState& s);
    // Ends a tween: with `complete` it first jumps to its end and runs OnComplete. Runs OnKill.
    static void KillState(TweenState& s, bool complete);

private:
    TweenManager() = default;
    void EnsureHooked();
    static bool Involves(const TweenState& s, const void* target, std::string_view id, bool byId);
    static bool ApplySequence(TweenState& s, float local);
    static void SequenceGoto(TweenState& s, float p, bool backward);
    static void SequenceRewind(TweenState& s);
    static void ApplyProgress(TweenState& s, float t);

    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::weak_ptr<int> hookToken_;
    Subscription hook_;
};

}  // namespace eng
