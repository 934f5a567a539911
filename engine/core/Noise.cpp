#include "engine/core/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

// A fixed shuffle of 0..255 (a small LCG with a fixed seed), doubled so lookups never wrap.
const std::array<uint8_t, 512>& Permutation() {
    static const std::array<uint8_t, 512> table = [] {
        std::array<uint8_t, 256> p{};
        for (int i = 0; i < 256; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        uint32_t state = 0x5EEDu;
        for (int i = 255; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            const int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
            std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(j)]);
        }
        std::array<uint8_t, 512> doubled{};
        for (int i = 0; i < 512; ++i) doubled[static_cast<size_t>(i)] = p[static_cast<size_t>(i & 255)];
        return doubled;
    }();
    return table;
}

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Dot product of the distance vector with one of eight gradients picked by the hash.
float Gradient(uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float Noise::Perlin(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    // Wrapped to the table: the noise repeats every 256 units, far beyond any shake's reach.
    const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
    const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const auto& p = Permutation();
    const uint8_t aa = p[static_cast<size_t>(p[static_cast<size_t>(xi)] + yi)];
    const uint8_t ab = p[static_cast<size_t>(p[static_cast<size_t>(xi)] + yi + 1)];
    const uint8_t ba = p[static_cast<size_t>(p[static_cast<size_t>(xi + 1)] + yi)];
    const uint8_t bb = p[static_cast<size_t>(p[static_cast<size_t>(xi + 1)] + yi + 1)];
    const float n = Lerp(Lerp(Gradient(aa, dx, dy), Gradient(ba, dx - 1, dy), u),
                         Lerp(Gradient(ab, dx, dy - 1), Gradient(bb, dx - 1, dy - 1), u), v);
    // The raw value lies in -1..1; the halfway point maps to 0.5.
    const float out = 0.5f + 0.5f * n;
    return out < 0 ? 0.0f : (out > 1 ? 1.0f : out);
}

}  // namespace eng
