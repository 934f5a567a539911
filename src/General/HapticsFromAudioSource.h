#pragma once
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/HapticSource.h"
#include "engine/core/Component.h"

// Mirrors the audio source on the same object onto a vibration: it starts and stops with the sound
// and follows its volume.
class HapticsFromAudioSource : public eng::Component {
public:
    std::shared_ptr<eng::HapticSource> hapticcSource;
    float levelMultiplier = 1.0f;
    eng::Weak<eng::AudioSource> audioSource;
    bool wasPlaying = false;

    void Awake() override;
    void Update() override;
};
