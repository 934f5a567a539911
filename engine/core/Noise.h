#pragma once

namespace eng {

// Smooth gradient (Perlin) noise. The same input always gives the same value, on every platform:
// the gradient table is fixed, not seeded from the game's random generator.
class Noise {
public:
    // Two-dimensional Perlin noise in 0..1 (0.5 on every whole-number lattice point).
    static float Perlin(float x, float y);
};

}  // namespace eng
