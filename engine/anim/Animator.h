#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSet.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace eng {

class Sprite;

// Plays the states of an AnimationSet on its object: frames advance by the frame's time times
// `speed` (0 holds the frame), triggers move between states, and every event whose time the
// playhead crosses fires, however many fall into one frame. The shown frame goes to a
// SpriteRenderer or a UI Image on the same object (sprites from the set's folder). Events fire only
// when playback moves over them: Play, or a state held at speed 0, fires nothing, and an event at a
// state's start fires once the playhead leaves it.
class Animator : public Component {
public:
    float speed = 1;
    TimeBase timeBase = TimeBase::Scaled;

    void SetAnimationSet(std::shared_ptr<const AnimationSet> set);
    const AnimationSet* animationSet() const { return set_.get(); }
    const std::shared_ptr<const AnimationSet>& sharedAnimationSet() const { return set_; }

    // Starts a state from its beginning (even when it is already playing). Unknown names log.
    void Play(const std::string& state);
    // Puts the playhead `normalizedTime` (0..1) into a state without firing anything on the way:
    // picking up where another set left off. Unknown names log and change nothing.
    void PlayAt(const std::string& state, float normalizedTime);
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const;

    const std::string& CurrentState() const;
    bool IsPlaying(const std::string& state) const { return CurrentState() == state; }
    int CurrentFrame() const { return frame_; }
    const std::string& CurrentSprite() const;
    float StateTime() const { return time_; }
    // 0..1 through the current state.
    float NormalizedTime() const;
    bool StateEnded() const { return ended_; }

    // Calls `handler` when an event of that name fires (an animation event bound to a method).
    [[nodiscard]] Subscription BindEvent(const std::string& name, std::function<void()> handler);
    // Every event fires here too, with its name.
    Event<const std::string&> onEvent;
    // The shown sprite changed (a sprite renderer on the object follows it).
    Event<const std::string&> onSpriteChanged;

    // Advances by `seconds` of state time (speed already applied). Update calls it.
    void Advance(float seconds);

    void OnEnable() override;
    void Update() override;

private:
    void Enter(int stateIndex);
    void Fire(const std::string& name);
    void ApplyTriggers();
    void SetFrame(int frame);

    std::shared_ptr<const AnimationSet> set_;
    // The frames' sprites, looked up in the set's folder the first time each is shown (per state,
    // per frame), so playing allocates nothing once every frame has been seen.
    std::vector<std::vector<std::shared_ptr<Sprite>>> sprites_;
    std::vector<std::vector<bool>> spriteLooked_;
    int state_ = -1;
    int frame_ = -1;
    float time_ = 0;
    bool ended_ = false;
    bool firstStep_ = true;  // events at time 0 fire on the first step that moves
    std::vector<std::string> triggers_;
    struct Binding {
        uint64_t id;
        std::string name;
        std::shared_ptr<std::function<void()>> fn;  // null once unbound during a fire
    };
    // Shared with the subscriptions, which may outlive the animator. Handlers unbound while an event
    // fires are only cleared then and removed afterwards, so firing needs no copy of the list.
    struct Bindings {
        std::vector<Binding> list;
        int firing = 0;
        bool dirty = false;
    };
    std::shared_ptr<Bindings> bindings_ = std::make_shared<Bindings>();
    uint64_t nextBinding_ = 0;
};

}  // namespace eng
