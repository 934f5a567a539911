#include <gtest/gtest.h>

#include <cmath>

#include "Music/MusicManager.h"
#include "Scenes/GameScenes.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"

using namespace eng;

namespace {
struct Booted {
    TestWorld w;
    SceneTransitionManager* stm = nullptr;
    Booted() {
        w.SetFrameDelta(0.1f);
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
        w.StepSeconds(1.5f);  // the opening uncover
        stm = SceneTransitionManager::Current();
    }
    bool MusicFading() const {
        MusicManager* m = MusicManager::Current();
        return m && m->musicPlayer && m->musicPlayer->IsFading;
    }
    float Progress() const { return stm->Material().GetFloat(SceneTransitionManager::PROGRESS); }
    float Invert() const { return stm->Material().GetFloat(SceneTransitionManager::INVERT_DIRECTION); }
};
}  // namespace

TEST(SceneTransition, GameOpensCoveredAndUncovers) {
    Booted b;
    EXPECT_LE(b.Progress(), 0.0f + 1e-6f);
    EXPECT_EQ(b.Invert(), 1.0f);
    EXPECT_FLOAT_EQ(b.stm->imageScale, 1.25f);
    EXPECT_NE(b.stm->image.Get(), nullptr);
}

TEST(SceneTransition, CoverRunsOnRealTimeWhilePausedAndUncoverOnGameTime) {
    Booted b;
    // A scene that leaves the time scale alone (the main menu sets it back to 1 on arrival).
    b.w.scenes().Register("Still", [](Scene&) {});
    Time::SetTimeScale(0);
    b.stm->LoadScene("Still");
    EXPECT_TRUE(b.MusicFading());  // a real change of scene fades the music with the wipe
    EXPECT_EQ(b.Invert(), 0.0f);
    EXPECT_NEAR(b.Progress(), 0.1f * 0.1f, 1e-6f);  // first step of the cover: 0.1 s of 1 s
    b.w.Step(4);
    EXPECT_NEAR(b.Progress(), 0.05f, 1e-6f);
    b.w.Step(6);  // covered: the load happens, the uncover starts but holds on game time
    EXPECT_EQ(b.w.scenes().GetActiveScene()->name(), "Still");
    float held = b.Progress();
    EXPECT_GE(held, 0.1f - 1e-6f);
    b.w.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(b.Progress(), held);
    Time::SetTimeScale(1);
    b.w.Step(3);  // 0.01 s wait, then the first steps of the uncover
    EXPECT_EQ(b.Invert(), 1.0f);
    EXPECT_LT(b.Progress(), held);
    b.w.StepSeconds(1.5f);
    EXPECT_LE(b.Progress(), 1e-6f);
}

TEST(SceneTransition, ReloadingTheActiveSceneKeepsTheMusic) {
    Booted b;
    b.stm->LoadScene("Game");
    EXPECT_FALSE(b.MusicFading());
    b.w.StepSeconds(2.5f);
    EXPECT_EQ(b.w.scenes().GetActiveScene()->name(), "Game");
    EXPECT_LE(b.Progress(), 1e-6f);
}

TEST(SceneTransition, QuitFadesMusicOverOneSecondWhateverTheDurationThenQuits) {
    Booted b;
    b.stm->duration = 2.0f;
    b.stm->QuitGame();
    EXPECT_TRUE(b.MusicFading());
    b.w.StepSeconds(0.5f);
    EXPECT_TRUE(b.MusicFading());
    b.w.StepSeconds(0.7f);
    EXPECT_FALSE(b.MusicFading());  // the music took 1 s, the cover takes 2
    EXPECT_FALSE(b.w.platform().QuitRequested());
    b.w.StepSeconds(1.0f);
    EXPECT_TRUE(b.w.platform().QuitRequested());
}

TEST(SceneTransition, ShowAndHideRunTheirCallbacks) {
    Booted b;
    int shown = 0, hidden = 0;
    b.stm->Show([&] { ++shown; });
    b.w.StepSeconds(1.2f);
    EXPECT_EQ(shown, 1);
    EXPECT_GE(b.Progress(), 0.1f - 1e-6f);  // stays covered without a load of ours
    b.stm->Hide([&] { ++hidden; });
    b.w.StepSeconds(1.2f);
    EXPECT_EQ(hidden, 1);
}
