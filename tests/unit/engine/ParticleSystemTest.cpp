/*
 * Checks how a particle emitter counts, ages and draws its particles. Make puts an emitter in the
 * current scene, so a test first needs a TestWorld with an empty scene. Time then reaches the
 * emitter in one of two ways: the test calls Simulate with exact seconds, or it steps the world's
 * frames so that the time scale counts. Results are read from the particle count and play state,
 * or from the draws the null graphics backend recorded.
 */
#include <gtest/gtest.h>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"

using namespace eng;

namespace {

// The game object owns the returned component. Equal minimum and maximum lifetimes take the spread
// out, so a particle's end is known to be 2 seconds after it was emitted.
ParticleSystem* Make(int max = 64) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->settings.maxParticles = max;
    ps->settings.lifetimeMin = ps->settings.lifetimeMax = 2.0f;
    return ps;
}

TEST(ParticleSystem, BurstsAreCappedAndParticlesDieAtTheEndOfTheirLife) {
    TestWorld w;
    w.EmptyScene();
    auto* ps = Make(64);
    ps->Emit(100);
    EXPECT_EQ(ps->ParticleCount(), 64);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_FALSE(ps->IsPlaying());
    ps->Simulate(1.9f);
    EXPECT_EQ(ps->ParticleCount(), 64);
    // 1.9 + 0.2 = 2.1 seconds, just past the fixed lifetime of 2.
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, EmitsAtItsRateAndStopsWhenAskedOrAtTheEndOfAOneShot) {
    TestWorld w;
    w.EmptyScene();
    auto* ps = Make(256);
    ps->settings.rate = 20;
    ps->Play();
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
    // Ten steps of 0.1 s at 20 per second give 20. At 1 second old none has died yet, and the
    // tolerance of 1 covers float rounding in the summed steps.
    EXPECT_NEAR(ps->ParticleCount(), 20, 1);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive()) << "stopping lets live particles finish";
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);

    ps->settings.looping = false;
    ps->settings.duration = 0.5f;
    ps->Play();
    // The steps add up to 0.6 s but the shot ends at 0.5 s, so about 20 * 0.5 = 10 particles are
    // expected, not 12.
    for (int i = 0; i < 6; ++i) ps->Simulate(0.1f);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_NEAR(ps->ParticleCount(), 10, 1);
}

TEST(ParticleSystem, PausesWithGameTimeUnlessUnscaled) {
    TestWorld w;
    w.EmptyScene();
    auto* scaled = Make();
    scaled->settings.rate = 60;
    scaled->Play();
    auto* unscaled = Make();
    unscaled->settings.rate = 60;
    unscaled->settings.unscaledTime = true;
    unscaled->Play();
    w.Step();
    Time::SetTimeScale(0);
    int before = scaled->ParticleCount();
    w.StepSeconds(0.5f);
    EXPECT_EQ(scaled->ParticleCount(), before);
    // Half a second at 60 per second adds about 30, so a margin of 20 holds without counting
    // frames exactly, and the cap of 64 is not reached.
    EXPECT_GT(unscaled->ParticleCount(), before + 20);
    Time::SetTimeScale(1);
}

TEST(ParticleSystem, DrawsEverythingInOneCallAndWorldParticlesStayBehind) {
    TestWorld w;
    w.EmptyScene();
    auto* ps = Make(64);
    // Without speed or gravity the particles stand still, so a change in the bounds can come only
    // from moving the emitter.
    ps->settings.speedMin = ps->settings.speedMax = 0;
    ps->settings.gravity = {0, 0};
    ps->Emit(10);
    RenderPipeline::Get().RenderFrame();
    auto& draws = w.backend().NullGfx().draws;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].triangles, 20);
    // A copy, because the next RenderFrame replaces what draws[0] holds.
    Rect before = draws[0].bounds;
    ps->transform().localPosition = {3, 0, 0};
    RenderPipeline::Get().RenderFrame();
    EXPECT_FLOAT_EQ(w.backend().NullGfx().draws[0].bounds.x, before.x)
        << "world space: emitted particles stay";

    ps->settings.space = ParticleSystem::Space::Local;
    // Drops the particles emitted in world space, so the ten drawn next were emitted under the
    // local setting.
    ps->Clear();
    ps->Emit(10);
    RenderPipeline::Get().RenderFrame();
    float x0 = w.backend().NullGfx().draws[0].bounds.x;
    ps->transform().localPosition = {4, 0, 0};
    RenderPipeline::Get().RenderFrame();
    EXPECT_GT(w.backend().NullGfx().draws[0].bounds.x, x0 + 50)
        << "local space: particles follow the emitter";
}

TEST(ParticleSystem, LeavesTheGameRandomSequenceAlone) {
    TestWorld w;
    w.EmptyScene();
    // The same seed is set twice: the first pass records the value that comes first, the second
    // runs the emitter before asking for it. One number taken from the shared sequence by Emit or
    // Simulate would shift the result.
    Random::Seed(7);
    float expected = Random::Value();
    Random::Seed(7);
    auto* ps = Make(64);
    ps->settings.colors = {Color::White(), Color::Black()};
    ps->Emit(50);
    ps->Simulate(0.1f);
    EXPECT_FLOAT_EQ(Random::Value(), expected);
}

}  // namespace
