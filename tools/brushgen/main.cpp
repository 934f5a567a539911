// Writes the game's brush stamps as greymaps under assets/brushes/<key>/<n>.pgm.
// Usage: brushgen [assets/brushes]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Tickets/Scripts/BrushLibrary.h"

namespace {

// Scrambles a pixel position and a seed with unsigned arithmetic, which wraps by definition. It
// keeps no state, so the same arguments give the same grit on every run; changing a constant
// changes the grain of the discs.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A soft round stamp with a little grit, so strokes look scratched rather than painted.
BrushImage Disc(int diameter, int peak, uint32_t seed) {
    BrushImage img;
    img.width = img.height = diameter;
    img.alpha.resize(static_cast<size_t>(diameter) * diameter);
    const float r = diameter * 0.5f;
    // The soft rim is 12 % of the diameter but at least 2 pixels: 96 gives 11.52, while 16 would
    // give 1.92 and is raised to 2.
    const float edge = std::max(2.0f, diameter * 0.12f);
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            // Measures from the middle of the pixel, which keeps the disc symmetrical.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float falloff = std::clamp((r - std::sqrt(dx * dx + dy * dy)) / edge, 0.0f, 1.0f);
            // Scales by 0.85 to 1.15, so a peak of 40 varies from 34 to 46. At 255 the clamp below
            // cuts off the upper half, which also keeps the value within a byte.
            const float grit = 0.85f + 0.3f * static_cast<float>(Hash(x, y, seed) & 255) / 255.0f;
            const float a = std::clamp(peak * falloff * grit, 0.0f, 255.0f);
            img.alpha[static_cast<size_t>(y) * diameter + x] = static_cast<uint8_t>(std::lround(a));
        }
    }
    return img;
}

// Opens the file in binary mode, so no line-end translation can alter the pixel bytes.
bool Write(const std::filesystem::path& root, const std::string& key, int n, const BrushImage& img) {
    std::filesystem::create_directories(root / key);
    std::ofstream out(root / key / (std::to_string(n) + ".pgm"), std::ios::binary);
    const std::string bytes = BrushLibrary::ToPgm(img);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : "assets/brushes";
    // Coin strength against hardness, weakest (2 points short) to strongest (2 or more ahead).
    const int peaks[5] = {40, 70, 110, 170, 255};
    bool ok = true;
    // Size 3 with k 2 gives 40 pixels, peak 110 and seed 17. The seeds run from 0 to 44, apart
    // from the 100 and up used below.
    for (int size = 0; size <= 8; ++size)
        for (int k = 0; k < 5; ++k)
            ok &= Write(root, "Size" + std::to_string(size), k, Disc(16 + 8 * size, peaks[k], size * 5 + k));
    BrushImage blank;
    blank.width = blank.height = 16;
    blank.alpha.assign(16 * 16, 0);
    ok &= Write(root, "Blank", 0, blank);
    ok &= Write(root, "Ending", 0, Disc(96, 255, 100));
    ok &= Write(root, "Super", 0, Disc(56, 255, 101));
    ok &= Write(root, "Day Job", 0, Disc(48, 200, 102));
    ok &= Write(root, "Day Job Big", 0, Disc(72, 220, 103));
    if (!ok) {
        std::fprintf(stderr, "brushgen: could not write under %s\n", root.string().c_str());
        return 1;
    }
    std::printf("brushgen: brushes written under %s\n", root.string().c_str());
    return 0;
}
