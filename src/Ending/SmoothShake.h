#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class AudioSource;
}

// A piece of scenery that trembles with the finale's scratching: its strength follows the target
// the ending manager sets, smoothed on game time, and the offset wanders on Perlin noise. An optional
// looped rumble follows the strength.
class SmoothShake : public eng::Component {
public:
    float speed = 10;
    float strengthMult = 1;
    float targetStrength = 0;
    float smoothness = 5;
    eng::Weak<eng::AudioSource> audioSource;
    float audioSourceMaxReference = 1;

    float CurrentStrength() const { return _currentStrength; }
    eng::Vec3 InitialPosition() const { return _initialPosition; }

    void Start() override;
    void Update() override;

private:
    float _currentStrength = 0;
    eng::Vec3 _initialPosition{};
    float _randomOffset = 0;
};
