#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class ScrollRect;
}

// Scrolls a scroll view on its own, accelerating towards its speed, and reports the end once. With
// stopDoingManualScrolling it hands over to the player's own dragging (StopScrolling on drag begin,
// SetTimeToBeginAutoScrolling on drag end) and takes over again after a while. In final-cutscene
// mode it cannot be stopped and speeds up while the pointer or a key is held.
class AutoScrolling : public eng::Component {
public:
    float scrollSpeed = 40;
    // Negative scrolls downwards (the view moves from the top of the content to its bottom).
    float verticalMoveDirection = -1;
    // How quickly the speed approaches its target, per second.
    float accelerationTime = 1;
    bool finalCutscene = false;
    bool stopDoingManualScrolling = true;
    float timeBeforeGoingToAutoScrolling = 2;
    float fastScrollSpeedMult = 5;
    eng::Weak<eng::ScrollRect> scroll;
    float scrollHeight = 0;
    bool stopScrolling = true;
    float currentVerticalMoveDirection = 0;
    float targetScrollSpeed = 0;
    float currentScrollSpeed = 0;
    bool endOfScroll = false;
    float ScrollSpeedMultiplier = 1;
    std::function<void()> OnFinishedScrolling;

    void StopScrolling();
    void StartScrolling();
    void SetTimeToBeginAutoScrolling();
    void SetDefaultScrollValue();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // scrollHeight from the scroll view's content and viewport.
    void Measure();
    void ReachedEnd();
    eng::Routine ResumeLater(float seconds);
    eng::RoutineHandle resume;
    bool measured_ = false;
};
