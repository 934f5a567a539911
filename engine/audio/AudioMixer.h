#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/Voice.h"

namespace eng {

// The mixing core: any number of voices summed into stereo float output on four buses
// (Music, SFX, Ambience into Master) with gains in decibels, and starts scheduled on the output clock.
//
// Threads: Submit, bus gains and the voice handles belong to the main thread; Render belongs to the
// audio thread (or the frame loop headless). They meet through atomics and a lock-free submission
// stack; Render neither locks nor allocates. The main thread keeps every submitted voice alive until
// Reap() sees it finished, so the mixer never frees memory. Streamed clips are read ahead by
// PumpStreams (a filler thread, or the headless device before each block), never by Render.
class AudioMixer {
public:
    explicit AudioMixer(int sampleRate = AudioClip::DEFAULT_RATE);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int SampleRate() const { return sampleRate_; }

    // The output clock: frames rendered so far, and the same in seconds.
    int64_t FramesRendered() const { return framesRendered_.load(std::memory_order_acquire); }
    double Time() const { return static_cast<double>(FramesRendered()) / sampleRate_; }
    // The output frame nearest to a time on the clock.
    int64_t FrameAt(double seconds) const;

    // Main thread. A voice whose start frame has passed starts in the next block. A pending clip is
    // made first (waited for); a streamed one gets its first second read ahead here.
    void Submit(const VoicePtr& voice);
    // Any thread but the audio thread: tops up the read-ahead of every streamed voice alive.
    void PumpStreams();
    // Streamed voices alive (being read ahead).
    size_t StreamCount();
    // Main thread: drops finished voices. Call once a frame.
    void Reap();
    size_t LiveVoiceCount() const { return owned_.size(); }

    void SetBusGainDb(AudioBus bus, float db);
    float BusGainDb(AudioBus bus) const;

    // Audio thread: mixes `frames` stereo frames (interleaved L R) into `out`, replacing its content.
    void Render(float* out, int frames);

    // Blocks longer than this are mixed in pieces.
    static constexpr int MAX_BLOCK = 1024;

private:
    void MixVoice(Voice& v, float* out, int frames, int64_t blockStart, const float* busGain, bool& finished);
    void TakeIncoming();
    // The 32.32 fixed-point reading step of a clip at a pitch.
    uint64_t StepFor(float pitch, int clipRate) const;

    int sampleRate_;
    std::atomic<int64_t> framesRendered_{0};
    std::atomic<float> busDb_[static_cast<int>(AudioBus::Count)];
    std::atomic<Voice*> incoming_{nullptr};
    Voice* active_ = nullptr;  // audio thread
    Voice* activeTail_ = nullptr;
    std::vector<VoicePtr> owned_;  // main thread
    std::mutex streamsMutex_;      // main thread and the filler, never the audio thread
    std::vector<VoicePtr> streams_;
};

}  // namespace eng
