#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/Haptics.h"

namespace eng {

// The main thread's side of audio: the mixer, the device that pulls from it, the recorder and the
// haptics motor. Reached through Audio::Get().
class AudioSystem {
public:
    AudioSystem(std::unique_ptr<IAudioDevice> device, std::shared_ptr<IHapticsDevice> haptics);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioMixer& Mixer() { return mixer_; }
    IAudioDevice& Device() { return *device_; }
    // The headless device, or null when a real one plays.
    HeadlessAudioDevice* Headless();
    AudioRecorder& Recorder() { return recorder_; }

    // The audio clock in seconds (what scheduled starts are measured against).
    double Time() const { return mixer_.Time(); }
    int SampleRate() const { return mixer_.SampleRate(); }

    // Starts a voice; `startTime` on the audio clock, below 0 for "as soon as possible".
    // A null clip plays nothing and gives null. A clip still being made in the background: headless,
    // it is made at once (runs stay repeatable); with a sound card the voice waits, scheduled, and
    // starts in the first frame after the clip is there (a frame never waits on a render).
    VoicePtr Play(const ClipPtr& clip, AudioBus bus, float volume, float pitch, bool loop,
                  double startTime = -1.0);

    void SetBusVolumeDb(AudioBus bus, float db) { mixer_.SetBusGainDb(bus, db); }
    float BusVolumeDb(AudioBus bus) const { return mixer_.BusGainDb(bus); }

    // Once a frame: voices whose clip has arrived start, a virtual device renders `unscaledSeconds`,
    // finished voices are let go.
    void Tick(double unscaledSeconds);
    // Voices waiting for their clip to be made.
    size_t WaitingVoiceCount() const { return waiting_.size(); }

    IHapticsDevice& HapticsDevice() { return *haptics_; }
    // The global vibration switch and output level (the settings set them).
    bool HapticsEnabled() const { return hapticsEnabled_; }
    void SetHapticsEnabled(bool on) { hapticsEnabled_ = on; }
    float HapticsLevel() const { return hapticsLevel_; }
    void SetHapticsLevel(float level) { hapticsLevel_ = level < 0 ? 0 : (level > 1 ? 1 : level); }

private:
    void StartWaitingVoices();
    void RunStreamFiller();

    AudioMixer mixer_;
    std::unique_ptr<IAudioDevice> device_;
    std::shared_ptr<IHapticsDevice> haptics_;
    AudioRecorder recorder_;
    bool hapticsEnabled_ = true;
    float hapticsLevel_ = 1.0f;
    std::vector<VoicePtr> waiting_;
    // With a sound card, streamed music is read ahead on a thread of its own.
    std::thread filler_;
    std::mutex fillerMutex_;
    std::condition_variable fillerWake_;
    bool fillerStop_ = false;
};

// The real devices a windowed back end offers.
struct AudioDevices {
    std::unique_ptr<IAudioDevice> audio;
    std::shared_ptr<IHapticsDevice> haptics;
};

// Access to the running audio system. It is made on first use for the running engine and follows
// its frame loop (a hook at the start of each frame); a new engine gets a fresh one. Headless
// engines (and code with no engine) get the headless device and the recording haptics.
class Audio {
public:
    static AudioSystem& Get();
    static double Time() { return Get().Time(); }
    // A windowed back end registers its devices here; it is asked once per engine.
    using DeviceFactory = AudioDevices (*)();
    static void SetDeviceFactory(DeviceFactory factory);
    // Closes the device and forgets the system (the next Get makes a new one).
    static void Shutdown();
};

}  // namespace eng
