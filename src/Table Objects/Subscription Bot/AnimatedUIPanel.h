#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {
class Image;
class RectTransform;
}  // namespace eng

// A panel that scales up from nothing, or slides in from an off-screen anchor when one is set, with
// an optional dimming backdrop. The panel's authored scale, position and the backdrop's alpha are
// read before the first show or hide.
//
// Every show and hide first stops what the panel and its backdrop are still animating, so a quick
// show after a hide (or an instant hide during a show) never ends with a half-shown panel or a
// backdrop fading back in.
class AnimatedUIPanel : public eng::Component {
public:
    eng::Weak<eng::GameObject> panel;
    float scaleInDuration = 0.4f;
    eng::Ease scaleInEase = eng::Ease::OutBack;
    float scaleOutDuration = 0.4f;
    eng::Ease scaleOutEase = eng::Ease::InSine;
    eng::Weak<eng::RectTransform> panelTransform;
    eng::Weak<eng::RectTransform> outsideScreenPos;
    eng::Weak<eng::Image> blackBG;
    float blackBGFadeDuration = 0.3f;
    eng::Vec2 startingScale{1, 1};
    float blackBGStartAlpha = 0;
    eng::Vec2 startPos{};
    bool IsShown = false;

    void Show();
    void Hide(bool instant = false);

    void Start() override;

private:
    void EnsureInitialised();
    eng::RectTransform* SlideRect() const;
    void StopPanelTweens();
    void FadeBackdrop(float alpha);
    bool initialised_ = false;
};
