/*
 * Shows and hides a panel by tweening either its position or its scale, together with an optional
 * backdrop fade. Both directions first capture the authored values, then stop running tweens, then
 * start new ones from there. The panel is switched on before it animates in and switched off only
 * when the way out completes, or at once for an instant hide.
 */
#include "Table Objects/Subscription Bot/AnimatedUIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

void AnimatedUIPanel::Start() {
    EnsureInitialised();
}

// Runs once, from Start or from an earlier Show or Hide. A later capture could read a scale of 0
// or a half-faded alpha and make that the target.
void AnimatedUIPanel::EnsureInitialised() {
    if (initialised_) return;
    initialised_ = true;
    if (auto* bg = blackBG.Get()) {
        blackBGStartAlpha = bg->color.a;
        bg->color.a = 0;
        bg->gameObject()->SetActive(true);
        // The backdrop object stays active even at alpha 0, so it must not catch the pointer.
        bg->raycastTarget = false;
    }
    if (auto* p = panel.Get()) startingScale = p->transform().localScale;
    if (auto* rt = panelTransform.Get()) startPos = rt->anchoredPosition;
}

// Prefers the assigned rectangle and falls back to the panel's own; null when neither exists.
eng::RectTransform* AnimatedUIPanel::SlideRect() const {
    if (auto* rt = panelTransform.Get()) return rt;
    return panel ? eng::RectTransform::Of(panel.Get()) : nullptr;
}

void AnimatedUIPanel::StopPanelTweens() {
    // Placement and scale tweens of a UI object all target its Transform.
    if (auto* p = panel.Get()) eng::Tweens::Kill(&p->transform());
    if (auto* rt = SlideRect()) eng::Tweens::Kill(&rt->transform());
}

void AnimatedUIPanel::FadeBackdrop(float alpha) {
    auto* bg = blackBG.Get();
    if (!bg) return;
    eng::Tweens::Kill(bg);
    eng::UITweens::Fade(bg, alpha, blackBGFadeDuration);
}

void AnimatedUIPanel::Show() {
    EnsureInitialised();
    IsShown = true;
    auto* p = panel.Get();
    StopPanelTweens();
    if (outsideScreenPos && SlideRect()) {
        auto* rt = SlideRect();
        rt->anchoredPosition = outsideScreenPos->anchoredPosition;
        if (p) p->SetActive(true);
        eng::UITweens::AnchorPos(rt, startPos, scaleInDuration).SetEase(scaleInEase);
    } else if (p) {
        // Starts from zero even when a hide was cut short, so the panel always grows from nothing.
        p->transform().localScale = {0, 0};
        p->SetActive(true);
        eng::Tweens::Scale(p->transform(), startingScale, scaleInDuration).SetEase(scaleInEase);
    }
    FadeBackdrop(blackBGStartAlpha);
}

void AnimatedUIPanel::Hide(bool instant) {
    EnsureInitialised();
    IsShown = false;
    auto* p = panel.Get();
    StopPanelTweens();
    if (instant) {
        if (p) p->SetActive(false);
        if (auto* bg = blackBG.Get()) {
            eng::Tweens::Kill(bg);
            bg->color.a = 0;
        }
        return;
    }
    // The tween may finish after the panel is destroyed, so the callback holds it weakly and
    // checks again.
    eng::Weak<eng::GameObject> weakPanel(p);
    auto switchOff = [weakPanel] {
        if (auto* g = weakPanel.Get()) g->SetActive(false);
    };
    if (outsideScreenPos && SlideRect()) {
        eng::UITweens::AnchorPos(SlideRect(), outsideScreenPos->anchoredPosition, scaleOutDuration)
            .SetEase(scaleOutEase)
            .OnComplete(switchOff);
    } else if (p) {
        eng::Tweens::Scale(p->transform(), 0.0f, scaleOutDuration)
            .SetEase(scaleOutEase)
            .OnComplete(switchOff);
    }
    FadeBackdrop(0);
}
