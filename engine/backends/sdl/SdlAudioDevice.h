#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"

namespace eng {

// The sound card through SDL: a callback on SDL's audio thread pulls stereo float frames from the
// mixer (SDL converts to whatever the card wants). The callback only mixes: no locks, no allocation.
class SdlAudioDevice : public IAudioDevice {
public:
    ~SdlAudioDevice() override;
    bool Open(AudioMixer& mixer) override;
    void Close() override;
    bool IsVirtual() const override { return false; }

private:
    uint32_t device_ = 0;
};

// The first rumble device SDL finds; none on most desktops.
class SdlHaptics : public IHapticsDevice {
public:
    // Null when the machine has no haptic device.
    static std::shared_ptr<SdlHaptics> OpenFirst();
    ~SdlHaptics() override;
    bool HasHaptics() const override { return haptic_ != nullptr; }
    void Play(const HapticClip& clip, float level) override;
    void SetLevel(float level) override { level_ = level; }
    void Stop() override;

private:
    void* haptic_ = nullptr;  // SDL_Haptic, kept out of the header
    float level_ = 1.0f;
};

// What the SDL back end hands to Audio as its device factory.
AudioDevices MakeSdlAudioDevices();

}  // namespace eng
