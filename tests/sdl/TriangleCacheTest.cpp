// The software renderer's triangle cache and hidden-draw culling must not change a pixel beyond
// rounding: turned cards, a vertex-coloured fan and an opaque panel over part of them, drawn with the
// cache off and then over several frames with it on, after a card moves and after a texture changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/render/GeometryBatch.h"

namespace eng {
namespace {

constexpr int SIZE = 192;

struct Card {
    Vec2 center;
    float angle;  // degrees
    Color tint;
};

class TriangleCache : public ::testing::Test {
protected:
    void SetUp() override {
        SdlBackendOptions o;
        o.width = SIZE;
        o.height = SIZE;
        o.vsync = false;
        o.offscreen = true;  // the software renderer, as on machines without a GPU
        backend_ = SdlBackend::Create(o);
        ASSERT_TRUE(backend_);
        g_ = &static_cast<SdlGraphics&>(backend_->Graphics());
        g_->SetSkipUnchanged(false);
        // A card: opaque face, a transparent notch, stripes so a wrong sample shows.
        std::vector<uint8_t> px(40 * 56 * 4);
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = &px[(y * 40 + x) * 4];
                p[0] = static_cast<uint8_t>(x * 6);
                p[1] = static_cast<uint8_t>((y / 4) % 2 ? 200 : 40);
                p[2] = static_cast<uint8_t>(y * 4);
                p[3] = (x < 6 && y < 6) ? 0 : 255;
            }
        card_ = g_->CreateTexture(40, 56, px.data(), TextureAccess::Static);
        std::vector<uint8_t> white(4, 255);
        panel_ = g_->CreateTexture(1, 1, white.data(), TextureAccess::Static);
        ASSERT_NE(card_, 0u);
    }
    void TearDown() override {
        g_ = nullptr;
        backend_.reset();
    }

    void Quad(GeometryBatch& batch, TextureId tex, Vec2 c, float w, float h, float degrees, Color tint) {
        const float a = degrees * 3.14159265f / 180.0f;
        const Vec2 ax{std::cos(a) * w * 0.5f, std::sin(a) * w * 0.5f};
        const Vec2 ay{-std::sin(a) * h * 0.5f, std::cos(a) * h * 0.5f};
        // Bottom-left, bottom-right, top-right, top-left on screen (y down).
        Vec2 corners[4] = {c - ax + ay, c + ax + ay, c + ax - ay, c - ax - ay};
        batch.AddQuad(tex, corners, {0, 0, 1, 1}, tint);
    }

    // One frame: the cards back to front, a fan of vertex colours, an opaque panel, a card on top.
    std::vector<uint8_t> Draw(const std::vector<Card>& cards) {
        GeometryBatch batch(*g_);
        g_->BeginFrame(Color::FromRGBA8(30, 60, 40));
        for (const Card& c : cards) Quad(batch, card_, c.center, 60, 84, c.angle, c.tint);
        batch.Flush();
        Vertex fan[5] = {{{150, 150}, Color(1, 0.5f, 0, 0.8f), {}},
                         {{190, 130}, Color(0, 0, 1, 0.2f), {}},
                         {{185, 190}, Color(0, 1, 0, 0.6f), {}},
                         {{120, 188}, Color(1, 1, 1, 0.4f), {}},
                         {{110, 120}, Color(1, 0, 1, 0.9f), {}}};
        int idx[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
        batch.AddTriangles(0, fan, 5, idx, 9);
        batch.Flush();
        // Upright and opaque: hides the cards under it (which may then be left out).
        batch.AddRect(panel_, {20, 20, 70, 60}, {0, 0, 1, 1}, Color::FromRGBA8(90, 90, 200));
        batch.Flush();
        Quad(batch, card_, {60, 140}, 60, 84, 17, Color::White());
        batch.Flush();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(g_->ReadPixels(rgba, w, h));
        g_->EndFrame();
        return rgba;
    }

    static void ExpectSame(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got, const char* what,
                           int tolerance = 8) {
        ASSERT_EQ(want.size(), got.size());
        int worst = 0;
        size_t differ = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            int d = std::abs(static_cast<int>(want[i]) - static_cast<int>(got[i]));
            worst = std::max(worst, d);
            if (d > tolerance) ++differ;
        }
        EXPECT_EQ(differ, 0u) << what << ": " << differ << " channels differ by more than " << tolerance
                              << " (largest " << worst << ")";
    }

    std::vector<uint8_t> Reference(const std::vector<Card>& cards) {
        g_->SetTriangleCache(false);
        auto r = Draw(cards);
        g_->SetTriangleCache(true);
        return r;
    }

