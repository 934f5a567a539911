#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace eng {
class ScrollRect;
}

// Rolls the final credits once from top to bottom on scaled time, faster while a key is held, and
// reports the end once. A roll that fits its viewport has nothing to roll and ends on its first frame.
class CreditsScroller : public eng::Component {
public:
    // Content units (interface pixels) per second.
    float scrollSpeed = 20;
    float fastForwardMultiplier = 5;
    eng::Weak<eng::ScrollRect> scrollRect;
    bool isScrolling = false;
    float contentHeight = 0;
    float viewportHeight = 0;
    std::function<void()> OnCreditsFinished;

    void StartScrolling();
    void OnFinished();
    void Update() override;
};
