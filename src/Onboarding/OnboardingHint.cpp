/*
 * Plays a looping pointer animation that shows the player where to drag or click. Show starts a
 * coroutine that fades the pointer in, moves it, clicks and fades it out, aiming anew at the
 * target on each turn; Hide stops it and fades out what is left. Tweens run beside the coroutine,
 * which waits out their durations, so both have to be stopped together.
 */
#include "Onboarding/OnboardingHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UITweens.h"

namespace {
// The fingertip of the pointer art (96 x 112, tip at 30, 6), where the pointer's pivot sits.
constexpr eng::Vec2 POINTER_SIZE{96, 112};
// The art is measured from the top and the pivot from the bottom, hence the 1 minus: about (0.31,
// 0.95).
constexpr eng::Vec2 POINTER_PIVOT{30.0f / 96.0f, 1.0f - 6.0f / 112.0f};
}  // namespace

void OnboardingHint::Awake() {
    if (eng::Image* image = cursorIcon.Get()) {
        // The pointer lies over what it points at, so it must not take the click meant for that.
        image->raycastTarget = false;
        SetAlpha(0);
    }
}

void OnboardingHint::Show(eng::GameObject* target) {
    // A hide still fading out must not end the loop this show starts.
    KillPointerTweens();
    targetTransform = target;
    // Ends an earlier loop, so calling Show twice does not leave two of them moving one pointer.
    StopRoutine(loop);
    loop = StartRoutine(AnimationLoop());
}

void OnboardingHint::Hide() {
    // A fade or move still running would compete with the fade-out started below.
    KillPointerTweens();
    // The loop ends now: left running through the fade-out, its next turn would fade the pointer in
    // again, and it would stay on the screen after the loop stopped.
    StopRoutine(loop);
    // Scaled time, like the loop it ended.
    if (eng::Image* image = cursorIcon.Get()) eng::UITweens::Fade(image, 0, fadeDuration).SetLink(this);
}

bool OnboardingHint::IsVisible() const {
    const eng::Image* image = cursorIcon.Get();
    return image && image->gameObject()->activeInHierarchy() && image->color.a > 0.01f;
}

// Finds the target's place in the pointer's own canvas, going through screen coordinates because
// the target may be on another canvas or in the world. A missing target, canvas or camera gives
// (0, 0), without the offset.
eng::Vec2 OnboardingHint::TargetPoint() const {
    eng::GameObject* target = targetTransform.Get();
    eng::Image* image = cursorIcon.Get();
    if (!target || !image) return {0, 0};
    eng::Canvas* ownCanvas = image->gameObject()->GetComponentInParent<eng::Canvas>();
    if (!ownCanvas) return {0, 0};
    eng::Vec2 screen{};
    // A UI target is aimed at by the centre of its rectangle, anything else by its world position
    // as the main camera sees it.
    if (auto* rect = target->GetComponent<eng::RectTransform>()) {
        eng::Canvas* canvas = rect->GetCanvas();
        if (!canvas) return {0, 0};
        screen = canvas->CanvasToScreen(rect->WorldRect().Center());
    } else {
        eng::Camera* camera = eng::Camera::Main();
        if (!camera) return {0, 0};
        const eng::Vec3 world = target->transform().position();
        screen = camera->WorldToScreenPoint({world.x, world.y});
    }
    return ownCanvas->ScreenToCanvas(screen) + targetOffset;
}

eng::Routine OnboardingHint::AnimationLoop() {
    SetAlpha(0);
    co_await eng::WaitForSeconds(startDelay);
    while (true) {
        eng::Image* image = cursorIcon.Get();
        if (!image) {
            eng::Log::Error("Onboarding hint " + gameObject()->name() + " has no pointer image");
            co_return;
        }
        // Read once a turn: a target that moves is followed from the next turn on, not during this
        // one.
        const eng::Vec2 end = TargetPoint();
        const eng::Vec2 start = end + targetStartOffset;
        SetPressed(false);
        image->rectTransform()->SetPosition(start);
        eng::UITweens::Fade(image, 1, fadeDuration).SetLink(this);
        // To show a drag, the pointer waits until it is fully visible and then presses before it
        // moves; otherwise the first move runs during the fade-in.
        if (holdMouseWhileMoving) {
            co_await eng::WaitForSeconds(fadeDuration);
            SetPressed(true);
            co_await eng::WaitForSeconds(2 * clickDuration);
        }
        for (int i = 0; i < moveCount; ++i) {
            // Even moves go to the target and odd ones back, so a moveCount of 1 ends on the
            // target and 2 ends at the start, where the clicks then happen. The image is fetched
            // again because it may have gone during a wait.
            if (eng::Image* moving = cursorIcon.Get())
                eng::UITweens::Move(moving->rectTransform(), i % 2 == 0 ? end : start, moveDuration)
                    .SetEase(moveEase)
                    .SetLink(this);
            // The tween is not waited for itself, so this pause has to match its duration.
            co_await eng::WaitForSeconds(moveDuration);
        }
        for (int i = 0; i < clickCount; ++i) {
            SetPressed(true);
            co_await eng::WaitForSeconds(clickDuration);
            SetPressed(false);
            co_await eng::WaitForSeconds(clickDelay);
        }
        if (eng::Image* fading = cursorIcon.Get()) eng::UITweens::Fade(fading, 0, fadeDuration).SetLink(this);
        // Covers the fade-out as well as the pause, so the next turn does not move the pointer
        // while it is still visible.
        co_await eng::WaitForSeconds(fadeDuration + loopDelay);
    }
}

void OnboardingHint::SetPressed(bool pressed) {
    eng::Image* image = cursorIcon.Get();
    if (!image) return;
    const auto& sprite = pressed ? cursorSpritePressed : cursorSprite;
    // Without a picture for the state the current one stays, rather than leaving the pointer
    // blank.
    if (sprite) image->sprite = sprite;
}

void OnboardingHint::SetAlpha(float alpha) {
    if (eng::Image* image = cursorIcon.Get()) image->color.a = alpha;
}

void OnboardingHint::KillPointerTweens() {
    if (eng::Image* image = cursorIcon.Get()) {
        // Fades run on the image and moves on its transform, so both are killed.
        eng::Tweens::Kill(image);
        eng::Tweens::Kill(&image->gameObject()->transform());
    }
}

OnboardingHint* OnboardingHint::Create(eng::GameObject* parent, const char* name) {
    eng::Image* image = eng::UIFactory::CreateImage(parent, name, "", {}, POINTER_SIZE);
    image->raycastTarget = false;
    image->preserveAspect = true;
    eng::RectTransform* rect = image->rectTransform();
    rect->SetAnchors({0, 0}, {0, 0});
    // With the pivot on the fingertip, setting the position places the tip, not the middle of the
    // picture, on the target.
    rect->pivot = POINTER_PIVOT;
    auto* hint = image->gameObject()->AddComponent<OnboardingHint>();
    hint->cursorIcon = image;
    hint->cursorSprite = eng::SpriteAssets::Find("UI", "OnboardingPointer");
    hint->cursorSpritePressed = eng::SpriteAssets::Find("UI", "OnboardingPointer_Pressed");
    image->sprite = hint->cursorSprite;
    // Invisible until Show starts the loop.
    image->color.a = 0;
    return hint;
}
