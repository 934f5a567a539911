#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace eng {

void Animator::SetAnimationSet(std::shared_ptr<const AnimationSet> set) {
    set_ = std::move(set);
    sprites_.clear();
    spriteLooked_.clear();
    if (set_)
        for (const FrameAnimation& state : set_->states) {
            sprites_.emplace_back(state.frames.size());
            spriteLooked_.emplace_back(state.frames.size(), false);
        }
    state_ = -1;
    frame_ = -1;
    triggers_.clear();
    if (set_ && !set_->defaultState.empty()) Enter(set_->IndexOf(set_->defaultState));
}

void Animator::OnEnable() {
    if (set_ && state_ < 0 && !set_->defaultState.empty()) Enter(set_->IndexOf(set_->defaultState));
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return set_ && state_ >= 0 ? set_->states[state_].name : none;
}

const std::string& Animator::CurrentSprite() const {
    static const std::string none;
    if (!set_ || state_ < 0 || frame_ < 0) return none;
    return set_->states[state_].frames[frame_].sprite;
}

float Animator::NormalizedTime() const {
    if (!set_ || state_ < 0) return 0;
    float len = set_->states[state_].Length();
    return len > 0 ? std::min(1.0f, time_ / len) : 1.0f;
}

void Animator::Play(const std::string& state) {
    if (!set_) {
        Log::Warning("Animator on " + (gameObject() ? gameObject()->name() : std::string("?")) +
                     " has no animation set to play " + state);
        return;
    }
    int i = set_->IndexOf(state);
    if (i < 0) {
        Log::Warning("Animation state not found: " + state + " in " + set_->name);
        return;
    }
    Enter(i);
}

void Animator::PlayAt(const std::string& state, float normalizedTime) {
    const int i = set_ ? set_->IndexOf(state) : -1;
    if (i < 0) {
        Log::Warning("Animation state not found: " + state + " in " + (set_ ? set_->name : std::string("?")));
        return;
    }
    Enter(i);
    const FrameAnimation& clip = set_->states[state_];
    const float len = clip.Length();
    time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * len;
    // Events at the state's start fire once the playhead leaves it, as after Play; anything further
    // on counts as passed already.
    firstStep_ = time_ <= 0;
    ended_ = len > 0 && time_ >= len && !clip.loop;
    SetFrame(clip.frames.empty() ? -1 : clip.FrameAt(std::min(time_, std::max(0.0f, len - 1e-6f))));
}

void Animator::Enter(int stateIndex) {
    if (!set_ || stateIndex < 0) return;
    state_ = stateIndex;
    time_ = 0;
    ended_ = false;
    firstStep_ = true;
    frame_ = -1;
    SetFrame(set_->states[state_].frames.empty() ? -1 : 0);
}

void Animator::SetFrame(int frame) {
    if (frame == frame_) return;
    frame_ = frame;
    if (frame_ < 0) return;
    const std::string& name = CurrentSprite();
    if (!set_->folder.empty() && gameObject()) {
        auto* sr = gameObject()->GetComponent<SpriteRenderer>();
        auto* img = sr ? nullptr : gameObject()->GetComponent<Image>();
        if (sr || img) {
            std::shared_ptr<Sprite>& sprite = sprites_[state_][frame_];
            if (!spriteLooked_[state_][frame_]) {
                spriteLooked_[state_][frame_] = true;
                sprite = SpriteAssets::Get(set_->folder, name);
            }
            if (sprite) {
                if (sr) sr->sprite = sprite;
                if (img) img->sprite = sprite;
            }
        }
    }
    onSpriteChanged.Invoke(name);
}

void Animator::SetTrigger(const std::string& trigger) {
    if (!IsTriggerSet(trigger)) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
    std::erase(triggers_, trigger);
}

