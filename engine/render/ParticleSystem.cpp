/*
 * Keeps particles in an array whose first liveCount_ slots are the live ones, moves them in Update
 * and turns them into textured quads in Draw. Play starts timed emission at settings.rate, while
 * Emit adds a burst at once, playing or not; both spawn through SpawnOne. Reserve sizes the
 * particle, vertex and index buffers together and runs before spawning, so Draw can index them by
 * live count. Stop ends emission only, and live particles run out their time unless it is told to
 * clear.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/GeometryBatch.h"

namespace eng {

float ParticleSystem::Rand(float a, float b) {
    // Zero means not seeded yet, and xorshift could never leave a zero state. Seeding from the
    // instance id gives each system its own sequence.
    if (rng_ == 0) rng_ = 0x9E3779B97F4A7C15ull ^ (InstanceId() * 0xBF58476D1CE4E5B9ull);
    // xorshift64*: cheap and plenty for sparkles.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so u stays below 1.
    float u = static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
    return a + (b - a) * u;
}

void ParticleSystem::Reserve() {
    int n = std::max(1, settings.maxParticles);
    if (static_cast<int>(particles_.size()) == n) return;
    particles_.resize(n);
    // Lowering maxParticles drops the live particles beyond the new end.
    liveCount_ = std::min(liveCount_, n);
    vertices_.resize(static_cast<size_t>(n) * 4);
    indices_.resize(static_cast<size_t>(n) * 6);
    FillQuadIndices(indices_.data(), n);
}

void ParticleSystem::Awake() {
    if (settings.playOnAwake) Play();
}

void ParticleSystem::Play() {
    Reserve();
    playing_ = true;
    loopTime_ = 0;
    emitAccumulator_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    liveCount_ = 0;
}

void ParticleSystem::Emit(int count) {
    Reserve();
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    if (liveCount_ >= static_cast<int>(particles_.size())) return;  // full: the burst is capped
    const Settings& s = settings;
    Vec2 offset;
    switch (s.shape) {
        case Shape::Point:
            break;
        case Shape::Circle: {
            // The square root spreads points evenly over the disc; a plain random radius would
            // crowd the centre.
            float a = Rand(0, 2 * math::PI), r = s.shapeSize.x * std::sqrt(Rand(0, 1));
            offset = {std::cos(a) * r, std::sin(a) * r};
            break;
        }
        case Shape::Box:
            offset = {Rand(-0.5f, 0.5f) * s.shapeSize.x, Rand(-0.5f, 0.5f) * s.shapeSize.y};
            break;
    }
    Particle& p = particles_[liveCount_++];
    float dir = (s.direction + Rand(-s.spread, s.spread)) * math::DEG2RAD;
    float speed = Rand(s.speedMin, s.speedMax);
    Vec2 v{std::cos(dir) * speed, std::sin(dir) * speed};
    if (s.space == Space::World && gameObject()) {
        // World particles are fixed in world space at birth, so moving the object later leaves
        // them behind.
        p.position = transform().TransformPoint(offset);
        p.velocity = transform().TransformVector(v);
    } else {
        p.position = offset;
        p.velocity = v;
    }
    p.age = 0;
    // The floor keeps Draw's division by lifetime away from zero.
    p.lifetime = std::max(0.01f, Rand(s.lifetimeMin, s.lifetimeMax));
    p.size = Rand(s.sizeMin, s.sizeMax);
    p.rotation = Rand(0, s.startRotationMax);
    p.spin = Rand(s.spinMin, s.spinMax);
    p.color = s.colors.empty()
                  ? Color::White()
                  : s.colors[std::min(static_cast<size_t>(Rand(0, static_cast<float>(s.colors.size()))),
                                      s.colors.size() - 1)];
}

void ParticleSystem::Update() {
    Simulate(settings.unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Settings& s = settings;
    if (playing_) {
        Reserve();
        loopTime_ += dt;
        // Fractions carry over between steps: at rate 12 and 0.05 s a step adds 0.6, so the second
        // reaches 1.2, spawns one and keeps 0.2.
        emitAccumulator_ += std::max(0.0f, s.rate) * dt;
        while (emitAccumulator_ >= 1.0f) {
            emitAccumulator_ -= 1.0f;
            SpawnOne();
        }
        if (loopTime_ >= s.duration) {
            if (s.looping)
                loopTime_ = std::fmod(loopTime_, std::max(s.duration, 1e-3f));
            else
                playing_ = false;
        }
    }
    // Drag 1.2 over 0.1 s keeps 0.88 of the velocity. The floor at 0 stops a long step from
    // reversing the motion.
    float dragKeep = std::max(0.0f, 1.0f - s.drag * dt);
    for (int i = 0; i < liveCount_;) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved into this slot gets its own step next.
            p = particles_[--liveCount_];  // swap-remove: order is not kept, nothing moves in memory
            continue;
        }
        p.velocity += s.gravity * dt;
        p.velocity *= dragKeep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
}

void ParticleSystem::Draw(RenderContext& ctx) {
    if (liveCount_ == 0) return;
    const Settings& s = settings;
    TextureId tex = sprite ? sprite->TextureHandle() : 0;
    Rect uv = sprite ? sprite->UvRect() : Rect{0, 0, 1, 1};
    float aspect = 1.0f;
    // Size is the quad's height; a 64 by 32 sprite is drawn twice as wide.
    if (sprite && sprite->rect.h > 0) aspect = static_cast<float>(sprite->rect.w) / sprite->rect.h;
    bool local = s.space == Space::Local && gameObject();
    Vec2 origin, ax{1, 0}, ay{0, 1};
    if (local) {
        origin = transform().TransformPoint({0, 0});
        ax = transform().TransformVector({1, 0});
        ay = transform().TransformVector({0, 1});
    }
    for (int i = 0; i < liveCount_; ++i) {
        const Particle& p = particles_[i];
        float t = p.age / p.lifetime;
        float size = p.size * math::Lerp(1.0f, s.endSizeFactor, t);
        float alpha = 1.0f;
        // With a share of 0.25, a particle at 0.9 of its life has alpha 0.1 / 0.25 = 0.4.
        if (s.fadeOutShare > 0 && t > 1 - s.fadeOutShare) alpha = (1 - t) / s.fadeOutShare;
        if (s.fadeInShare > 0 && t < s.fadeInShare) alpha = std::min(alpha, t / s.fadeInShare);
        float rad = p.rotation * math::DEG2RAD;
        float cs = std::cos(rad), sn = std::sin(rad);
        float hw = size * 0.5f * aspect, hh = size * 0.5f;
        // The width swings with the rotation, so a particle without spin keeps a constant width.
        // The 0.15 floor stops it from vanishing edge-on.
        if (s.flutter) hw *= std::max(0.15f, std::fabs(std::cos(rad * 2.3f)));
        Vec2 ux{cs * hw, sn * hw}, uy{-sn * hh, cs * hh};
        Vec2 c = local ? origin + ax * p.position.x + ay * p.position.y : p.position;
        if (local) {
            // Local particles pass through the object's axes at draw time, so they follow its
            // movement, rotation and scale.
            ux = ax * ux.x + ay * ux.y;
            uy = ax * uy.x + ay * uy.y;
        }
        Color col = p.color.WithAlpha(p.color.a * alpha);
        Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
        // The lower corners take the larger v, because uv runs downward.
        v[0] = {ctx.WorldToScreen(c - ux - uy), col, {uv.x, uv.y + uv.h}};
        v[1] = {ctx.WorldToScreen(c + ux - uy), col, {uv.x + uv.w, uv.y + uv.h}};
        v[2] = {ctx.WorldToScreen(c + ux + uy), col, {uv.x + uv.w, uv.y}};
        v[3] = {ctx.WorldToScreen(c - ux + uy), col, {uv.x, uv.y}};
    }
    // One call for the whole system, straight from our own buffers.
    ctx.batch.Flush();
    // Reserve filled the indices for the maximum, so fewer particles just pass smaller counts: 10
    // use 40 vertices and 60 indices.
    ctx.graphics.DrawGeometry(tex, vertices_.data(), liveCount_ * 4, indices_.data(), liveCount_ * 6);
}

}  // namespace eng
