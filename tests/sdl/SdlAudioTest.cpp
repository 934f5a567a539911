#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"

using namespace eng;

// The real device on SDL's dummy driver: its clock runs on its own thread, with no frames.
TEST(SdlAudio, TheSoundCardPullsFromTheMixerOnItsOwnClock) {
    auto backend = SdlBackend::Create({});
    ASSERT_TRUE(backend);
    {
        Engine engine(std::move(backend));
        AudioSystem& audio = Audio::Get();
        EXPECT_EQ(audio.Headless(), nullptr);
        EXPECT_FALSE(audio.Recorder().Enabled());
        auto clip = std::make_shared<AudioClip>("tone", 1, 48000, std::vector<float>(4800, 0.1f));
        auto voice = audio.Play(clip, AudioBus::SFX, 1.0f, 1.0f, false, audio.Time() + 0.05);
        auto start = std::chrono::steady_clock::now();
        while (!voice->IsFinished() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(voice->IsFinished());
        EXPECT_GT(audio.Time(), 0.1);
        engine.RunFrame(1.0f / 60);
    }
    // The engine took its audio system with it.
    EXPECT_NE(Audio::Get().Headless(), nullptr);
}
