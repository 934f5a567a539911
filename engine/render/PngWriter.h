#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A plain PNG encoder (RGBA8, stored deflate blocks): the headless back end writes its pictures
// with it. The SDL back end uses SDL_image instead.
class PngWriter {
public:
    static std::vector<uint8_t> Encode(const uint8_t* rgba, int width, int height);
    static bool Save(const std::string& path, const uint8_t* rgba, int width, int height);
};

}  // namespace eng
