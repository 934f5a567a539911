#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/backends/null/NullGraphics.h"
#include "engine/render/SpriteAtlas.h"

using namespace eng;

namespace {

bool Overlap(const IntRect& a, const IntRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const IntRect& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
}

// Every place handed out lies in the page and apart from every other.
void ExpectApart(const std::vector<IntRect>& places, int w, int h) {
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_TRUE(Inside(places[i], w, h)) << i;
        for (size_t j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(Overlap(places[i], places[j])) << i << " and " << j;
    }
}

TEST(AtlasPacker, FillsAPageWithPlacesThatNeverOverlapUntilFull) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sizes;  // taken in turn until the page is full
    };
    const Case cases[] = {
        {"one size", {{34, 34}}},
        {"quarter steps of one sprite", {{34, 34}, {43, 43}, {52, 52}, {64, 64}}},
        {"mixed shapes", {{94, 134}, {124, 124}, {20, 60}, {164, 90}, {8, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteAtlas::Packer p(256, 256);
        std::vector<IntRect> places;
        IntRect r;
        // Round after round of the sizes, until none of them fits any more.
        for (bool any = true; any && places.size() < 10000;) {
            any = false;
            for (auto [w, h] : c.sizes)
                if (p.Allocate(w, h, r)) {
                    EXPECT_EQ(r.w, w);
                    EXPECT_EQ(r.h, h);
                    places.push_back(r);
                    any = true;
                }
        }
        ASSERT_FALSE(places.empty());
        ExpectApart(places, 256, 256);
        // Most of the page is used.
        EXPECT_GT(static_cast<double>(p.UsedArea()) / p.Area(), 0.6);
    }
}

TEST(AtlasPacker, FreedPlacesAreTakenAgainAndEmptyRowsGiveTheirHeightBack) {
    SpriteAtlas::Packer p(100, 100);
    IntRect a, b, c, d;
    ASSERT_TRUE(p.Allocate(40, 30, a));
    ASSERT_TRUE(p.Allocate(40, 30, b));
    ASSERT_TRUE(p.Allocate(60, 50, c));  // a second row
    EXPECT_EQ(p.ShelfTop(), 32 + 52);  // rows a little taller than their first image
    // A hole in the first row takes a narrower image of its height, at the hole's place.
    p.Free(a);
    ASSERT_TRUE(p.Allocate(30, 28, d));
    EXPECT_EQ(d.x, a.x);
    EXPECT_EQ(d.y, a.y);
    ExpectApart({d, b, c}, 100, 100);
    // The bottom row emptied: its height is free for any shape again.
    p.Free(c);
    EXPECT_EQ(p.ShelfTop(), 32);
    IntRect tall;
    EXPECT_TRUE(p.Allocate(100, 68, tall));
    EXPECT_EQ(tall.y, 32);
    // Everything back: an empty page.
    p.Free(tall);
    p.Free(b);
    p.Free(d);
    EXPECT_EQ(p.Count(), 0u);
    EXPECT_EQ(p.UsedArea(), 0);
    EXPECT_EQ(p.ShelfTop(), 0);
    // Too large for the page, or empty: refused.
    EXPECT_FALSE(p.Allocate(101, 10, tall));
    EXPECT_FALSE(p.Allocate(0, 10, tall));
}

TEST(AtlasPacker, AGivenBackPlaceThatWasNeverHandedOutChangesNothing) {
    SpriteAtlas::Packer p(64, 64);
    IntRect a;
    ASSERT_TRUE(p.Allocate(20, 20, a));
    p.Free({30, 40, 5, 5});
    EXPECT_EQ(p.Count(), 1u);
    EXPECT_EQ(p.UsedArea(), 400);
}

// Keeps the pixels of the last upload to each texture, to look at what the atlas sends.
class RecordingGraphics : public NullGraphics {
public:
    bool UpdateTexture(TextureId id, const IntRect& dirty, const uint8_t* rgba, int pitch) override {
        if (!NullGraphics::UpdateTexture(id, dirty, rgba, pitch)) return false;
        last = dirty;
        lastPixels.assign(rgba, rgba + static_cast<size_t>(pitch) * dirty.h);
        return true;
    }
    IntRect last;
    std::vector<uint8_t> lastPixels;
};

std::vector<uint8_t> Image(int w, int h, uint8_t shade) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = shade;
            p[3] = 200;
        }
    return px;
}

