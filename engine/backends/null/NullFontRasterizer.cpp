/*
 * Answers font queries by arithmetic on the pixel size and the character's code range, without
 * reading a font file. Open records a face and returns a handle, and the other queries look that
 * handle up through Get, which yields null for a closed or unknown one. Render draws no shapes: it
 * fills the box that Glyph computes with opaque white.
 */
#include "engine/backends/null/NullFontRasterizer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

bool NullFontRasterizer::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool NullFontRasterizer::IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A;
}

FontHandle NullFontRasterizer::Open(const std::string& path, int pixelSize, bool bold) {
    if (path.find("missing") != std::string::npos || pixelSize <= 0) {
        Log::Error("Could not open font " + path);
        return 0;
    }
    Face f;
    f.open = true;
    f.cjk = path.find("wqy") != std::string::npos;
    f.bold = bold;
    f.size = pixelSize;
    faces_.push_back(f);
    // The handle is the index plus one, which leaves 0 free to mean failure.
    return static_cast<FontHandle>(faces_.size());
}

void NullFontRasterizer::Close(FontHandle font) {
    // The slot is kept and only marked closed, so the handles of later faces stay valid and a
    // closed handle is never given out again.
    if (font >= 1 && font <= faces_.size()) faces_[font - 1].open = false;
}

const NullFontRasterizer::Face* NullFontRasterizer::Get(FontHandle font) const {
    if (font < 1 || font > faces_.size() || !faces_[font - 1].open) return nullptr;
    return &faces_[font - 1];
}

FontMetrics NullFontRasterizer::Metrics(FontHandle font) {
    const Face* f = Get(font);
    if (!f) return {};
    float s = static_cast<float>(f->size);
    return {std::round(0.8f * s), std::round(0.2f * s), std::round(1.2f * s)};
}

bool NullFontRasterizer::HasGlyph(FontHandle font, char32_t c) {
    const Face* f = Get(font);
    if (!f) return false;
    if (c < 0x20) return false;
    return f->cjk || !IsWide(c);
}

GlyphMetrics NullFontRasterizer::Glyph(FontHandle font, char32_t c) {
    const Face* f = Get(font);
    if (!f) return {};
    float s = static_cast<float>(f->size);
    // Combining is tested before wide because U+3099 and U+309A fall in both sets and must get no
    // advance.
    float adv = c == U' ' ? 0.3f : IsCombining(c) ? 0.0f : IsWide(c) ? 1.0f : 0.5f;
    if (f->bold && adv > 0) adv += 0.05f;
    GlyphMetrics g;
    g.advance = std::round(adv * s);
    if (c == U' ') return g;
    g.minX = std::round(0.05f * s);
    // At size 20 a plain narrow character advances 10 and spans 1 to 9; the max keeps tiny sizes
    // at least one pixel wide.
    g.maxX = std::max(g.minX + 1, g.advance - std::round(0.05f * s));
    // A mark has no advance, so its box lies left of the pen, over the character before it: -8 to
    // -2 at size 20.
    if (IsCombining(c)) {
        g.minX = -std::round(0.4f * s);
        g.maxX = -std::round(0.1f * s);
    }
    g.minY = 0;
    g.maxY = std::round(0.7f * s);
    return g;
}

float NullFontRasterizer::Kerning(FontHandle, char32_t, char32_t) {
    return 0;
}

bool NullFontRasterizer::Render(FontHandle font, char32_t c, GlyphBitmap& out) {
    const Face* f = Get(font);
    if (!f) return false;
    // HasGlyph is not consulted, so a wide character gets a box even in a font that reports
    // lacking it.
    GlyphMetrics g = Glyph(font, c);
    int w = static_cast<int>(g.maxX - g.minX), h = static_cast<int>(g.maxY - g.minY);
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.left = static_cast<int>(g.minX);
    out.top = static_cast<int>(g.maxY);
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    ++glyphsRendered;
    return true;
}

}  // namespace eng
