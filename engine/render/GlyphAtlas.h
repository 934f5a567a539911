#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/FontRasterizer.h"
#include "engine/render/Texture.h"

namespace eng {

// Glyphs of one face at one size, packed on shelves into streaming textures. A new glyph is
// rendered once and uploaded as a dirty rectangle; a full page starts another.
class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    struct Entry {
        TextureId texture = 0;    // 0: no ink (a space)
        Rect uv;                  // 0..1, y down
        float left = 0, top = 0;  // bitmap offset from the pen on the baseline (pixels, y down = +)
        float width = 0, height = 0;
        float advance = 0;
    };

    GlyphAtlas(IFontRasterizer& fonts, FontHandle font, bool syntheticBold);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    const Entry& Get(char32_t codepoint);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Bytes of the pages of every atlas there is (for the memory log).
    static size_t LiveBytes();

private:
    struct Page {
        std::shared_ptr<Texture> texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    bool Place(int w, int h, int& outX, int& outY, Page*& outPage);
    IFontRasterizer* fonts_;
    FontHandle font_;
    bool syntheticBold_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::unordered_map<char32_t, Entry> entries_;
    GlyphBitmap scratch_;
};

}  // namespace eng
