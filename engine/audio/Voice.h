#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/StreamBuffer.h"

namespace eng {

class AudioMixer;

// One playing (or scheduled) clip. The main thread holds it through a VoicePtr and may read its state,
// change its volume or stop it at any time; everything else belongs to the mixer.
// A voice starts at the pitch it was made with; SetPitch changes it while it plays, glided over one
// mixed block so the change never clicks.
class Voice {
public:
    enum class State { Scheduled = 0, Playing = 1, Finished = 2 };

    Voice(ClipPtr clip, AudioBus bus, float volume, float pitch, bool loop, int64_t startFrame);

    const ClipPtr& Clip() const { return clip_; }
    AudioBus Bus() const { return bus_; }
    float Pitch() const { return pitch_.load(std::memory_order_relaxed); }
    // Takes effect on the next mixed block, the reading speed ramped across it.
    void SetPitch(float pitch) { pitch_.store(ClampPitch(pitch), std::memory_order_relaxed); }
    // A pitch of 0 would never end; keep it in a range the resampler handles.
    static float ClampPitch(float pitch) { return pitch > 0.01f ? (pitch < 8.0f ? pitch : 8.0f) : 0.01f; }
    bool Loops() const { return loop_; }
    // The output frame it was asked to start on (-1: as soon as possible).
    int64_t RequestedStartFrame() const { return requestedStart_; }
    // The output frame it actually started on (-1 while still scheduled).
    int64_t StartedFrame() const { return startedAt_.load(std::memory_order_acquire); }

    State GetState() const { return static_cast<State>(state_.load(std::memory_order_acquire)); }
    // Scheduled or sounding.
    bool IsPlaying() const { return GetState() != State::Finished; }
    bool IsFinished() const { return GetState() == State::Finished; }

    float Volume() const { return volume_.load(std::memory_order_relaxed); }
    // Takes effect on the next mixed block, ramped over it so changes do not click.
    void SetVolume(float volume) { volume_.store(volume < 0 ? 0 : volume, std::memory_order_relaxed); }
    // Fades out over one block and ends.
    void Stop() { stopRequested_.store(true, std::memory_order_relaxed); }
    // The read-ahead of a streamed clip (null for a clip in memory).
    StreamBuffer* Stream() const { return stream_.get(); }

private:
    friend class AudioMixer;
    friend class AudioSystem;
    // Fixed after construction.
    ClipPtr clip_;
    AudioBus bus_;
    bool loop_;
    int64_t requestedStart_;
    std::unique_ptr<StreamBuffer> stream_;
    // Shared.
    std::atomic<float> pitch_;
    std::atomic<float> volume_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> state_{0};
    std::atomic<int64_t> startedAt_{-1};
    // Mixer thread only.
    uint64_t position_ = 0;  // frames, 32.32 fixed point
    uint64_t step_ = 0;
    float gain_ = 0.0f;
    bool gainSet_ = false;
    uint64_t loops_ = 0;  // times a looping voice went round (streamed clips count frames on from it)
    Voice* next_ = nullptr;      // active list
    Voice* incoming_ = nullptr;  // submission stack
};

using VoicePtr = std::shared_ptr<Voice>;

}  // namespace eng
