#include "engine/backends/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {
void Pull(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open(AudioMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Could not start SDL audio: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms: small enough for clicks to feel immediate
    want.callback = Pull;
    want.userdata = &mixer;
    // No allowed changes: SDL converts, so the mixer always runs at its own rate and format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Error(std::string("Could not open the audio device: ") + SDL_GetError());
        // SDL's audio is left started: shutting it down again takes a tenth of a second, in the middle
        // of loading the first scene. SDL_Quit ends it with the back end.
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SdlHaptics> SdlHaptics::OpenFirst() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            auto out = std::make_shared<SdlHaptics>();
            out->haptic_ = h;
            return out;
        }
        SDL_HapticClose(h);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHaptics::~SdlHaptics() {
    if (!haptic_) return;
    SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(const HapticClip& clip, float level) {
    if (!haptic_) return;
    level_ = level;
    float strength = std::clamp(clip.PeakStrength() * level, 0.0f, 1.0f);
    auto ms = static_cast<Uint32>(std::max(1.0, clip.Duration() * 1000.0));
    if (strength > 0) SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), strength, ms);
}

void SdlHaptics::Stop() {
    if (haptic_) SDL_HapticRumbleStop(static_cast<SDL_Haptic*>(haptic_));
}

AudioDevices MakeSdlAudioDevices() {
    AudioDevices d;
    d.audio = std::make_unique<SdlAudioDevice>();
    d.haptics = SdlHaptics::OpenFirst();
    return d;
}

}  // namespace eng
