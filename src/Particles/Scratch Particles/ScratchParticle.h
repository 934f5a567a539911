#pragma once
#include "engine/core/Math.h"

// One flake of coating: thrown along the scratch, slowing sideways, falling and fading.
struct ScratchParticle {
    eng::Vec3 currentVelocity{};
    float startXVelocity = 0;
    float elapsedLifetime = 0;
    eng::Color color{};
    eng::Vec3 position{};

    ScratchParticle() = default;
    // At (position.x, position.y, 0), launched along the scratcher's last motion with a small random turn.
    ScratchParticle(eng::Color _color, eng::Vec2 _position);

    // One step of `dt` game seconds; `flyTowardsCursor` is the ending's suction toward `cursorPos`.
    void UpdatePos(float lifetime, float gravity, bool flyTowardsCursor, eng::Vec2 cursorPos,
                   float suctionPower, float dt);
};
