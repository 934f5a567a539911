/*
 * Turns component calls into voices obtained from the audio system, holding one replaceable main
 * voice and a list of one-shots. Later volume changes and stops reach the voices through these
 * handles. Finished one-shots are pruned when the next one is played.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace eng {

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (main_) main_->SetVolume(volume_);
    // The stored scale keeps one-shots in proportion: source volume 0.5 with scale 0.8 gives 0.4.
    for (auto& s : oneShots_) s.voice->SetVolume(volume_ * s.scale);
}

void AudioSource::SetPitch(float p) {
    pitch = p;
    if (main_ && main_->IsPlaying()) main_->SetPitch(p);
}

void AudioSource::Play() {
    StartMain(-1.0);
}

void AudioSource::PlayScheduled(double time) {
    // Play passes -1 for an immediate start, so a negative time becomes 0 to remain a scheduled
    // one.
    StartMain(time < 0 ? 0.0 : time);
}

void AudioSource::StartMain(double time) {
    if (main_) main_->Stop();
    main_ = Audio::Get().Play(clip, bus, volume_, pitch, loop, time);
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    Prune();
    float scale = std::max(0.0f, volumeScale);
    if (auto v = Audio::Get().Play(oneShot, bus, volume_ * scale, pitch, false))
        oneShots_.push_back({v, scale});
}

void AudioSource::Stop() {
    if (main_) main_->Stop();
    for (auto& s : oneShots_) s.voice->Stop();
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (main_ && main_->IsPlaying()) return true;
    for (auto& s : oneShots_)
        if (s.voice->IsPlaying()) return true;
    return false;
}

void AudioSource::Prune() {
    std::erase_if(oneShots_, [](const OneShot& s) { return s.voice->IsFinished(); });
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace eng