    std::unique_ptr<SdlBackend> backend_;
    SdlGraphics* g_ = nullptr;
    TextureId card_ = 0, panel_ = 0;
};

std::vector<Card> Table() {
    return {{{50, 50}, 12, Color::White()},   // under the panel: hidden
            {{60, 60}, -8, Color::White()},   // under the panel: hidden
            {{100, 70}, 33, Color(0, 0, 0, 0.35f)},  // a shadow
            {{104, 66}, 33, Color::White()},
            {{140, 110}, -21, Color(1, 0.8f, 0.8f, 1)},
            {{170, 40}, 61, Color(1, 1, 1, 0.5f)}};
}

TEST_F(TriangleCache, CachedFramesMatchFilledOnes) {
    const auto cards = Table();
    const auto want = Reference(cards);
    for (int frame = 0; frame < 4; ++frame) ExpectSame(want, Draw(cards), "frame with the cache");
    EXPECT_GT(g_->TriangleCacheEntries(), 0u) << "resting triangles are kept";
}

TEST_F(TriangleCache, MovedCardAndChangedTextureShowAtOnce) {
    auto cards = Table();
    for (int frame = 0; frame < 3; ++frame) Draw(cards);
    // A card moves by a fraction of a pixel, one turns, one comes out from under the panel.
    cards[3].center.x += 0.4f;
    cards[4].angle += 5;
    cards[0].center = {150, 60};
    // (Drawn before the reference: turning the cache off for that empties it.)
    auto moved = Draw(cards);
    ExpectSame(Reference(cards), moved, "after moving");
    Draw(cards);
    Draw(cards);
    // New pixels in the card's texture: every cached card picks them up.
    std::vector<uint8_t> red(40 * 56 * 4, 255);
    for (size_t i = 0; i < red.size(); i += 4) red[i + 1] = red[i + 2] = 0;
    ASSERT_TRUE(g_->UpdateTexture(card_, {0, 0, 40, 56}, red.data(), 40 * 4));
    auto updated = Draw(cards);
    ExpectSame(Reference(cards), updated, "after a texture update");
}

// A row of turned cards each laid a little to the right of the last, with their shadows: every
// card but the top one shows only a strip along its edges (drawn in parts, kept in part).
std::vector<Card> Pile() {
    std::vector<Card> cards;
    for (int i = 0; i < 10; ++i) {
        const Vec2 at{40.0f + 9.0f * static_cast<float>(i), 100.0f};
        cards.push_back({at + Vec2{2, 2}, 7, Color(0, 0, 0, 0.35f)});
        cards.push_back({at, 7, Color::White()});
    }
    return cards;
}

TEST_F(TriangleCache, APileMatchesAndUncoversAtOnce) {
    auto cards = Pile();
    const auto want = Reference(cards);
    for (int frame = 0; frame < 4; ++frame) ExpectSame(want, Draw(cards), "pile with the cache");
    // The top cards leave: what was under them shows whole at once.
    cards.resize(8);
    auto uncovered = Draw(cards);
    ExpectSame(Reference(cards), uncovered, "after the top cards left");
    for (int frame = 0; frame < 3; ++frame) uncovered = Draw(cards);
    ExpectSame(Reference(cards), uncovered, "the uncovered pile cached again");
}

// A texture whose alpha runs through every value (columns) over stripes of colour (rows), with an
// opaque block: every blending case of a kept image.
TextureId AlphaRamp(SdlGraphics& g, std::vector<uint8_t>& px) {
    px.assign(64 * 48 * 4, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = static_cast<uint8_t>(y * 5);
            p[1] = static_cast<uint8_t>(255 - y * 5);
            p[2] = static_cast<uint8_t>((x * 37) & 0xFF);
            p[3] = (y >= 24 && x >= 16 && x < 48) ? 255 : static_cast<uint8_t>(x * 4 + (y & 3));
        }
    return g.CreateTexture(64, 48, px.data(), TextureAccess::Static);
}

TEST_F(TriangleCache, StretchedAndTranslucentImagesMatch) {
    std::vector<uint8_t> ramp0;
    const TextureId ramp = AlphaRamp(*g_, ramp0);
    ASSERT_NE(ramp, 0u);
    // Stretched blits come out exactly as SDL draws them; turned triangles, which SDL blends by
    // another formula than its blits, within rounding.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "with turned images" : "stretched blits");
        auto frame = [&] {
            GeometryBatch batch(*g_);
            g_->BeginFrame(Color::FromRGBA8(30, 60, 40));
            // Stretched upright blits: plain, tinted, see-through, half off the screen, at fractions of a
            // pixel, under a clip.
            g_->DrawTexture(ramp, {}, {4, 4, 96, 72}, Color::White());
            g_->DrawTexture(ramp, {0, 0, 32, 24}, {100, 4, 88, 50}, Color(1, 0.6f, 0.3f, 1));
            g_->DrawTexture(ramp, {}, {100, 60, 80, 40}, Color(1, 1, 1, 0.5f));
            g_->DrawTexture(ramp, {}, {150, 150, 96, 72}, Color::White());
            g_->DrawTexture(ramp, {0, 24, 64, 24}, {20.6f, 80.3f, 50.5f, 30.7f}, Color::White());
            // Cut by the screen's edges at fractions of a pixel (a background zoomed past the screen).
            g_->DrawTexture(ramp, {}, {-30.6f, 120.4f, 97.3f, 80.8f}, Color::White());
            g_->DrawTexture(ramp, {}, {140.3f, -20.7f, 61.5f, 50.2f}, Color(0.7f, 1, 1, 0.8f));
            g_->SetClipRect({10, 110, 50, 30});
            g_->DrawTexture(ramp, {}, {0, 100, 96, 72}, Color::White());
            g_->ClearClipRect();
            // Turned translucent images over them, one clipped, then an opaque panel over part of it all.
            if (turned) {
                Quad(batch, ramp, {70, 150}, 80, 60, 9, Color::White());
                batch.Flush();
                g_->SetClipRect({110, 100, 40, 60});
                Quad(batch, ramp, {130, 130}, 80, 60, -14, Color::White());
                batch.Flush();
                g_->ClearClipRect();
            }
            batch.AddRect(panel_, {40, 30, 40, 30}, {0, 0, 1, 1}, Color::FromRGBA8(200, 90, 90));
            batch.Flush();
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            EXPECT_TRUE(g_->ReadPixels(rgba, w, h));
            g_->EndFrame();
            return rgba;
        };
        const int tolerance = turned ? 8 : 0;
        g_->SetTriangleCache(false);
        const auto want = frame();
        g_->SetTriangleCache(true);
        for (int i = 0; i < 4; ++i) ExpectSame(want, frame(), "kept images", tolerance);
        EXPECT_GE(g_->TriangleCacheEntries(), turned ? 7u : 5u)
            << "stretched blits and turned images are kept";
        // The texture changes: the stretched images are made again from the new pixels.
        std::vector<uint8_t> blue(64 * 48 * 4, 0);
        for (size_t i = 0; i < blue.size(); i += 4) {
            blue[i + 2] = 255;
            blue[i + 3] = static_cast<uint8_t>(i / 4 % 64 * 4);
        }
        ASSERT_TRUE(g_->UpdateTexture(ramp, {0, 0, 64, 48}, blue.data(), 64 * 4));
        std::vector<std::vector<uint8_t>> after;
        for (int i = 0; i < 3; ++i) after.push_back(frame());
        g_->SetTriangleCache(false);
        const auto wantAfter = frame();
        for (const auto& got : after) ExpectSame(wantAfter, got, "after the texture changed", tolerance);
        ASSERT_TRUE(g_->UpdateTexture(ramp, {0, 0, 64, 48}, ramp0.data(), 64 * 4));
    }
}

