/*
 * Each frame eases the strength toward the target and displaces the object around the rest
 * position captured in Start, so offsets never accumulate. At a strength of 0.01 or below, the
 * object returns to that position and the sound stops.
 */
#include "Ending/SmoothShake.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void SmoothShake::Start() {
    _initialPosition = transform().localPosition;
    _randomOffset = eng::Random::Range(0.0f, 1.0f) * 100.0f;
}

void SmoothShake::Update() {
    // The clamp limits the step to the remaining gap: with smoothness 5, a 0.02 s frame closes a
    // tenth of it, and any frame of 0.2 s or longer lands exactly on the target instead of
    // overshooting.
    _currentStrength += (targetStrength - _currentStrength) * std::clamp(eng::Time::deltaTime() * smoothness, 0.0f, 1.0f);
    eng::AudioSource* source = audioSource.Get();
    if (_currentStrength > 0.01f) {
        const float t = static_cast<float>(eng::Time::time()) * speed + _randomOffset;
        const float scale = _currentStrength * strengthMult;
        const eng::Vec3 offset{2.0f * (eng::Noise::Perlin(t, 0) - 0.5f) * scale,
                               2.0f * (eng::Noise::Perlin(0, t) - 0.5f) * scale, 0};
        transform().localPosition = _initialPosition + offset;
        if (source) {
            if (!source->isPlaying()) source->Play();
            source->SetVolume(audioSourceMaxReference > 0
                                  ? std::clamp(_currentStrength / audioSourceMaxReference, 0.0f, 1.0f)
                                  : 1.0f);
        }
    } else {
        transform().localPosition = _initialPosition;
        if (source) {
            source->SetVolume(0);
            if (source->isPlaying()) source->Stop();
        }
    }
}
