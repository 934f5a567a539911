/*
 * Opens fonts through SDL_ttf and serves their metrics, kerning and glyph pictures by handle. A
 * handle is an index into fonts_ plus one, which leaves 0 to mean failure. The calls that take a
 * handle look it up with Get, so an unknown or closed one leads to an empty answer instead of a
 * crash. If SDL_ttf did not start, Open refuses and no valid handle ever exists.
 */
#include "engine/backends/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace eng {

SdlFontRasterizer::SdlFontRasterizer() {
    ready_ = TTF_Init() == 0;
    if (!ready_) Log::Error(std::string("Could not start SDL_ttf: ") + TTF_GetError());
}

SdlFontRasterizer::~SdlFontRasterizer() {
    // Fonts must be closed before TTF_Quit; slots already emptied by Close are null.
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

TTF_Font* SdlFontRasterizer::Get(FontHandle font) const {
    if (font < 1 || font > fonts_.size()) return nullptr;
    return fonts_[font - 1];
}

FontHandle SdlFontRasterizer::Open(const std::string& path, int pixelSize, bool bold) {
    if (!ready_) return 0;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        Log::Error("Could not open font " + path + ": " + TTF_GetError());
        return 0;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(f, 1);
    // SDL_ttf thickens the outlines itself, so this works on a regular font file.
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts_.push_back(f);
    return static_cast<FontHandle>(fonts_.size());
}

void SdlFontRasterizer::Close(FontHandle font) {
    if (TTF_Font* f = Get(font)) {
        TTF_CloseFont(f);
        // The slot is emptied, not erased: removing it would shift the handles of all fonts opened
        // later.
        fonts_[font - 1] = nullptr;
    }
}

FontMetrics SdlFontRasterizer::Metrics(FontHandle font) {
    TTF_Font* f = Get(font);
    if (!f) return {};
    // SDL_ttf gives the descent as a negative number below the baseline; it is turned positive
    // here, so -5 becomes 5.
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

bool SdlFontRasterizer::HasGlyph(FontHandle font, char32_t cp) {
    TTF_Font* f = Get(font);
    return f && TTF_GlyphIsProvided32(f, cp) != 0;
}

GlyphMetrics SdlFontRasterizer::Glyph(FontHandle font, char32_t cp) {
    TTF_Font* f = Get(font);
    GlyphMetrics g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    // On a bad handle or a failed lookup, g keeps its default values.
    if (f && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
        g.advance = static_cast<float>(adv);
        g.minX = static_cast<float>(minx);
        g.maxX = static_cast<float>(maxx);
        g.minY = static_cast<float>(miny);
        g.maxY = static_cast<float>(maxy);
    }
    return g;
}

float SdlFontRasterizer::Kerning(FontHandle font, char32_t a, char32_t b) {
    TTF_Font* f = Get(font);
    return f ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, a, b)) : 0.0f;
}

bool SdlFontRasterizer::Render(FontHandle font, char32_t cp, GlyphBitmap& out) {
    TTF_Font* f = Get(font);
    if (!f) return false;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    // RGBA32 means the bytes lie as R, G, B, A in memory on any machine, so alpha is at offset 3
    // in the loops below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    // The surface spans the font's height with the baseline at the ascent; crop it to the ink.
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    int minX = rgba->w, minY = rgba->h, maxX = -1, maxY = -1;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (px[y * rgba->pitch + x * 4 + 3]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // A glyph without ink, such as a space, returns false and leaves `out` untouched.
    bool ink = maxX >= 0;
    if (ink) {
        out.width = maxX - minX + 1;
        out.height = maxY - minY + 1;
        // Ink left of the pen (combining marks) shifts the surface's origin right by that much.
        int gminx = 0, gmaxx, gminy, gmaxy, gadv;
        TTF_GlyphMetrics32(f, cp, &gminx, &gmaxx, &gminy, &gmaxy, &gadv);
        // From the pen to the first inked column. With gminx = -3 and ink from column 0, left is
        // -3; with gminx = 2 and ink from column 2, it is 2.
        out.left = minX - std::max(0, -gminx);
        // Rows from the baseline up to the top of the ink: ascent 20 with the first inked row at 5
        // gives 15.
        out.top = TTF_FontAscent(f) - minY;
        out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                uint8_t* d = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
                // Colour is plain white and only alpha carries the shape, so a tint multiplied in
                // later gives the text its colour.
                d[0] = d[1] = d[2] = 255;
                d[3] = px[(y + minY) * rgba->pitch + (x + minX) * 4 + 3];
            }
    }
    SDL_FreeSurface(rgba);
    return ink;
}

}  // namespace eng
