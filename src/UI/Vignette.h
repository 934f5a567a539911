#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/AnimationCurve.h"

namespace eng {
class CanvasGroup;
class Image;
}  // namespace eng

// The fade to black behind a shrinking circle (death, prestige, the ending). Runs on game time, so
// a fade started while paused waits. Keep it on an object that stays active; the panel it drives is
// switched on and off.
class Vignette : public eng::SceneSingleton<Vignette> {
public:
    eng::Weak<eng::GameObject> panel;
    eng::Weak<eng::Image> blackscreenImage;
    float startingScale = 4;
    float fadeDuration = 2;
    eng::AnimationCurve scaleCurve = eng::AnimationCurve::EaseInOut(0, 4, 1, 0);
    // 1 - black alpha over the fade.
    eng::AnimationCurve fadeCurve = eng::AnimationCurve::EaseInOut(0, 1, 1, 0);
    eng::Weak<eng::CanvasGroup> canvasGroup;

    // Black with the callback at the end; `instant` does it all before returning. A new fade
    // replaces one still running, whose callback then never runs.
    void FadeToBlack(std::function<void()> callback = nullptr, bool instant = false);
    // Clears the screen at once; a fade still running stops without its callback.
    void Hide();
    bool IsFading() const { return fade_.IsRunning(); }

    void Start() override;

    // The standard look: a full-screen panel on its own canvas order with the vignette hole and the
    // black screen, on an object of `parent`.
    static Vignette* Create(eng::GameObject* parent);

private:
    eng::Routine FadeRoutine(float duration, std::function<void()> callback);
    void SetBlackAlpha(float alpha);
    void SetPanelScale(float scale);
    eng::RoutineHandle fade_;
    bool touched_ = false;  // a fade or hide came before the first frame
};
