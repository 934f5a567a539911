#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

// A relay that lets an animation's named event call callbacks set up on the object.
class AnimationEvent : public eng::Component {
public:
    std::vector<std::function<void()>> onEvent;

    void OnAnimationEvent() {
        for (auto& f : onEvent)
            if (f) f();
    }
};
