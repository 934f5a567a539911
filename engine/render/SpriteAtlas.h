#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"

namespace eng {

// Small images of one sprite folder packed into shared textures ("pages"), so that sprites drawn one
// after another from the folder reach the graphics as one call instead of one per sprite.
//
// Pages are packed in shelves: rows of one height filled left to right. A freed place is taken again
// by an image that fits it, a row emptied at the bottom of a page gives its height back, and a page
// left empty is destroyed at once (its memory goes with the sprites that left it). Every image is
// surrounded by PADDING pixels copied from its own edge, so a scaled or turned draw that samples a
// little outside the image sees the image's border (as with a texture of its own), never a neighbour.
//
// A folder's first page is FIRST_PAGE_SIZE a side (a folder of which little is drawn wastes little);
// when it is full the next one is twice its area (wider, then taller), up to PAGE_SIZE a side, and
// the smaller pages' images move into the larger one at the next Tidy (the small pages then go), so
// a folder ends with pages about as large as what it draws. An image too large for a page gets a
// page of its own, of its size.
class SpriteAtlas {
public:
    static constexpr int PADDING = 2;
    static constexpr int FIRST_PAGE_SIZE = 256;
    static constexpr int PAGE_SIZE = 1024;
    // Images up to this size a side are worth sharing a page; callers give larger ones textures of
    // their own.
    static constexpr int MAX_SIDE = 256;

    // Shelf packing of one page, places only (no pixels).
    class Packer {
    public:
        Packer(int width, int height);
        // A free place of w x h; false when the page has none.
        bool Allocate(int w, int h, IntRect& out);
        // Gives back a place Allocate handed out.
        void Free(const IntRect& place);
        int Width() const { return width_; }
        int Height() const { return height_; }
        int64_t UsedArea() const { return used_; }
        int64_t Area() const { return static_cast<int64_t>(width_) * height_; }
        size_t Count() const { return count_; }
        // The height taken by shelves (the rest of the page is untouched).
        int ShelfTop() const { return top_; }

    private:
        struct Hole {
            int x, w;
        };
        struct Shelf {
            int y = 0, h = 0;
            int end = 0;  // x after the last place
            size_t count = 0;
            std::vector<Hole> holes;  // freed places left of `end`, in x order
        };
        bool TakeFrom(Shelf& s, int w, int h, IntRect& out);
        int width_, height_;
        int top_ = 0;
        int64_t used_ = 0;
        size_t count_ = 0;
        std::vector<Shelf> shelves_;
    };

    // Where an image went. `giveBack` frees its place (safe to call after the atlas is gone; the page
    // lives while any of its places is held).
    struct Placement {
        TextureId texture = 0;
        IntRect rect;  // the image in the page, padding not included
        int pageWidth = 0, pageHeight = 0;
        std::function<void()> giveBack;
    };

    SpriteAtlas(IGraphics& graphics, std::string name);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Copies an RGBA image (rows of w * 4 bytes) into a page. `evict` is how the atlas asks the owner
    // to give the place back (Tidy): it must call giveBack, and may place the image again later.
    // texture 0 (and a log line) when no page could be made.
    Placement Place(const uint8_t* rgba, int w, int h, std::function<void()> evict = nullptr);
    // A place of w x h taken now for pixels that come later (decoded on a worker), with Fill: where
    // an image goes then depends on the order places were taken in, not on when its pixels arrive.
    // Until filled the place holds nothing worth drawing. texture 0 (and a log line) as for Place.
    Placement Reserve(int w, int h, std::function<void()> evict = nullptr);
    // Copies an RGBA image of at most the place's size into a place Reserve gave, at its top left
    // with its border around it; `place.rect` takes the image's size. False when the image is
    // larger than the place or the upload failed (the place stays held: the caller gives it back).
    bool Fill(Placement& place, const uint8_t* rgba, int w, int h);

    // Repacking: a page smaller than the largest one, which has room for what it holds, or a page
    // that is mostly free space while the others have room, is emptied (its images evicted: they come
    // back into the larger or fuller pages when next drawn) and so dropped; so is a smaller page the
    // largest has no room for when one page twice its size would hold the folder's images (they open
    // it when drawn again, and the rest follows). Call it before a frame is drawn, never while one is.
    // At most one page a call; how many images were evicted.
    size_t Tidy();

    size_t PageCount() const;
    size_t Images() const;
    // Bytes of the pages' pixels (4 a texel).
    size_t TextureBytes() const;
    std::vector<TextureId> PageTextures() const;
    // Of the pages' area, the share images and their padding take.
    double UsedShare() const;
    const std::string& Name() const;

    // A page below this share of use is worth emptying.
    static constexpr double TIDY_BELOW = 0.25;

private:
    struct Page;
    struct State;
    static int64_t LargestArea(const State& st);
    static int64_t UsedArea(const State& st);
    std::shared_ptr<State> state_;
};

}  // namespace eng