// A kept stretched blit holds one copy of its picture, whichever way it is blitted, and still comes
// out exactly as SDL draws it when its tint changes from frame to frame: a tint that comes later,
// one that goes, and one that comes back.
TEST_F(TriangleCache, AStretchedBlitKeepsOneCopyWhateverItsTint) {
    std::vector<uint8_t> ramp0;
    const TextureId ramp = AlphaRamp(*g_, ramp0);
    ASSERT_NE(ramp, 0u);
    const Rect dest{8, 8, 160, 120};
    const size_t picture = static_cast<size_t>(dest.w) * dest.h * 4;
    const Color plain = Color::White(), tinted(1, 0.6f, 0.3f, 0.8f);
    auto frame = [&](Color tint) {
        g_->BeginFrame(Color::FromRGBA8(30, 60, 40));
        g_->DrawTexture(ramp, {}, dest, tint);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(g_->ReadPixels(rgba, w, h));
        g_->EndFrame();
        return rgba;
    };
    g_->SetTriangleCache(false);
    const auto wantPlain = frame(plain), wantTinted = frame(tinted);
    struct Case {
        const char* name;
        std::vector<bool> tints;  // per frame: tinted or not
    };
    const Case cases[] = {
        {"made untinted, tinted later, untinted again", {false, false, false, true, true, false, false}},
        {"made tinted, untinted later, tinted again", {true, true, true, false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_->SetTriangleCache(false);
        g_->SetTriangleCache(true);
        ASSERT_EQ(g_->TriangleCacheBytes(), 0u);
        for (size_t i = 0; i < c.tints.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            ExpectSame(c.tints[i] ? wantTinted : wantPlain, frame(c.tints[i] ? tinted : plain), "kept blit", 0);
            // Kept from the second frame on: one picture's worth, until the other kind of blit needs the
            // other copy too.
            if (i >= 1 && i < 3) EXPECT_EQ(g_->TriangleCacheBytes(), picture);
        }
        EXPECT_EQ(g_->TriangleCacheEntries(), 1u);
        EXPECT_LE(g_->TriangleCacheBytes(), 2 * picture);
    }
}

TEST_F(TriangleCache, SmallBudgetStillDrawsEverything) {
    g_->SetTriangleCacheBudget(64 * 1024);  // room for about two cards
    const auto cards = Table();
    const auto want = Reference(cards);
    for (int frame = 0; frame < 3; ++frame) ExpectSame(want, Draw(cards), "over budget");
    EXPECT_LE(g_->TriangleCacheBytes(), 64u * 1024u);
}

}  // namespace
}  // namespace eng
