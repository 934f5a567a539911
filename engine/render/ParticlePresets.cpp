/*
 * Each preset fills a fresh Settings value and returns it, so callers can change theirs without
 * touching another. Confetti, Flakes and Coins have a zero rate and wait for Emit; Dust emits by
 * itself once playing. Fields not set here keep the defaults of Settings. Angles are in degrees,
 * with 90 pointing up, against the gravity of the bursts.
 */
#include "engine/render/ParticlePresets.h"

#include "engine/render/Palette.h"

namespace eng {

ParticleSystem::Settings ParticlePresets::Confetti() {
    ParticleSystem::Settings s;
    s.maxParticles = 200;
    s.looping = false;
    s.rate = 0;
    s.lifetimeMin = 1.6f;
    s.lifetimeMax = 2.4f;
    s.speedMin = 3.0f;
    s.speedMax = 6.0f;
    s.direction = 90;
    // Directions fall between 55 and 125 degrees, a fan around straight up.
    s.spread = 35;
    s.gravity = {0, -7.0f};
    s.drag = 1.2f;
    s.sizeMin = 0.08f;
    s.sizeMax = 0.13f;
    s.spinMin = -540;
    s.spinMax = 540;
    s.startRotationMax = 360;
    s.flutter = true;
    s.colors = {Palette::RED,  Palette::YELLOW, Palette::BLUE,  Palette::GREEN,
                Palette::PINK, Palette::PURPLE, Palette::ORANGE};
    s.fadeOutShare = 0.25f;
    return s;
}

ParticleSystem::Settings ParticlePresets::Flakes() {
    ParticleSystem::Settings s;
    s.maxParticles = 300;
    s.looping = false;
    s.rate = 0;
    s.shape = ParticleSystem::Shape::Circle;
    // A circle reads only x, as its radius.
    s.shapeSize = {0.05f, 0.05f};
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.7f;
    s.speedMin = 0.6f;
    s.speedMax = 1.6f;
    // 180 either way covers the full circle.
    s.spread = 180;
    s.gravity = {0, -6.0f};
    s.sizeMin = 0.025f;
    s.sizeMax = 0.05f;
    s.endSizeFactor = 0.6f;
    s.spinMin = -360;
    s.spinMax = 360;
    s.startRotationMax = 360;
    s.colors = {Palette::SILVER_LIGHT, Palette::SILVER, Palette::SILVER_DARK};
    s.fadeOutShare = 0.5f;
    return s;
}

ParticleSystem::Settings ParticlePresets::Coins() {
    ParticleSystem::Settings s;
    s.maxParticles = 40;
    s.looping = false;
    s.rate = 0;
    s.lifetimeMin = 0.9f;
    s.lifetimeMax = 1.2f;
    s.speedMin = 2.5f;
    s.speedMax = 4.0f;
    s.direction = 90;
    s.spread = 40;
    s.gravity = {0, -9.0f};
    s.sizeMin = 0.3f;
    s.sizeMax = 0.4f;
    s.spinMin = -200;
    s.spinMax = 200;
    s.flutter = true;  // reads as a coin turning over
    // White leaves the sprite's own colours untinted.
    s.colors = {Palette::WHITE};
    s.fadeOutShare = 0.2f;
    return s;
}

ParticleSystem::Settings ParticlePresets::Dust() {
    ParticleSystem::Settings s;
    s.maxParticles = 120;
    s.looping = true;
    s.duration = 5;
    // At 12 a second and at most 7 seconds of life, no more than about 84 are alive at once, under
    // the maximum of 120.
    s.rate = 12;
    s.shape = ParticleSystem::Shape::Box;
    s.shapeSize = {10, 6};
    s.lifetimeMin = 4;
    s.lifetimeMax = 7;
    s.speedMin = 0.05f;
    s.speedMax = 0.2f;
    s.spread = 180;
    // A slight upward pull lets the dust rise slowly.
    s.gravity = {0, 0.02f};
    s.sizeMin = 0.04f;
    s.sizeMax = 0.1f;
    s.colors = {Palette::CREAM.WithAlpha(0.35f), Palette::GOLD_LIGHT.WithAlpha(0.25f)};
    s.fadeInShare = 0.3f;
    s.fadeOutShare = 0.5f;
    return s;
}

}  // namespace eng
