#include "Tickets/Scripts/CoatingImage.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A small integer hash: the grain must not depend on the random generator's state.
uint32_t Hash(uint32_t x, uint32_t y) {
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
}  // namespace

CoatingImage CoatingImage::Generate(int width, int height, eng::Color color, float cornerRadius) {
    CoatingImage img;
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    img.alpha.resize(static_cast<size_t>(width) * height);
    const float r = std::clamp(cornerRadius, 0.0f, std::min(width, height) * 0.5f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance of the pixel centre outside the rounded rectangle (negative inside).
            const float px = x + 0.5f, py = y + 0.5f;
            const float qx = std::max(std::max(r - px, px - (width - r)), 0.0f);
            const float qy = std::max(std::max(r - py, py - (height - r)), 0.0f);
            float a = 1.0f;
            if (qx > 0 && qy > 0) a = std::clamp(r - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.0f, 1.0f);
            // A faint diagonal grain and a little noise, so the coating reads as foil.
            const float stripe = ((x + y) / 3) % 2 == 0 ? 0.04f : -0.02f;
            const float noise =
                static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 255) / 255.0f;
            const float shade = 1.0f + stripe + (noise - 0.5f) * 0.06f;
            const size_t i = static_cast<size_t>(y) * width + x;
            const uint8_t alpha = ToByte(a * color.a);
            img.rgba[i * 4 + 0] = ToByte(color.r * shade);
            img.rgba[i * 4 + 1] = ToByte(color.g * shade);
            img.rgba[i * 4 + 2] = ToByte(color.b * shade);
            img.rgba[i * 4 + 3] = alpha;
            img.alpha[i] = alpha;
        }
    }
    return img;
}
