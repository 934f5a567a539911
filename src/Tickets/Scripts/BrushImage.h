#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One brush stamp: an alpha image, loaded once and shared read-only by every slot. Rows run from the
// bottom up, like the scratch mask, so stamp arithmetic needs no flips.
struct BrushImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width * height, row 0 = bottom

    uint8_t At(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};
