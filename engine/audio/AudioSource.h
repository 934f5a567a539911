#pragma once
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Voice.h"
#include "engine/core/Component.h"

namespace eng {

// A component that plays clips on one bus: its own clip (Play, PlayScheduled, optionally looping) and
// any number of overlapping one-shots. `pitch` is read when a voice starts; SetPitch also glides the
// source's own playing clip to it (one-shots keep theirs). The volume applies at once to everything
// the source is playing.
class AudioSource : public Component {
public:
    ClipPtr clip;
    AudioBus bus = AudioBus::SFX;
    bool loop = false;
    bool playOnAwake = false;
    float pitch = 1.0f;

    float volume() const { return volume_; }
    // Sets `pitch` and bends the source's own clip to it while it plays (a loop follows a stroke).
    void SetPitch(float p);
    void SetVolume(float v);

    // Starts `clip` now, replacing what the source's own clip was playing.
    void Play();
    // Starts `clip` exactly at `time` on the audio clock (Audio::Time()).
    void PlayScheduled(double time);
    // Plays a clip once at the source's volume times `volumeScale`; never cuts anything off.
    void PlayOneShot(const ClipPtr& oneShot, float volumeScale = 1.0f);
    // Ends everything the source plays.
    void Stop();
    // The source's own clip, or any of its one-shots, is scheduled or sounding.
    bool isPlaying() const;
    // The voice of the source's own clip (null before the first Play).
    const VoicePtr& MainVoice() const { return main_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartMain(double time);
    void Prune();

    struct OneShot {
        VoicePtr voice;
        float scale;
    };
    float volume_ = 1.0f;
    VoicePtr main_;
    std::vector<OneShot> oneShots_;
};

}  // namespace eng
