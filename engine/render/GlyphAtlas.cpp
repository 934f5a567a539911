/*
 * Renders glyphs the first time they are asked for and packs them into square texture pages, row
 * by row. Get answers from its entries, or renders into a reused buffer, has Place find room and
 * uploads the pixels there. The page bytes of all atlases are summed in one atomic counter, raised
 * when a page is created and lowered when its atlas is destroyed.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr int PADDING = 1;
constexpr int FIRST_PAGE = 256;
std::atomic<size_t> g_liveBytes{0};

// Four bytes a pixel: a 256x256 page counts as 262144.
size_t PageBytes(const Texture& t) { return static_cast<size_t>(t.Width()) * t.Height() * 4; }
}  // namespace

GlyphAtlas::GlyphAtlas(IFontRasterizer& fonts, FontHandle font, bool syntheticBold)
    : fonts_(&fonts), font_(font), syntheticBold_(syntheticBold) {}

GlyphAtlas::~GlyphAtlas() {
    for (const auto& page : pages_) g_liveBytes -= PageBytes(*page->texture);
}

size_t GlyphAtlas::LiveBytes() { return g_liveBytes.load(); }

bool GlyphAtlas::Place(int w, int h, int& outX, int& outY, Page*& outPage) {
    auto fits = [&](Page& p) {
        int size = p.texture->Width();
        // A glyph that would cross the right edge opens a new row below the tallest glyph of this
        // one. On a 256 page at x 250, a width of 10 needs 261, so it wraps.
        if (p.shelfX + w + PADDING > size) {
            p.shelfY += p.shelfHeight + PADDING;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + h + PADDING > size || w + PADDING > size) return false;
        outX = p.shelfX;
        outY = p.shelfY;
        p.shelfX += w + PADDING;
        p.shelfHeight = std::max(p.shelfHeight, h);
        outPage = &p;
        return true;
    };
    // Only the newest page is tried; room left on earlier pages is not used again.
    if (!pages_.empty() && fits(*pages_.back())) return true;
    // Pages grow 256, 512, then 1024: most faces need only a few dozen glyphs.
    int size = pages_.empty() ? FIRST_PAGE : std::min(PAGE_SIZE, pages_.back()->texture->Width() * 2);
    while (size < w + PADDING || size < h + PADDING) size *= 2;
    auto page = std::make_unique<Page>();
    page->texture = Texture::Create(size, size, nullptr, TextureAccess::Streaming);
    if (!page->texture) return false;
    g_liveBytes += PageBytes(*page->texture);
    pages_.push_back(std::move(page));
    return fits(*pages_.back());
}

const GlyphAtlas::Entry& GlyphAtlas::Get(char32_t cp) {
    auto it = entries_.find(cp);
    if (it != entries_.end()) return it->second;
    Entry e;
    GlyphMetrics m = fonts_->Glyph(font_, cp);
    e.advance = m.advance;
    if (fonts_->Render(font_, cp, scratch_) && scratch_.width > 0 && scratch_.height > 0) {
        int x = 0, y = 0;
        Page* page = nullptr;
        if (Place(scratch_.width, scratch_.height, x, y, page)) {
            IntRect r{x, y, scratch_.width, scratch_.height};
            float size = static_cast<float>(page->texture->Width());
            if (page->texture->UpdateRegion(r, scratch_.rgba.data(), scratch_.width * 4)) {
                e.texture = page->texture->Id();
                // Stored as fractions of the page: x 64 and width 16 on a 256 page give 0.25 and
                // 0.0625.
                e.uv = {x / size, y / size, scratch_.width / size, scratch_.height / size};
                e.left = static_cast<float>(scratch_.left);
                e.top = static_cast<float>(scratch_.top);
                e.width = static_cast<float>(scratch_.width);
                e.height = static_cast<float>(scratch_.height);
            }
        }
    }
    // Glyphs without ink, or that could not be rendered or placed, are stored too, with their
    // advance, so they are not tried again.
    return entries_[cp] = e;
}

}  // namespace eng
