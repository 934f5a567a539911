#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace eng {
class GameObject;
class Image;
class Sprite;
}  // namespace eng

// One fake pointer that loops a move-and-click over a target: a control on a canvas, or a world
// object seen through the main camera. Everything runs on scaled time, so a paused game holds it.
// The pointer image never takes the pointer: the click it teaches goes through to the control.
class OnboardingHint : public eng::Component {
public:
    float startDelay = 5;
    float loopDelay = 2;
    // Canvas units, added to the target's point.
    eng::Vec2 targetOffset{0, 0};
    // Where each loop's move starts, relative to the target point (canvas units, y up).
    eng::Vec2 targetStartOffset{100, -100};
    float moveDuration = 0.5f;
    int moveCount = 1;
    bool holdMouseWhileMoving = false;
    eng::Ease moveEase = eng::Ease::OutQuart;
    float fadeDuration = 0.3f;
    float clickDuration = 0.3f;
    float clickDelay = 1;
    int clickCount = 2;
    eng::Weak<eng::Image> cursorIcon;
    std::shared_ptr<eng::Sprite> cursorSprite;
    std::shared_ptr<eng::Sprite> cursorSpritePressed;
    eng::Weak<eng::GameObject> targetTransform;

    void Show(eng::GameObject* target);
    void Hide();
    // The animation loop is running (it ends when a hide's fade has finished).
    bool IsLooping() const { return loop.IsRunning(); }
    // The pointer can be seen.
    bool IsVisible() const;
    // The target's point on the pointer's canvas (canvas units, y up); (0, 0) without a target.
    eng::Vec2 TargetPoint() const;

    void Awake() override;

    // A hint with its pointer image under `parent` (an overlay canvas), hidden.
    static OnboardingHint* Create(eng::GameObject* parent, const char* name);

private:
    eng::Routine AnimationLoop();
    void SetPressed(bool pressed);
    void SetAlpha(float alpha);
    void KillPointerTweens();

    eng::RoutineHandle loop;
};
