/*
 * Moves a scroll view from normalized position 1 (the top) to 0 (the bottom). StartScrolling
 * measures the content and arms the roll, Update advances it while isScrolling is set, and both
 * end through OnFinished, which tolerates an unset callback.
 */
#include "UI/Credits/CreditsScroller.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

void CreditsScroller::StartScrolling() {
    eng::ScrollRect* scroll = scrollRect.Get();
    if (!scroll) {
        eng::Log::Error("Credits: no scroll view to roll; the credits end at once");
        OnFinished();
        return;
    }
    // The content's size comes from its layout, which may not have run since it was filled.
    eng::Canvas::UpdateAllLayouts();
    contentHeight = scroll->ContentHeight();
    viewportHeight = scroll->ViewportHeight();
    scroll->SetVerticalNormalizedPosition(1);
    isScrolling = true;
}

void CreditsScroller::OnFinished() {
    if (OnCreditsFinished) OnCreditsFinished();
}

void CreditsScroller::Update() {
    if (!isScrolling) return;
    eng::ScrollRect* scroll = scrollRect.Get();
    const float d = contentHeight - viewportHeight;
    float position = 0;
    if (scroll && d > 0) {
        const float factor = eng::Input::AnyKey() ? fastForwardMultiplier : 1;
        // Dividing by the hidden height d turns content units into a normalized step: with d =
        // 2000, speed 20 and a 0.1 s frame, the position drops by 0.001.
        position = scroll->verticalNormalizedPosition() - scrollSpeed * factor * eng::Time::deltaTime() / d;
    }
    // Content that fits (d <= 0) is at its end already.
    if (position > 0) {
        scroll->SetVerticalNormalizedPosition(position);
        return;
    }
    if (scroll) scroll->SetVerticalNormalizedPosition(0);
    // Cleared before the callback, so a roll started from inside it stays armed.
    isScrolling = false;
    OnFinished();
}
