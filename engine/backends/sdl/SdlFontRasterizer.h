#pragma once
#include <string>
#include <vector>

#include "engine/render/FontRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// IFontRasterizer on SDL2_ttf (FreeType): light hinting, blended (anti-aliased) glyphs cropped to
// their ink, synthetic bold through the font style when no bold file exists.
class SdlFontRasterizer : public IFontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    FontHandle Open(const std::string& path, int pixelSize, bool bold) override;
    void Close(FontHandle font) override;
    FontMetrics Metrics(FontHandle font) override;
    bool HasGlyph(FontHandle font, char32_t codepoint) override;
    GlyphMetrics Glyph(FontHandle font, char32_t codepoint) override;
    float Kerning(FontHandle font, char32_t left, char32_t right) override;
    bool Render(FontHandle font, char32_t codepoint, GlyphBitmap& out) override;

private:
    TTF_Font* Get(FontHandle font) const;
    std::vector<TTF_Font*> fonts_;
    bool ready_ = false;
};

}  // namespace eng