TEST(SpriteAtlas, ImagesShareAPageEachInItsOwnRectWithItsEdgeRepeatedAround) {
    RecordingGraphics g;
    SpriteAtlas atlas(g, "Things");
    auto a = Image(10, 6, 1), b = Image(7, 9, 2);
    auto pa = atlas.Place(a.data(), 10, 6), pb = atlas.Place(b.data(), 7, 9);
    ASSERT_NE(pa.texture, 0u);
    EXPECT_EQ(pa.texture, pb.texture);
    EXPECT_EQ(atlas.PageCount(), 1u);
    EXPECT_EQ(g.TextureSize(pa.texture).w, SpriteAtlas::FIRST_PAGE_SIZE);
    EXPECT_EQ(pa.pageWidth, SpriteAtlas::FIRST_PAGE_SIZE);
    EXPECT_EQ(pa.rect.w, 10);
    EXPECT_EQ(pb.rect.h, 9);
    // The padded places do not touch.
    const int P = SpriteAtlas::PADDING;
    IntRect padA{pa.rect.x - P, pa.rect.y - P, pa.rect.w + 2 * P, pa.rect.h + 2 * P};
    IntRect padB{pb.rect.x - P, pb.rect.y - P, pb.rect.w + 2 * P, pb.rect.h + 2 * P};
    EXPECT_FALSE(Overlap(padA, padB));
    // The last upload is b with its border: every padding pixel repeats the nearest edge pixel.
    ASSERT_EQ(g.last, padB);
    const int pw = padB.w;
    auto up = [&](int x, int y) { return &g.lastPixels[(static_cast<size_t>(y) * pw + x) * 4]; };
    for (int y = 0; y < padB.h; ++y)
        for (int x = 0; x < padB.w; ++x) {
            const int sx = std::clamp(x - P, 0, 6), sy = std::clamp(y - P, 0, 8);
            const uint8_t* want = &b[(static_cast<size_t>(sy) * 7 + sx) * 4];
            ASSERT_TRUE(std::equal(want, want + 4, up(x, y))) << x << "," << y;
        }
}

TEST(SpriteAtlas, AFullPageOpensABiggerOneAndAnImageTooLargeGoesAlone) {
    NullGraphics g;
    SpriteAtlas atlas(g, "Things");
    auto img = Image(120, 120, 0);
    std::vector<SpriteAtlas::Placement> held;
    // 124 px a place: two rows of two fill the first page.
    for (int i = 0; i < 4; ++i) held.push_back(atlas.Place(img.data(), 120, 120));
    EXPECT_EQ(atlas.PageCount(), 1u);
    EXPECT_EQ(held.front().pageWidth, SpriteAtlas::FIRST_PAGE_SIZE);
    // The next page has twice the area (wider, then taller), or more when the smaller pages it is to
    // take in need it (here nothing moves: no Tidy), up to the largest side both ways.
    const std::pair<int, int> next[] = {{512, 256}, {512, 512}, {1024, 1024}, {1024, 1024}};
    for (auto [w, h] : next) {
        const size_t pages = atlas.PageCount();
        for (int i = 0; atlas.PageCount() == pages && i < 200; ++i) held.push_back(atlas.Place(img.data(), 120, 120));
        EXPECT_EQ(held.back().pageWidth, w);
        EXPECT_EQ(held.back().pageHeight, h);
    }
    for (size_t i = 1; i < held.size(); ++i)
        if (held[i].texture == held[i - 1].texture)
            EXPECT_FALSE(Overlap(held[i].rect, held[i - 1].rect)) << i;
    auto big = Image(1100, 40, 0);
    auto alone = atlas.Place(big.data(), 1100, 40);
    ASSERT_NE(alone.texture, 0u);
    EXPECT_EQ(g.TextureSize(alone.texture).w, 1100 + 2 * SpriteAtlas::PADDING);
    EXPECT_EQ(g.TextureSize(alone.texture).h, 40 + 2 * SpriteAtlas::PADDING);
    // Nothing else goes into the page of the large one.
    auto small = Image(4, 4, 0);
    EXPECT_NE(atlas.Place(small.data(), 4, 4).texture, alone.texture);
}

