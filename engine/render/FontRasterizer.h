#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A font face opened at one pixel size. 0 is "none".
using FontHandle = uint32_t;

struct FontMetrics {
    float ascent = 0;      // pixels above the baseline
    float descent = 0;     // pixels below the baseline (positive)
    float lineHeight = 0;  // baseline to baseline
};

struct GlyphMetrics {
    float advance = 0;
    // Ink box relative to the pen on the baseline, y up (as fonts measure it).
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// A rendered glyph: white ink in the alpha channel, its top left at (pen + left, baseline - top).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> rgba;
};

// What the text layout needs from a font library. The SDL back end answers with SDL2_ttf; the
// headless one with fixed, deterministic metrics so layouts come out the same in every test.
class IFontRasterizer {
public:
    virtual ~IFontRasterizer() = default;
    // Gives 0 (and logs) when the file cannot be opened.
    virtual FontHandle Open(const std::string& path, int pixelSize, bool bold) = 0;
    virtual void Close(FontHandle font) = 0;
    virtual FontMetrics Metrics(FontHandle font) = 0;
    virtual bool HasGlyph(FontHandle font, char32_t codepoint) = 0;
    virtual GlyphMetrics Glyph(FontHandle font, char32_t codepoint) = 0;
    virtual float Kerning(FontHandle font, char32_t left, char32_t right) = 0;
    // Fills `out`; false when the glyph has no ink (a space) or rendering failed.
    virtual bool Render(FontHandle font, char32_t codepoint, GlyphBitmap& out) = 0;
};

}  // namespace eng
