#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/tween/AnimationCurve.h"

// What a table item is spawned with: its id, its face and the slide it comes in on.
struct TableItemData {
    std::string id;
    std::shared_ptr<eng::Sprite> sprite;
    eng::Vec2 moveDirection{};
    float moveSpeed = 0;  // world units per second at the curve's factor 1; 0 = no slide
    eng::AnimationCurve velocityCurve;
    float curveDuration = 1;

    TableItemData() = default;
    TableItemData(std::string _id, std::shared_ptr<eng::Sprite> _sprite, eng::Vec2 direction, float speed,
                  eng::AnimationCurve curve, float duration)
        : id(std::move(_id)),
          sprite(std::move(_sprite)),
          moveDirection(direction),
          moveSpeed(speed),
          velocityCurve(std::move(curve)),
          curveDuration(duration) {}
};
