#pragma once
#include "engine/render/ParticleSystem.h"

namespace eng {

// Starting points for the game's effects, in the palette's colours. Tune the returned settings in
// place; pair them with the sprites of the "Particles" folder (Confetti, Flake, Sparkle) or a coin.
class ParticlePresets {
public:
    // A celebratory burst: tumbling paper strips, thrown up and falling. Emit(60..150).
    static ParticleSystem::Settings Confetti();
    // Scratch flakes: small silver bits that spray from the pointer and drop. Emit a few per stroke.
    static ParticleSystem::Settings Flakes();
    // Coins jumping out and spinning down. Emit(5..20) with a coin sprite.
    static ParticleSystem::Settings Coins();
    // A slow, looping drift of soft dust (ambience, the ending).
    static ParticleSystem::Settings Dust();
};

}  // namespace eng
