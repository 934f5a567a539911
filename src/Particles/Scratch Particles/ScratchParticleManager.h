#pragma once
#include <array>
#include <memory>

#include "Particles/Scratch Particles/ScratchParticle.h"
#include "engine/core/SceneSingleton.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

class ScratchParticleManager;
namespace eng {
class Sprite;
}  // namespace eng

// Draws every live flake as one batch of quads, among the world's renderers (above the card, below
// the full-screen UI, which draws after the world).
class ScratchParticleRenderer : public eng::Renderer {
public:
    eng::Weak<ScratchParticleManager> manager;
    void Draw(eng::RenderContext& context) override;
};

// The flakes of coating that scratching throws: a fixed pool of MaxParticles value records, moved on
// the CPU each frame and drawn in one call. A full pool drops new flakes; nothing allocates per frame.
class ScratchParticleManager : public eng::SceneSingleton<ScratchParticleManager> {
public:
    static constexpr int MaxParticles = 258;
    // Sorting order of the flakes among the world's renderers: above every card.
    static constexpr int SORTING_ORDER = 5000;

    float suctionPower = 10;
    float endingParticlesLifetimeMult = 2;
    bool disableEndingParticles = false;
    float lifetime = 0.3f;
    float gravity = 4;
    eng::Vec2 particleScale{0.02f, 0.02f};

    ScratchParticleManager();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Adds a flake unless the pool is full (then it is dropped).
    void ActivateParticle(const ScratchParticle& scratchParticle);
    int ActiveCount() const { return activeCount; }
    const ScratchParticle& Particle(int i) const { return activeParticles[static_cast<size_t>(i)]; }
    // Vertices of the last draw (4 per live flake).
    int LastDrawnFlakes() const { return lastDrawn; }

    void Draw(eng::RenderContext& context);

private:
    std::array<ScratchParticle, MaxParticles> activeParticles{};
    int activeCount = 0;
    std::array<eng::Vertex, MaxParticles * 4> vertices{};
    std::array<int, MaxParticles * 6> indices{};
    std::shared_ptr<eng::Sprite> flakeSprite;
    int lastDrawn = 0;
};
