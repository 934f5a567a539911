#pragma once
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

// A simple particle system: code starts, stops, moves (its transform) and bursts it. All
// particles are drawn in one batch with one sprite (or plain coloured quads without one). Storage
// is made for `maxParticles` when the system first plays; a playing system allocates nothing.
// Particles draw from their own generator (seeded per system), so effects never shift the game's
// random sequence.
class ParticleSystem : public Renderer {
public:
    enum class Shape { Point, Circle, Box };
    enum class Space { World, Local };

    struct Settings {
        int maxParticles = 256;
        bool looping = true;
        float duration = 1.0f;  // seconds of emission per loop
        float rate = 20.0f;     // particles per second while emitting
        bool playOnAwake = false;
        bool unscaledTime = false;   // true: keeps running while the game is paused
        Space space = Space::World;  // World: particles stay where they were emitted
        Shape shape = Shape::Point;
        Vec2 shapeSize{0.5f, 0.5f};  // circle radius in x, or box size (world units)
        float lifetimeMin = 1.0f, lifetimeMax = 1.5f;
        float speedMin = 1.0f, speedMax = 2.0f;
        float direction = 90.0f;                    // degrees, 0 = +x, counter-clockwise
        float spread = 30.0f;                       // degrees either side of direction
        Vec2 gravity{0, -4.0f};                     // world units / s^2
        float drag = 0.0f;                          // share of velocity lost per second
        float sizeMin = 0.1f, sizeMax = 0.15f;      // world units
        float endSizeFactor = 1.0f;                 // size at death relative to start
        float spinMin = 0.0f, spinMax = 0.0f;       // degrees / s
        float startRotationMax = 0.0f;              // random start rotation 0..this
        std::vector<Color> colors{Color::White()};  // each particle picks one
        float fadeOutShare = 0.3f;                  // last share of its life over which a particle fades
        float fadeInShare = 0.0f;                   // first share of its life over which it appears
        bool flutter = false;                       // confetti: width oscillates with the spin
    };

    Settings settings;
    std::shared_ptr<Sprite> sprite;

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    // Emits `count` particles now (the burst of a coin or a spell), playing or not.
    void Emit(int count);
    void Clear();
    bool IsPlaying() const { return playing_; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return playing_ || liveCount_ > 0; }
    int ParticleCount() const { return liveCount_; }

    void Awake() override;
    void Update() override;
    void Draw(RenderContext& context) override;
    Rect Bounds() const override { return {}; }

    // Advances the simulation by `dt` seconds (Update does this with the frame's delta).
    void Simulate(float dt);

private:
    struct Particle {
        Vec2 position, velocity;
        float age, lifetime;
        float size, rotation, spin;
        Color color;
    };
    void Reserve();
    void SpawnOne();
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    float Rand(float a, float b);
    uint64_t rng_ = 0;
    int liveCount_ = 0;
    bool playing_ = false;
    float emitAccumulator_ = 0;
    float loopTime_ = 0;
};

}  // namespace eng