// Sprites as SpriteAssets keeps them: evicted ones give their place back and are placed again
// when next drawn (here: at once).
struct Held {
    SpriteAtlas& atlas;
    std::vector<uint8_t> img = Image(120, 120, 0);
    std::vector<SpriteAtlas::Placement> places;
    std::vector<size_t> evicted;
    void Add() {
        places.emplace_back();
        Put(places.size() - 1);
    }
    void Put(size_t i) {
        places[i] = atlas.Place(img.data(), 120, 120, [this, i] {
            evicted.push_back(i);
            places[i].giveBack();
            places[i] = {};
        });
    }
    void Redraw() {
        for (size_t i = 0; i < places.size(); ++i)
            if (places[i].texture == 0 && std::find(evicted.begin(), evicted.end(), i) != evicted.end()) Put(i);
    }
};

TEST(SpriteAtlas, TidyMovesAnOutgrownPageIntoTheLargerOneAndDropsIt) {
    NullGraphics g;
    SpriteAtlas atlas(g, "Things");
    Held h{atlas};
    for (int i = 0; i < 5; ++i) h.Add();
    ASSERT_EQ(atlas.PageCount(), 2u);
    EXPECT_EQ(g.LiveTextures(), 2u);
    // The first, small page goes into the second (twice its size, with room for it).
    EXPECT_EQ(atlas.Tidy(), 4u);
    EXPECT_EQ(h.evicted, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(atlas.PageCount(), 1u);
    h.Redraw();
    EXPECT_EQ(atlas.PageCount(), 1u);
    EXPECT_EQ(g.LiveTextures(), 1u);
    for (auto& p : h.places) EXPECT_EQ(p.texture, h.places[4].texture);
    EXPECT_EQ(atlas.Tidy(), 0u) << "settled";
}

TEST(SpriteAtlas, TidyEmptiesAMostlyFreePageOnlyWhenTheOthersHaveRoomForIt) {
    NullGraphics g;
    SpriteAtlas atlas(g, "Things");
    Held h{atlas};
    // Grown and repacked as it goes, until a second page of the largest size opens.
    auto largePages = [&] {
        size_t n = 0;
        for (TextureId t : atlas.PageTextures()) n += g.TextureSize(t).w == SpriteAtlas::PAGE_SIZE &&
                                                      g.TextureSize(t).h == SpriteAtlas::PAGE_SIZE;
        return n;
    };
    while (largePages() < 2) {
        h.Add();
        while (atlas.Tidy() > 0) h.Redraw();
        ASSERT_LT(h.places.size(), 500u);
    }
    ASSERT_EQ(atlas.PageCount(), 2u);
    const TextureId second = h.places.back().texture;
    // The second page holds one image, a sliver of it; the first is full (by area it has room:
    // not in one place): nothing moves, again and again.
    h.evicted.clear();
    EXPECT_EQ(atlas.Tidy(), 0u);
    EXPECT_EQ(atlas.Tidy(), 0u);
    // Most of the first page given back but three: the second, emptiest, moves into the first.
    size_t kept = 0;
    for (auto& p : h.places)
        if (p.texture && p.texture != second && kept++ >= 3) {
            p.giveBack();
            p = {};
        }
    EXPECT_EQ(atlas.Tidy(), 1u) << "the fewest images drawn again";
    h.Redraw();
    EXPECT_EQ(atlas.PageCount(), 1u);
    EXPECT_EQ(g.LiveTextures(), 1u);
    EXPECT_EQ(atlas.Tidy(), 0u);
}

TEST(SpriteAtlas, AnEmptiedPageIsDestroyedAndGivingBackOutlivesTheAtlas) {
    NullGraphics g;
    auto img = Image(30, 30, 0);
    std::function<void()> late;
    {
        SpriteAtlas atlas(g, "Things");
        auto a = atlas.Place(img.data(), 30, 30);
        auto b = atlas.Place(img.data(), 30, 30);
        EXPECT_EQ(g.LiveTextures(), 1u);
        a.giveBack();
        a.giveBack();  // twice: nothing more happens
        EXPECT_EQ(atlas.Images(), 1u);
        b.giveBack();
        EXPECT_EQ(atlas.PageCount(), 0u);
        EXPECT_EQ(g.LiveTextures(), 0u);
        late = atlas.Place(img.data(), 30, 30).giveBack;
        EXPECT_EQ(g.LiveTextures(), 1u);
    }
    // The page outlives the atlas while a sprite holds a place in it, and goes with the last one.
    EXPECT_EQ(g.LiveTextures(), 1u);
    late();
    late = nullptr;
    EXPECT_EQ(g.LiveTextures(), 0u);
}

// Places taken ahead of their pixels lie where Place would have put the images in that order, whatever
// order they are filled in; a fill takes the place's top left, and one too large is refused.
TEST(SpriteAtlas, HeldPlacesAreFilledInAnyOrderWhereTheyWereTaken) {
    const std::pair<int, int> sizes[] = {{30, 20}, {12, 40}, {64, 64}, {8, 8}};
    NullGraphics placing;
    SpriteAtlas inTurn(placing, "Things");
    std::vector<SpriteAtlas::Placement> placed;
    for (auto [w, h] : sizes) {
        auto img = Image(w, h, 0);
        placed.push_back(inTurn.Place(img.data(), w, h));
    }
    RecordingGraphics g;
    SpriteAtlas atlas(g, "Things");
    std::vector<SpriteAtlas::Placement> held;
    for (auto [w, h] : sizes) held.push_back(atlas.Reserve(w, h));
    EXPECT_EQ(g.uploadedPixels, 0);
    for (size_t i = std::size(sizes); i-- > 0;) {
        SCOPED_TRACE(i);
        auto [w, h] = sizes[i];
        ASSERT_NE(held[i].texture, 0u);
        EXPECT_EQ(held[i].rect, placed[i].rect);
        auto img = Image(w + 1, h, 3);
        EXPECT_FALSE(atlas.Fill(held[i], img.data(), w + 1, h)) << "wider than its place";
        img = Image(w - 1, h, 3);
        ASSERT_TRUE(atlas.Fill(held[i], img.data(), w - 1, h));
        EXPECT_EQ(held[i].rect, (IntRect{placed[i].rect.x, placed[i].rect.y, w - 1, h}));
        EXPECT_EQ(g.last, (IntRect{placed[i].rect.x - SpriteAtlas::PADDING, placed[i].rect.y - SpriteAtlas::PADDING,
                                   w - 1 + 2 * SpriteAtlas::PADDING, h + 2 * SpriteAtlas::PADDING}));
    }
    // Given back unfilled, a held place is free again like any other.
    auto spare = atlas.Reserve(20, 20);
    const IntRect where = spare.rect;
    spare.giveBack();
    EXPECT_EQ(atlas.Images(), std::size(sizes));
    EXPECT_EQ(atlas.Reserve(20, 20).rect, where);
}

TEST(SpriteAtlas, RefusesBadInputWithoutAPage) {
    NullGraphics g;
    SpriteAtlas atlas(g, "Things");
    auto img = Image(4, 4, 0);
    EXPECT_EQ(atlas.Place(nullptr, 4, 4).texture, 0u);
    EXPECT_EQ(atlas.Place(img.data(), 0, 4).texture, 0u);
    EXPECT_EQ(atlas.Reserve(4, -1).texture, 0u);
    EXPECT_EQ(atlas.PageCount(), 0u);
}

}  // namespace
