#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Graphics.h"

namespace eng {

// Reads an image's format and declared size without decoding it: a PNG's IHDR, an SVG root's
// width/height (or its viewBox). Both back ends use it, so headless textures keep the real sizes.
struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0, height = 0;

    // False when the bytes are neither, or declare no usable size.
    static bool Read(const std::vector<uint8_t>& bytes, ImageHeader& out);
    static ImageFormat FormatFromExtension(std::string_view path);
};

}  // namespace eng
