/*
 * Keeps scratch flakes in a fixed pool and draws them as one batch of quads. Awake adds the
 * renderer and installs the static hook through which flakes are requested; Start reads the
 * lifetime, gravity and sprite. Update ages, removes and moves the first activeCount entries, and
 * Draw, reached through ScratchParticleRenderer, turns them into vertices. Both derive the
 * lifetime in the same way, so fading and removal agree.
 */
#include "Particles/Scratch Particles/ScratchParticleManager.h"

#include "Ending/EndingManager.h"
#include "Player/PlayerScratching.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/SpriteAssets.h"

ScratchParticleManager::ScratchParticleManager() {
    // The quads' corners never change order: the index list is made once.
    eng::FillQuadIndices(indices.data(), MaxParticles);
}

void ScratchParticleManager::Awake() {
    auto* r = gameObject()->AddComponent<ScratchParticleRenderer>();
    r->manager = this;
    r->sortingOrder = SORTING_ORDER;
    // The hook is static and can be called after this object is gone, so it holds a weak
    // reference.
    eng::Weak<ScratchParticleManager> self(this);
    SymbolSlot::SpawnScratchParticle = [self](eng::Color color, eng::Vec2 pos) {
        // A full pool makes no flake at all: no launch is drawn for one that would be dropped.
        ScratchParticleManager* m = self.Get();
        if (m && m->ActiveCount() < MaxParticles) m->ActivateParticle(ScratchParticle(color, pos));
    };
}

// Read once: later changes to these two settings do not reach the flakes, while launch speed and
// spread are read anew for each flake. Without a PlayerScratching the fields keep their values.
void ScratchParticleManager::Start() {
    if (PlayerScratching* s = PlayerScratching::Current()) {
        lifetime = s->scratchParticleLifetime;
        gravity = s->scratchParticleGravity;
    }
    flakeSprite = eng::SpriteAssets::Find("Particles", "Flake");
}

void ScratchParticleManager::OnDestroy() {
    SymbolSlot::SpawnScratchParticle = nullptr;
}

// New flakes go to the end, which keeps the pool ordered from oldest to newest.
void ScratchParticleManager::ActivateParticle(const ScratchParticle& scratchParticle) {
    if (activeCount >= MaxParticles) return;
    activeParticles[static_cast<size_t>(activeCount++)] = scratchParticle;
}

void ScratchParticleManager::Update() {
    const float dt = eng::Time::deltaTime();
    const bool ending = EndingManager::IsEnding() && !disableEndingParticles;
    const float L = ending ? lifetime * endingParticlesLifetimeMult : lifetime;
    PlayerScratching* scratching = PlayerScratching::Current();
    const eng::Vec2 cursor = scratching ? scratching->CurrentScratchWorldPos : eng::Vec2{};
    // Newest to oldest, so removing one leaves the ones still to visit in place.
    for (int i = activeCount - 1; i >= 0; --i) {
        ScratchParticle& p = activeParticles[static_cast<size_t>(i)];
        // The age advances twice a frame, once here and once in the step: a flake shows for about
        // half its lifetime.
        p.elapsedLifetime += dt;
        if (p.elapsedLifetime >= L) {
            // Shifts the rest down instead of moving the last flake into the gap, which keeps the
            // age order and with it the drawing order. With 5 flakes, removing index 2 moves 3 and
            // 4 down by one.
            for (int j = i; j + 1 < activeCount; ++j)
                activeParticles[static_cast<size_t>(j)] = activeParticles[static_cast<size_t>(j + 1)];
            --activeCount;
            continue;
        }
        p.UpdatePos(L, gravity, ending, cursor, suctionPower, dt);
    }
}

void ScratchParticleManager::Draw(eng::RenderContext& ctx) {
    // Reset before the early return, so an empty pool reports nothing drawn.
    lastDrawn = 0;
    if (activeCount == 0) return;
    const bool ending = EndingManager::IsEnding() && !disableEndingParticles;
    const float L = ending ? lifetime * endingParticlesLifetimeMult : lifetime;
    // Without a sprite the quad spans the full texture range and is submitted with texture handle
    // 0.
    const eng::Rect uv = flakeSprite ? flakeSprite->UvRect() : eng::Rect{0, 0, 1, 1};
    const float hx = particleScale.x * 0.5f, hy = particleScale.y * 0.5f;
    for (int i = 0; i < activeCount; ++i) {
        const ScratchParticle& p = activeParticles[static_cast<size_t>(i)];
        eng::Color c = p.color;
        // Replaces the colour's own alpha: at age 0.5 of a lifetime of 2 it is 0.75. A lifetime of
        // zero gives 0 instead of a division by zero.
        c.a = L > 0 ? eng::math::Clamp01(1 - p.elapsedLifetime / L) : 0;  // never below 0
        const eng::Vec2 corners[4] = {ctx.WorldToScreen({p.position.x - hx, p.position.y - hy}),
                                      ctx.WorldToScreen({p.position.x + hx, p.position.y - hy}),
                                      ctx.WorldToScreen({p.position.x + hx, p.position.y + hy}),
                                      ctx.WorldToScreen({p.position.x - hx, p.position.y + hy})};
        // uv y runs down: the top-left texel lands on corner 3.
        const eng::Vec2 uvs[4] = {
            {uv.x, uv.y + uv.h}, {uv.x + uv.w, uv.y + uv.h}, {uv.x + uv.w, uv.y}, {uv.x, uv.y}};
        for (int k = 0; k < 4; ++k) {
            // Flake i owns vertices i*4 to i*4+3, so flake 2 fills 8 to 11. The index list made in
            // the constructor relies on this layout.
            eng::Vertex& v = vertices[static_cast<size_t>(i * 4 + k)];
            v.position = corners[k];
            v.color = c;
            v.uv = uvs[k];
        }
    }
    lastDrawn = activeCount;
    // Only the filled front of both arrays is submitted: 10 flakes make 40 vertices and 60
    // indices.
    ctx.batch.AddTriangles(flakeSprite ? flakeSprite->TextureHandle() : 0, vertices.data(), activeCount * 4,
                           indices.data(), activeCount * 6);
}

// Draws nothing once the manager is gone.
void ScratchParticleRenderer::Draw(eng::RenderContext& context) {
    if (ScratchParticleManager* m = manager.Get()) m->Draw(context);
}
