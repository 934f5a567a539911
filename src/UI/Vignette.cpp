/*
 * Darkens the screen by scaling a panel with a hole while a black image gains alpha, then runs a
 * callback. FadeToBlack starts the routine and Hide clears its result; both stop a running fade
 * and set touched_, which keeps Start from hiding the panel. The component sits on the root and
 * toggles the child panel, so its own object is not switched off.
 */
#include "UI/Vignette.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

void Vignette::Start() {
    // Someone may already have faded (a death resumed on load); leave that in place.
    if (touched_) return;
    if (auto* p = panel.Get()) p->SetActive(false);
}

void Vignette::SetBlackAlpha(float alpha) {
    if (auto* black = blackscreenImage.Get()) black->color.a = alpha;
}

void Vignette::SetPanelScale(float scale) {
    if (auto* p = panel.Get()) p->transform().localScale = {scale, scale};
}

void Vignette::FadeToBlack(std::function<void()> callback, bool instant) {
    touched_ = true;
    StopRoutine(fade_);
    float duration = instant ? 0.0f : fadeDuration;
    // With a duration of 0 the routine reaches its callback inside this call, so a callback that
    // fades again has set fade_ before the check below.
    eng::RoutineHandle started = StartRoutine(FadeRoutine(duration, std::move(callback)));
    // An instant fade's callback may already have started the next fade; that one is the current.
    if (!fade_.IsRunning()) fade_ = started;
}

eng::Routine Vignette::FadeRoutine(float duration, std::function<void()> callback) {
    // Set before the panel is switched on, so it does not appear at the size the last fade left.
    SetPanelScale(startingScale);
    if (auto* p = panel.Get()) p->SetActive(true);
    if (auto* group = canvasGroup.Get()) {
        group->blocksRaycasts = true;
        group->interactable = true;
    }
    float t = 0;
    // A duration of 0 skips the loop, and with it the division by duration.
    while (t < duration) {
        t += eng::Time::deltaTime();
        // u can pass 1 on the last step: 1.99 s plus a 0.02 s frame, over 2 s, is 1.005.
        float u = t / duration;
        SetPanelScale(scaleCurve.Evaluate(u));
        SetBlackAlpha(1 - fadeCurve.Evaluate(u));
        co_await eng::NextFrame();
    }
    // Full black whatever value the curve ended on, and before the callback runs.
    SetBlackAlpha(1);
    if (callback) callback();
}

void Vignette::Hide() {
    touched_ = true;
    StopRoutine(fade_);
    if (auto* p = panel.Get()) p->SetActive(false);
    if (auto* black = blackscreenImage.Get()) black->color = eng::Color(0, 0, 0, 0);
    if (auto* group = canvasGroup.Get()) {
        group->blocksRaycasts = false;
        group->interactable = false;
    }
}

Vignette* Vignette::Create(eng::GameObject* parent) {
    auto* root = eng::UIFactory::CreateStretched(parent, "Vignette")->gameObject();
    auto* panelRect = eng::UIFactory::CreateRect(root, "Panel", {}, {2400, 2400});
    auto* p = panelRect->gameObject();
    auto* group = p->AddComponent<eng::CanvasGroup>();
    auto* hole = eng::UIFactory::CreateImage(p, "Hole", "VignetteHole");
    eng::RectTransform::Of(hole->gameObject())->Stretch();
    // Black beyond the hole's square, out to any screen shape.
    const eng::Vec2 sides[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Each slab is centred 2400 out and is 2400 thick, so it spans 1200 to 3600 from the middle
    // and meets the edge of the 2400 square. The length of 7200 covers the corners.
    for (int i = 0; i < 4; ++i) {
        auto* edge = eng::UIFactory::CreateImage(p, "Edge", "", sides[i] * 2400, {2400 * 3, 2400});
        if (sides[i].y == 0) eng::RectTransform::Of(edge->gameObject())->sizeDelta = {2400, 2400 * 3};
        edge->color = eng::Color(0, 0, 0, 1);
    }
    auto* black = eng::UIFactory::CreateImage(root, "Black", "");
    eng::RectTransform::Of(black->gameObject())->Stretch();
    black->color = eng::Color(0, 0, 0, 0);
    // This image stays active while no fade runs, so it must not catch clicks; blocking is the
    // canvas group's job.
    black->raycastTarget = false;

    auto* v = root->AddComponent<Vignette>();
    v->panel = p;
    v->blackscreenImage = black;
    v->canvasGroup = group;
    return v;
}
