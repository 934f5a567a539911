#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"

namespace eng {
class CanvasGroup;
class Image;
class Label;
class ParticleSystem;
class Sprite;
}  // namespace eng

// The animated popup that announces a reward (a jackpot, an unlock, an achievement...). Each use is
// its own object with its own artwork and curves; Show gives it the picture and the text. The
// animation runs on game time (it holds while paused) and ends by hiding the popup and running the
// callback of the latest Show.
class ItemUnlockPopup : public eng::Component {
public:
    eng::Weak<eng::CanvasGroup> panel;
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Image> shadow;
    eng::Weak<eng::Label> label;
    eng::AnimationCurve animationCurve = DefaultScaleCurve();
    eng::AnimationCurve alphaCurve = DefaultAlphaCurve();
    float animationDuration = 2.5f;
    eng::Weak<eng::ParticleSystem> particles;
    bool jackpot = false;
    eng::Weak<eng::Label> descriptionLabel;
    eng::ClipPtr customSound;
    bool isPlaying = false;
    float elapsedTime = 0;
    std::function<void()> currentCallback;

    // `sprite` and `callback` may be null. The callback replaces one not yet run; each Show plays its
    // own sound and restarts the animation once its delay (game time) has passed.
    void Show(std::shared_ptr<eng::Sprite> sprite, std::string text, float startDelay = 0,
              std::function<void()> callback = nullptr);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Pops in with an overshoot, holds, shrinks away.
    static eng::AnimationCurve DefaultScaleCurve();
    // Visible at once, fades out over the last fifth.
    static eng::AnimationCurve DefaultAlphaCurve();

    // The standard popup: god rays behind the icon and its shadow, the reward text and a second
    // line, on a full-screen root that does not catch the pointer.
    static ItemUnlockPopup* Create(eng::GameObject* parent, const std::string& name);

private:
    eng::Routine ShowRoutine(std::shared_ptr<eng::Sprite> sprite, std::string text, float startDelay);
    void Begin(const std::shared_ptr<eng::Sprite>& sprite, const std::string& text);
    void Apply(float u);
};
