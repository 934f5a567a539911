/*
 * Moves a scroll view by writing its normalized position each frame, where 1 is the top of the
 * content and 0 the bottom. OnEnable rewinds to the top and asks for a new measurement; Update
 * measures when needed, eases the speed, moves the view and calls ReachedEnd past the bottom. A
 * drag goes through StopScrolling and then SetTimeToBeginAutoScrolling, whose routine ends in
 * StartScrolling; these three do nothing unless stopDoingManualScrolling is set.
 */
#include "UI/Credits/AutoScrolling.h"

#include <algorithm>

#include "Player/PlayerInputHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

void AutoScrolling::Awake() {
    if (!scroll) scroll = GetComponent<eng::ScrollRect>();
}

void AutoScrolling::Start() {
    if (!scroll) eng::Log::Error("AutoScrolling on " + gameObject()->name() + " has no scroll view");
    Measure();
}

void AutoScrolling::Measure() {
    measured_ = true;
    eng::ScrollRect* view = scroll.Get();
    if (!view) return;
    // Layouts must be current before the height is read, or changed text would count at its old
    // size.
    eng::Canvas::UpdateAllLayouts();
    scrollHeight = view->ScrollableHeight();
}

void AutoScrolling::OnEnable() {
    // Working copies: later changes to the settings count only after the next OnEnable or
    // SetDefaultScrollValue.
    currentVerticalMoveDirection = verticalMoveDirection;
    targetScrollSpeed = scrollSpeed;
    if (eng::ScrollRect* view = scroll.Get()) view->SetVerticalNormalizedPosition(1);
    stopScrolling = false;
    currentScrollSpeed = 0;
    // Texts may have changed (another language) while the panel was away: measured again on the
    // next frame, once the panel's layout is whole.
    measured_ = false;
}

void AutoScrolling::OnDisable() {
    stopScrolling = true;
}

void AutoScrolling::Update() {
    eng::ScrollRect* view = scroll.Get();
    if (!view) return;
    if (!measured_) Measure();
    if (finalCutscene) {
        const bool held = PlayerInputHelper::IsMousePressed() || eng::Input::AnyKey();
        ScrollSpeedMultiplier = held ? fastScrollSpeedMult : 1;
    } else if (currentVerticalMoveDirection == 0 || stopScrolling) {
        return;
    }
    // Content that fits its view has nowhere to go; a final roll of it is over at once.
    if (scrollHeight <= 0) {
        if (finalCutscene) ReachedEnd();
        return;
    }
    const float dt = eng::Time::deltaTime();
    // Closes a share of the gap each frame; the clamp keeps a long frame from overshooting the
    // target.
    currentScrollSpeed +=
        (targetScrollSpeed - currentScrollSpeed) * std::clamp(dt * accelerationTime, 0.0f, 1.0f);
    // Dividing by the height turns units into a normalized step: 40 per second over 2000 units is
    // 0.02 per second, or 50 seconds for the whole way at full speed.
    const float position = view->verticalNormalizedPosition() + dt * currentVerticalMoveDirection *
                                                                    ScrollSpeedMultiplier *
                                                                    currentScrollSpeed / scrollHeight;
    view->SetVerticalNormalizedPosition(position);
    if (position < 0) ReachedEnd();
}

void AutoScrolling::ReachedEnd() {
    if (endOfScroll) return;
    endOfScroll = true;
    if (OnFinishedScrolling) OnFinishedScrolling();
}

void AutoScrolling::StopScrolling() {
    if (!stopDoingManualScrolling) return;
    currentScrollSpeed = 0;
    stopScrolling = true;
    // Cancels a pending resume, so the timer of the last drag cannot interrupt a new one.
    StopRoutine(resume);
}

void AutoScrolling::StartScrolling() {
    if (!stopDoingManualScrolling) return;
    stopScrolling = false;
    currentScrollSpeed = 0;
}

void AutoScrolling::SetTimeToBeginAutoScrolling() {
    if (!stopDoingManualScrolling) return;
    StopRoutine(resume);
    resume = StartRoutine(ResumeLater(timeBeforeGoingToAutoScrolling));
}

eng::Routine AutoScrolling::ResumeLater(float seconds) {
    co_await eng::WaitForSeconds(seconds);
    StartScrolling();
}

void AutoScrolling::SetDefaultScrollValue() {
    currentScrollSpeed = 0;
    currentVerticalMoveDirection = verticalMoveDirection;
    targetScrollSpeed = scrollSpeed;
}
