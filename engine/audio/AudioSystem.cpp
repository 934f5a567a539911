/*
 * Turns play requests into voices and keeps them moving, frame by frame. Play hands a voice to the
 * mixer at once or parks it until its clip is ready; Tick, called from an engine frame hook,
 * starts the parked ones, advances a virtual device and reaps what has finished. With a real
 * device a second thread pumps the streamed clips, sharing the mixer with the device. One static
 * state ties the current system to the running engine: Get builds or replaces it, and either
 * Shutdown or the end of the engine's hook tears it down.
 */
#include "engine/audio/AudioSystem.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

AudioSystem::AudioSystem(std::unique_ptr<IAudioDevice> device, std::shared_ptr<IHapticsDevice> haptics)
    : device_(std::move(device)), haptics_(std::move(haptics)) {
    // HapticsDevice() dereferences this pointer without a check, so it must not stay null.
    if (!haptics_) haptics_ = std::make_shared<NoHaptics>();
    // A missing device and one that fails to open end the same way, on the headless device, so
    // device_ is set for the system's whole life.
    if (!device_ || !device_->Open(mixer_)) {
        if (device_) Log::Error("Could not open the audio device; sound goes nowhere");
        device_ = std::make_unique<HeadlessAudioDevice>();
        device_->Open(mixer_);
    }
    // Asked after the fallback above, so a failed sound card also counts as virtual: recording
    // goes on and no filler thread starts.
    recorder_.SetEnabled(device_->IsVirtual());
    if (!device_->IsVirtual()) filler_ = std::thread([this] { RunStreamFiller(); });
}

// The filler is joined before the device closes, and both happen before the members go, because
// the filler and the device each use mixer_.
AudioSystem::~AudioSystem() {
    if (filler_.joinable()) {
        {
            // Set under the mutex so that the filler cannot check the flag, miss the change and
            // then sleep through the wake-up.
            std::lock_guard lock(fillerMutex_);
            fillerStop_ = true;
        }
        fillerWake_.notify_one();
        filler_.join();
    }
    if (device_) device_->Close();
}

void AudioSystem::RunStreamFiller() {
    // A second of read-ahead topped up every 20 ms: reads of a few kilobytes, far from running dry.
    std::unique_lock lock(fillerMutex_);
    while (!fillerStop_) {
        // Unlocked while pumping, so file reads never hold up a destructor that wants to set the
        // stop flag.
        lock.unlock();
        mixer_.PumpStreams();
        lock.lock();
        fillerWake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return fillerStop_; });
    }
}

HeadlessAudioDevice* AudioSystem::Headless() {
    return dynamic_cast<HeadlessAudioDevice*>(device_.get());
}

VoicePtr AudioSystem::Play(const ClipPtr& clip, AudioBus bus, float volume, float pitch, bool loop,
                           double startTime) {
    if (!clip) return nullptr;
    // Every negative time becomes frame -1, the mark for a start without a schedule.
    int64_t startFrame = startTime < 0 ? -1 : mixer_.FrameAt(startTime);
    if (!clip->IsReady() && device_->IsVirtual()) clip->EnsureReady();
    auto voice = std::make_shared<Voice>(clip, bus, volume, pitch, loop, startFrame);
    // Bus, volume and pitch are taken from the voice and not from the arguments, so the record
    // shows what the voice really holds.
    if (recorder_.Enabled())
        recorder_.Record({clip->Name(), voice->Bus(), voice->Volume(), voice->Pitch(), loop, startFrame,
                          mixer_.FramesRendered()});
    if (clip->IsReady())
        mixer_.Submit(voice);
    else
        waiting_.push_back(voice);
    return voice;
}

void AudioSystem::StartWaitingVoices() {
    // Returning true removes the voice from the list, so each one is submitted once; a voice whose
    // clip is still missing stays for the next frame.
    std::erase_if(waiting_, [this](const VoicePtr& v) {
        // Checked before the clip, so a voice stopped while waiting never reaches the mixer, even
        // if its clip arrived in this same frame.
        if (v->stopRequested_.load(std::memory_order_relaxed)) {
            // Stopped before it could start: it ends without a sound.
            v->state_.store(static_cast<int>(Voice::State::Finished), std::memory_order_release);
            return true;
        }
        if (!v->Clip()->IsReady()) return false;
        mixer_.Submit(v);
        return true;
    });
}

// The order matters: voices started here are part of the audio rendered by this Advance, and those
// that end in it are reaped in the same frame.
void AudioSystem::Tick(double unscaledSeconds) {
    if (!waiting_.empty()) StartWaitingVoices();
    if (device_->IsVirtual()) device_->Advance(unscaledSeconds);
    mixer_.Reap();
}

// ---- Audio ---------------------------------------------------------------------------------------

namespace {

struct EngineBinding;

struct AudioState {
    std::unique_ptr<AudioSystem> system;
    Engine* engine = nullptr;
    EngineBinding* binding = nullptr;  // alive while the engine keeps our frame hook
    Subscription hook;
    Audio::DeviceFactory factory = nullptr;
};

AudioState& State() {
    static AudioState s;
    return s;
}

// Owned by the engine's frame hook: its end tells us the engine (and its frame loop) is gone.
struct EngineBinding {
    ~EngineBinding() {
        AudioState& s = State();
        // Shutdown and a newer binding both change s.binding first, so this destructor acts only
        // when the engine itself dropped the hook.
        if (s.binding != this) return;
        s.binding = nullptr;
        s.engine = nullptr;
        s.hook = Subscription();
        s.system.reset();
    }
};

}  // namespace

AudioSystem& Audio::Get() {
    AudioState& s = State();
    Engine* engine = Engine::Instance();
    if (s.system) {
        // A system made for an engine needs that same engine and a live binding; one made without
        // an engine lasts only until an engine appears.
        bool current = s.engine ? (engine == s.engine && s.binding) : engine == nullptr;
        if (current) return *s.system;
        Shutdown();
    }
    AudioDevices devices;
    if (engine && !engine->IsHeadless() && s.factory) devices = s.factory();
    if (!devices.audio) devices.audio = std::make_unique<HeadlessAudioDevice>();
    // The cast gives both branches a common pointer type, which the conditional operator needs.
    if (!devices.haptics)
        devices.haptics = devices.audio->IsVirtual()
                              ? std::static_pointer_cast<IHapticsDevice>(std::make_shared<RecordingHaptics>())
                              : std::make_shared<NoHaptics>();
    s.system = std::make_unique<AudioSystem>(std::move(devices.audio), std::move(devices.haptics));
    if (engine) {
        // The hook's lambda holds the lasting reference; the local one ends with this block. When
        // the engine destroys the hook, the binding goes too and takes the system with it, so the
        // raw `sys` pointer is not used after that.
        auto binding = std::make_shared<EngineBinding>();
        s.binding = binding.get();
        s.engine = engine;
        AudioSystem* sys = s.system.get();
        s.hook = engine->AddPhaseHook(
            FramePhase::Input, [sys, binding] { sys->Tick(static_cast<double>(Time::unscaledDeltaTime())); });
    }
    return *s.system;
}

// Read only when Get builds a system, so a system already running keeps its devices.
void Audio::SetDeviceFactory(DeviceFactory factory) {
    State().factory = factory;
}

void Audio::Shutdown() {
    AudioState& s = State();
    // Cleared before the hook is dropped: the binding's destructor then finds it is no longer
    // current and does not reset the system from within.
    s.binding = nullptr;
    s.engine = nullptr;
    s.hook = Subscription();  // drops the hook (and its binding) while the engine lives
    s.system.reset();
}

}  // namespace eng
