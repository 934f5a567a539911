/*
 * Polls the sound every update and turns changes in its playing state into vibration calls.
 */
#include "General/HapticsFromAudioSource.h"

#include "engine/core/GameObject.h"

void HapticsFromAudioSource::Awake() {
    audioSource = GetComponent<eng::AudioSource>();
}

void HapticsFromAudioSource::Update() {
    bool playing = audioSource && audioSource->isPlaying();
    if (playing && !wasPlaying && hapticcSource) hapticcSource->Play();
    if (wasPlaying && !playing && hapticcSource) hapticcSource->Stop();
    if (playing && hapticcSource) hapticcSource->SetLevel(audioSource->volume() * levelMultiplier);
    // Stored last, because the checks above need the previous update's value.
    wasPlaying = playing;
}
