/*
 * Checks how scratch flakes are thrown, fall, expire, fill their pool and gather during the
 * ending. Tests set the scratch velocity and position on the ticket fixture's scratching object,
 * add flakes directly or by clearing pixels of a symbol's mask, then step the world and read the
 * flakes back by index.
 */
#include <gtest/gtest.h>

#include "Ending/EndingManager.h"
#include "Particles/Scratch Particles/ScratchParticleManager.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

// Adds a flake manager to the ticket fixture. The base SetUp goes first because it prepares the
// world that the manager is created in.
class Flakes : public TicketFixture {
protected:
    ScratchParticleManager* flakes = nullptr;
    void SetUp() override {
        TicketFixture::SetUp();
        flakes = eng::GameObject::Create("Flakes")->AddComponent<ScratchParticleManager>();
        w.Step();
    }
};

}  // namespace

TEST_F(Flakes, AStillPointerLetsFlakesFallOnly) {
    scratching->CurrentScratchVelocity = {0, 0};
    flakes->ActivateParticle(ScratchParticle(eng::Color::White(), {1, 2}));
    const ScratchParticle& p = flakes->Particle(0);
    EXPECT_EQ(p.currentVelocity.x, 0);
    EXPECT_EQ(p.position.z, 0);
    w.Step(3);
    ASSERT_EQ(flakes->ActiveCount(), 1);
    EXPECT_FLOAT_EQ(flakes->Particle(0).position.x, 1);
    EXPECT_LT(flakes->Particle(0).position.y, 2);
    // Its age moves twice a frame: gone after about half the lifetime.
    w.StepSeconds(0.15f);
    EXPECT_EQ(flakes->ActiveCount(), 0);
}

TEST_F(Flakes, AFlakeIsThrownAlongTheScratchAndSlowsSideways) {
    scratching->CurrentScratchVelocity = {0.1f, 0};
    flakes->ActivateParticle(ScratchParticle(eng::Color::White(), {0, 0}));
    const float vx = flakes->Particle(0).currentVelocity.x;
    // A scratch velocity of 0.1 gives a throw of 2.5. Turned by up to 5 degrees, its sideways part
    // is at least 2.5 x cos 5° = 2.4905, hence a tolerance of about 0.0096.
    EXPECT_NEAR(vx, 2.5f, 2.5f * (1 - std::cos(5 * eng::math::PI / 180)) + 1e-4f);  // ±5 degrees
    w.Step(2);
    EXPECT_LT(flakes->Particle(0).currentVelocity.x, vx);
    EXPECT_GT(flakes->Particle(0).position.x, 0);
}

TEST_F(Flakes, AFullPoolDropsNewFlakesAndRemovedOnesAreNotDrawn) {
    // Offers 40 flakes more than fit; the surplus is dropped without growing the pool.
    for (int i = 0; i < ScratchParticleManager::MaxParticles + 40; ++i)
        flakes->ActivateParticle(ScratchParticle(eng::Color::White(), {0, 0}));
    EXPECT_EQ(flakes->ActiveCount(), ScratchParticleManager::MaxParticles);
    eng::RenderPipeline::Get().RenderFrame();
    EXPECT_EQ(flakes->LastDrawnFlakes(), ScratchParticleManager::MaxParticles);
    w.StepSeconds(0.5f);
    EXPECT_EQ(flakes->ActiveCount(), 0);
    // The drawn count is refreshed by rendering, so another frame is rendered after the flakes
    // expire.
    eng::RenderPipeline::Get().RenderFrame();
    EXPECT_EQ(flakes->LastDrawnFlakes(), 0);
    // Room again: the next flake is taken.
    flakes->ActivateParticle(ScratchParticle(eng::Color::White(), {0, 0}));
    EXPECT_EQ(flakes->ActiveCount(), 1);
}

TEST_F(Flakes, ScratchedPixelsBecomeFlakesTheNextFrame) {
    TicketData* type = Type("Plain", 0, 0, 0.99f);
    type->symbols = {Symbol("Plain", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Dud)};
    Ticket* t = Card(1);
    t->UpdateData(type);
    w.Step();
    SymbolSlot* slot = t->Symbols()[0];
    // Skips nine cleared pixels after each one that makes a flake.
    slot->particleSkipCount = 9;
    const int cleared = slot->MutableMask().Stroke(std::nullopt, {0.5f, 0.5f}, FlatBrush(20, 20, 255), 30);
    ASSERT_GT(cleared, 0);
    EXPECT_EQ(flakes->ActiveCount(), 0);
    w.Step();
    // Division rounded up: 1 to 10 cleared pixels give one flake, 11 give two.
    EXPECT_EQ(flakes->ActiveCount(), (cleared + 9) / 10);
}

TEST_F(Flakes, DuringTheEndingFlakesGatherAtTheScratchPoint) {
    auto* ending = eng::GameObject::Create("Ending")->AddComponent<EndingManager>();
    ending->isEnding = true;
    scratching->CurrentScratchWorldPos = {1, 1};
    scratching->CurrentScratchVelocity = {0, 0};
    flakes->ActivateParticle(ScratchParticle(eng::Color::White(), {0, 0}));
    w.StepSeconds(0.25f);  // longer than a normal flake lives
    ASSERT_EQ(flakes->ActiveCount(), 1);
    const ScratchParticle& p = flakes->Particle(0);
    EXPECT_GT(p.position.x, 0);
    EXPECT_GT(p.position.y, 0);
    // The start (0, 0) and the scratch point (1, 1) lie on the diagonal, so a pull straight
    // towards the point keeps x and y equal; normal falling would part them.
    EXPECT_NEAR(p.position.x, p.position.y, 1e-4);
}
