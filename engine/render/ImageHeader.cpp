/*
 * Finds an image's format and pixel size from its leading bytes. Read clears the result, then
 * takes the PNG path when the signature matches and otherwise looks for an SVG root tag. The SVG
 * path cuts that tag out, pulls attributes as text, turns them into pixel lengths and fills gaps
 * from the viewBox.
 */
#include "engine/render/ImageHeader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

namespace {
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Value of attribute `name` inside the tag text, or empty.
std::string Attribute(const std::string& tag, const std::string& name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string::npos) {
        // Whitespace must come before the name, so asking for width does not match inside
        // stroke-width.
        bool startOk = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        size_t p = pos + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (startOk && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                char q = tag[p];
                size_t end = tag.find(q, p + 1);
                if (end == std::string::npos) return {};
                return tag.substr(p + 1, end - p - 1);
            }
        }
        pos += name.size();
    }
    return {};
}

// A length in pixels: "480", "480px", "4.8in" is not used by our art; percentages mean "no size".
float Length(const std::string& v) {
    if (v.empty() || v.find('%') != std::string::npos) return 0;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    if (end == v.c_str() || !std::isfinite(f)) return 0;
    std::string unit(end);
    // Points become pixels at 96 to 72, so 72pt gives 96; other units leave the number as it is.
    if (unit == "pt") f *= 96.0f / 72.0f;
    return f;
}

bool ReadSvg(const std::vector<uint8_t>& bytes, ImageHeader& out) {
    // Only the first 64 KiB are searched, so the root tag must end within them.
    std::string text(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64 * 1024));
    size_t start = text.find("<svg");
    // The tag name must end here, so a longer name that starts with svg is passed over.
    while (start != std::string::npos && start + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[start + 4])) && text[start + 4] != '>')
        start = text.find("<svg", start + 4);
    if (start == std::string::npos) return false;
    size_t end = text.find('>', start);
    if (end == std::string::npos) return false;
    std::string tag = text.substr(start, end - start);
    float w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
    std::string vb = Attribute(tag, "viewBox");
    float vw = 0, vh = 0;
    if (!vb.empty()) {
        for (char& c : vb)
            if (c == ',') c = ' ';
        float x, y;
        if (std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) != 4) vw = vh = 0;
    }
    // Missing width or height: take it from the viewBox, keeping its aspect.
    if (w <= 0 && h <= 0) {
        w = vw;
        h = vh;
    } else if (w <= 0 && vh > 0) {
        // Height 50 with a 200 by 100 viewBox gives width 100.
        w = h * vw / vh;
    } else if (h <= 0 && vw > 0) {
        h = w * vh / vw;
    }
    // Written as a negation so that a NaN, which fails these comparisons, is refused too.
    if (!(w > 0 && h > 0 && w < 1e5f && h < 1e5f)) return false;
    out.format = ImageFormat::Svg;
    out.width = static_cast<int>(std::lround(w));
    out.height = static_cast<int>(std::lround(h));
    // A size such as 0.4 passes the test above but rounds to 0.
    return out.width > 0 && out.height > 0;
}
}  // namespace

bool ImageHeader::Read(const std::vector<uint8_t>& b, ImageHeader& out) {
    out = {};
    static const uint8_t PNG_SIG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::equal(PNG_SIG, PNG_SIG + 8, b.begin())) {
        // Width and height end at byte 24: 8 of signature, 4 of chunk length, 4 of type, then 4
        // each.
        if (b.size() < 24 || std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return false;
        uint32_t w = Be32(&b[16]), h = Be32(&b[20]);
        // 32768 a side is the largest size accepted, which also keeps the casts to int in range.
        if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return false;
        out.format = ImageFormat::Png;
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        return true;
    }
    return ReadSvg(b, out);
}

ImageFormat ImageHeader::FormatFromExtension(std::string_view path) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return ImageFormat::Unknown;
    std::string ext(path.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return ImageFormat::Png;
    if (ext == "svg") return ImageFormat::Svg;
    return ImageFormat::Unknown;
}

}  // namespace eng
