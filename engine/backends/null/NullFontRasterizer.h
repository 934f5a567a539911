#pragma once
#include <string>
#include <vector>

#include "engine/render/FontRasterizer.h"

namespace eng {

// Fixed metrics for headless text, so layouts are the same on every machine:
//   ascent 0.8, descent 0.2, line height 1.2 (times the pixel size);
//   advance 0.5 for narrow characters, 1.0 for wide ones (CJK, Hangul, kana, full-width forms),
//   0.3 for a space, 0 for combining marks; bold adds 0.05.
// Coverage follows the file name, like the real fonts: a path containing "wqy" (the CJK font)
// has every character; any other font lacks the wide ones, so fallback takes the same branches.
// A path containing "missing" cannot be opened.
class NullFontRasterizer : public IFontRasterizer {
public:
    FontHandle Open(const std::string& path, int pixelSize, bool bold) override;
    void Close(FontHandle font) override;
    FontMetrics Metrics(FontHandle font) override;
    bool HasGlyph(FontHandle font, char32_t codepoint) override;
    GlyphMetrics Glyph(FontHandle font, char32_t codepoint) override;
    float Kerning(FontHandle font, char32_t left, char32_t right) override;
    bool Render(FontHandle font, char32_t codepoint, GlyphBitmap& out) override;

    static bool IsWide(char32_t c);
    static bool IsCombining(char32_t c);
    int glyphsRendered = 0;

private:
    struct Face {
        bool open = false;
        bool cjk = false;
        bool bold = false;
        int size = 0;
    };
    const Face* Get(FontHandle font) const;
    std::vector<Face> faces_;
};

}  // namespace eng
