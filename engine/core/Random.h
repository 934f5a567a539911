#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The one random generator of the game. Seedable, so tests and `--seed` replay exactly.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform int in [min, maxExclusive); gives min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Uniform float in [0, 1], both ends included.
    static float Value();
    static std::mt19937_64& Generator();

    // Tests can force the next float draws (consumed first-in first-out by Range/Value).
    static void PushForcedValue(float value);
    static void ClearForcedValues();
};

}  // namespace eng
