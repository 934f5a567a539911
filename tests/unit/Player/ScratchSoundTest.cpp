#include <gtest/gtest.h>

#include <algorithm>

#include "General/AudioManager.h"
#include "Player/PlayerScratching.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

// The scratch loop starts on the first frame and follows the scratch volume with short fades.
TEST(ScratchSound, LoopPlaysAndFadesToTheScratchVolume) {
    eng::TestWorld w;
    w.EmptyScene();
    eng::GameObject::Create("Audio")->AddComponent<AudioManager>();
    auto* scratching = eng::GameObject::Create("Player")->AddComponent<PlayerScratching>();
    w.Step(2);
    // No ticket yet: the coin cannot scratch, so the sliding loop plays.
    auto names = eng::Audio::Get().Recorder().ClipNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "scratchLoop2"), names.end());
    eng::AudioSource* source = scratching->scratchSource.Get();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    scratching->SetScratchVolume(0.8f, false);
    w.Step(1);
    EXPECT_GT(source->volume(), 0.0f);
    EXPECT_LT(source->volume(), 0.8f);  // a fade, not a jump
    w.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    scratching->SetScratchVolume(0.0f, true);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
}