bool Animator::IsTriggerSet(const std::string& trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

void Animator::ApplyTriggers() {
    if (!set_ || triggers_.empty()) return;
    // A trigger stays set until a transition from the current state uses it.
    for (const auto& t : set_->transitions) {
        if (t.from != "*" && t.from != CurrentState()) continue;
        auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (it == triggers_.end()) continue;
        triggers_.erase(it);
        Enter(set_->IndexOf(t.to));
        return;
    }
}

Subscription Animator::BindEvent(const std::string& name, std::function<void()> handler) {
    uint64_t id = ++nextBinding_;
    bindings_->list.push_back({id, name, std::make_shared<std::function<void()>>(std::move(handler))});
    std::weak_ptr<Bindings> weak = bindings_;
    return Subscription([weak, id] {
        auto b = weak.lock();
        if (!b) return;
        auto it = std::find_if(b->list.begin(), b->list.end(), [id](const Binding& x) { return x.id == id; });
        if (it == b->list.end()) return;
        if (b->firing > 0) {
            it->fn.reset();
            b->dirty = true;
        } else {
            b->list.erase(it);
        }
    });
}

void Animator::Fire(const std::string& name) {
    Weak<Animator> self(this);
    onEvent.Invoke(name);
    if (!self) return;
    // Held so a handler that destroys the animator does not pull the list from under the loop.
    std::shared_ptr<Bindings> keep = bindings_;
    Bindings& b = *keep;
    ++b.firing;
    // The handlers bound when the event began; ones bound now answer from the next event.
    const size_t count = b.list.size();
    for (size_t i = 0; i < count && i < b.list.size(); ++i) {
        if (b.list[i].name != name || !b.list[i].fn) continue;
        std::shared_ptr<std::function<void()>> fn = b.list[i].fn;
        if (*fn) (*fn)();
    }
    if (--b.firing == 0 && b.dirty) {
        std::erase_if(b.list, [](const Binding& x) { return !x.fn; });
        b.dirty = false;
    }
}

void Animator::Advance(float seconds) {
    if (!set_ || state_ < 0) return;
    ApplyTriggers();
    Weak<Animator> self(this);
    // Long frames may wrap a looping clip or run through "next" states several times.
    for (int guard = 0; guard < 64; ++guard) {
        const FrameAnimation& clip = set_->states[state_];
        int stateAtStart = state_;
        float len = clip.Length();
        float from = time_;
        float to = time_ + std::max(0.0f, seconds);
        bool wraps = len > 0 && to >= len && (clip.loop || !clip.next.empty());
        float stop = wraps ? len : (len > 0 ? std::min(to, len) : 0.0f);
        // Only playback that moves crosses anything: a state entered and held (speed 0, a rewind
        // every frame) fires nothing, not even the events at its start.
        const bool moves = stop > from;
        for (const auto& m : clip.events) {
            bool crossed = moves && (firstStep_ ? (m.time >= from && m.time <= stop)
                                                : (m.time > from && m.time <= stop));
            // An event at the very end of a looping clip fires once, as the end, not again as 0.
            if (!crossed) continue;
            Fire(m.name);
            // An event changed the state, or switched the animator off: its frame stays as it is.
            if (!self || state_ != stateAtStart || !set_ || !enabled()) return;
        }
        if (moves) firstStep_ = false;
        if (!wraps) {
            time_ = stop;
            if (len > 0 && to >= len && !clip.loop) ended_ = true;
            SetFrame(clip.FrameAt(std::min(time_, std::max(0.0f, len - 1e-6f))));
            return;
        }
        seconds = to - len;
        if (clip.loop) {
            time_ = 0;
            // Events at 0 of the next pass fire from there (they are not the end of this one).
            for (const auto& m : clip.events)
                if (m.time <= 0) {
                    Fire(m.name);
                    if (!self || state_ != stateAtStart || !enabled()) return;
                }
        } else {
            Enter(set_->IndexOf(clip.next));
        }
        if (seconds <= 0) {
            SetFrame(set_->states[state_].FrameAt(time_));
            return;
        }
    }
}

void Animator::Update() {
    float dt = timeBase == TimeBase::Unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    float clipSpeed = (set_ && state_ >= 0) ? set_->states[state_].speed : 1.0f;
    Advance(dt * std::max(0.0f, speed) * clipSpeed);
}

}  // namespace eng
