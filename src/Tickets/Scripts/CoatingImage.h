#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

// The scratch-off coating of one slot, made in code so that it is the same pixel for pixel headless
// and in a window: a rounded rectangle (transparent corners) with a faint diagonal grain. Rows run
// from the bottom up, like the mask.
struct CoatingImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;   // 4 bytes per pixel
    std::vector<uint8_t> alpha;  // the alpha channel alone, for the mask's start

    static constexpr int MAX_SIZE = 2048;

    // `cornerRadius` in pixels; sizes outside 1..MAX_SIZE give an empty image.
    static CoatingImage Generate(int width, int height, eng::Color color, float cornerRadius);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    eng::Color ColorAt(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return eng::Color::FromRGBA8(p[0], p[1], p[2], p[3]);
    }
};
