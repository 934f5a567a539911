/*
 * Gives a flake its launch velocity and moves it one step at a time. The constructor reads motion,
 * speed and spread from the current PlayerScratching; UpdatePos then either steers the flake
 * toward the cursor or lets it fall, and moves it by the new velocity.
 */
#include "Particles/Scratch Particles/ScratchParticle.h"

#include <cmath>

#include "Player/PlayerScratching.h"
#include "engine/core/Random.h"

ScratchParticle::ScratchParticle(eng::Color _color, eng::Vec2 _position)
    : color(_color), position(_position.x, _position.y, 0) {
    float speed = 25, spread = 10;
    eng::Vec2 v{};
    if (PlayerScratching* s = PlayerScratching::Current()) {
        speed = s->scratchParticleSpeed;
        spread = s->scratchParticleAngleSpread;
        v = s->CurrentScratchVelocity;
    }
    v = v * speed;
    // A spread of 10 turns the launch by -5 to 5 degrees; the rotation keeps its speed. Without a
    // PlayerScratching the velocity is zero and the flake simply drops.
    const float angle = eng::Random::Range(-spread * 0.5f, spread * 0.5f) * eng::math::PI / 180.0f;
    const float c = std::cos(angle), sn = std::sin(angle);
    currentVelocity = {v.x * c - v.y * sn, v.x * sn + v.y * c, 0};
    startXVelocity = currentVelocity.x;
}

void ScratchParticle::UpdatePos(float lifetime, float gravity, bool flyTowardsCursor, eng::Vec2 cursorPos,
                                float suctionPower, float dt) {
    elapsedLifetime += dt;
    if (flyTowardsCursor) {
        const float dx = cursorPos.x - position.x, dy = cursorPos.y - position.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        const eng::Vec2 dir = len < 1e-5f ? eng::Vec2{} : eng::Vec2{dx / len, dy / len};
        // The share of the velocity gap closed in this step, growing with age: halfway through its
        // life, with suction 10 and dt 0.02, it is 0.1. The clamp keeps it from overshooting.
        const float k =
            lifetime > 0 ? eng::math::Clamp01(elapsedLifetime / lifetime * suctionPower * dt) : 1.0f;
        currentVelocity.x += (dir.x * suctionPower - currentVelocity.x) * k;
        currentVelocity.y += (dir.y * suctionPower - currentVelocity.y) * k;
    } else {
        const float life = lifetime > 0 ? eng::math::Clamp01(elapsedLifetime / lifetime) : 1.0f;
        // Taken from the launch value, not from the last step, so the sideways speed is exactly
        // half at half the lifetime whatever the frame rate.
        currentVelocity.x = startXVelocity * (1 - life);
        currentVelocity.y -= gravity * dt;
    }
    position.x += currentVelocity.x * dt;
    position.y += currentVelocity.y * dt;
    position.z += currentVelocity.z * dt;
}
