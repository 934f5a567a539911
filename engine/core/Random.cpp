/*
 * Draws random numbers from one process-wide generator. Float draws use up queued forced values
 * first, while integer draws go straight to the generator and leave the queue alone. Seeding
 * restarts the sequence and empties the queue.
 */
#include "engine/core/Random.h"

#include <deque>

namespace eng {

namespace {
struct RandomState {
    uint64_t seed = 12345;
    std::mt19937_64 gen{12345};
    std::deque<float> forced;
};
RandomState& S() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    S().seed = seed;
    S().gen.seed(seed);
    S().forced.clear();
}

uint64_t Random::CurrentSeed() { return S().seed; }

std::mt19937_64& Random::Generator() { return S().gen; }

float Random::Value() {
    if (!S().forced.empty()) {
        float v = S().forced.front();
        S().forced.pop_front();
        return v;
    }
    // 24 bits of mantissa over [0, 2^24] inclusive gives both ends.
    uint64_t r = S().gen() % ((1ull << 24) + 1);
    return static_cast<float>(static_cast<double>(r) / static_cast<double>(1ull << 24));
}

float Random::Range(float min, float max) {
    // A forced value is returned as it is, not scaled: forcing 0.3 makes Range(5, 10) return 0.3.
    if (!S().forced.empty()) {
        float v = S().forced.front();
        S().forced.pop_front();
        return v;
    }
    float t = Value();
    float v = min + (max - min) * t;
    // Rounding in the formula could miss max slightly, so the top end is set exactly.
    if (t >= 1.0f) v = max;
    return v;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // This distribution includes both bounds, hence the - 1.
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(S().gen);
}

void Random::PushForcedValue(float value) { S().forced.push_back(value); }
void Random::ClearForcedValues() { S().forced.clear(); }

}  // namespace eng
