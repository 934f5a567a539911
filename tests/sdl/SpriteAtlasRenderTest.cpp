// Sprites packed into shared atlas pages, drawn by the software renderer: no neighbour shows at
// the edges of a scaled or turned sprite, and the real table of mixed tickets looks as it does with
// a texture per sprite, in a handful of texture switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/BackgroundDecoder.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteAtlas.h"
#include "sdl/SdlGameScene.h"

namespace eng {
namespace {

std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return px;
}

TEST(SpriteAtlasPixels, NoNeighbourBleedsIntoAScaledOrTurnedSprite) {
    auto engine = SdlTestEngine(160, 160);
    ASSERT_TRUE(engine);
    IGraphics& g = engine->Graphics();
    SpriteAtlas atlas(g, "Test");
    // A red sprite between green and blue neighbours, touching them but for the padding.
    auto green = Solid(20, 20, 0, 255, 0), red = Solid(20, 20, 255, 0, 0), blue = Solid(20, 20, 0, 0, 255);
    auto a = atlas.Place(green.data(), 20, 20);
    auto r = atlas.Place(red.data(), 20, 20);
    auto b = atlas.Place(blue.data(), 20, 20);
    ASSERT_EQ(a.texture, r.texture);
    ASSERT_EQ(b.texture, r.texture);
    const Rect uv{static_cast<float>(r.rect.x) / r.pageWidth, static_cast<float>(r.rect.y) / r.pageHeight,
                  20.0f / r.pageWidth, 20.0f / r.pageHeight};
    struct Case {
        const char* what;
        float scale, degrees;
    };
    for (Case c : {Case{"scaled up", 3.3f, 0}, Case{"scaled down", 0.45f, 0}, Case{"turned", 2.7f, 30},
                   Case{"turned a little", 1.0f, 7}, Case{"upside down", 2.0f, 180}}) {
        SCOPED_TRACE(c.what);
        const float half = 10 * c.scale, t = c.degrees * 3.14159265f / 180;
        const Vec2 ax{std::cos(t), std::sin(t)}, ay{-std::sin(t), std::cos(t)};
        auto at = [&](float x, float y) { return Vec2{80, 80} + ax * x + ay * y; };
        const Vec2 corners[4] = {at(-half, half), at(half, half), at(half, -half), at(-half, -half)};
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        g.BeginFrame(Color::Black());
        GeometryBatch batch(g);
        batch.AddQuad(r.texture, corners, uv, Color::White());
        batch.Flush();
        ASSERT_TRUE(g.ReadPixels(px, w, h));
        g.EndFrame();
        int reds = 0;
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* p = &px[static_cast<size_t>(i) * 4];
            // The edges may blend red with the black under them, never with green or blue.
            ASSERT_LE(std::max(p[1], p[2]), 2) << "at " << i % w << "," << i / w;
            if (p[0] > 200) ++reds;
        }
        // The sprite is there, whole: its edge pixels as red as its middle.
        const float area = 4 * half * half;
        EXPECT_GT(reds, area * 0.85f);
        EXPECT_LT(reds, area * 1.15f + 8 * half);
        for (float e : {-half + 1.8f, half - 1.8f}) {
            const Vec2 p = at(e, 0), q = at(0, e);
            for (Vec2 s : {p, q}) {
                const uint8_t* v = &px[(static_cast<size_t>(s.y) * w + static_cast<size_t>(s.x)) * 4];
                EXPECT_GT(v[0], 200) << "edge pixel " << s.x << "," << s.y;
            }
        }
    }
}

// The real game scene with a table of mixed tickets, drawn once with the small sprites in atlases and
// once with a texture each: the same picture, and with atlases the table is a handful of switches.
struct TablePicture {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    int switches = 0;
    int items = 0;
    bool sharedTickets = false;
};

// The whole scene drawn once more into the frame, read back; how many texture switches it took.
int DrawWhole(SdlGameScene& scene, std::vector<uint8_t>& pixels, int& width, int& height) {
    auto& g = static_cast<SdlGraphics&>(scene.Engine().Graphics());
    g.SetPartialRedraw(false);
    g.BeginFrame(Color::Black());
    RenderPipeline::Get().Render();
    g.ReadPixels(pixels, width, height);
    const int switches = g.FrameTextureSwitches();
    g.EndFrame();
    return switches;
}

TablePicture DrawTable(bool atlases) {
    TablePicture out;
    SpriteAssets::UseAtlases(atlases);
    Random::Seed(424242);
    SdlGameScene scene(atlases ? "scratch-table-atlas-on" : "scratch-table-atlas-off");
    if (!scene.Ok()) return out;
    // Past the opening wipe: when it lifts hangs on how fast the decoding workers are, and with it
    // what the first frames draw and at what size; dealt after it, the tickets meet the same table
    // in both runs.
    scene.Frames(150);
    ItemSpawner* spawner = ItemSpawner::Current();
    if (!spawner) return out;
    const char* ids[] = {"Pocket Change", "Clover Patch", "Day Job", "Cherry Drop"};
    for (int i = 0; i < 24; ++i) spawner->SpawnTableItem(ids[i % 4], spawner->GetTableItemSprite(ids[i % 4]), true);
    scene.Frames(240);
    out.items = Player::Current() ? Player::Current()->TableItemCount() : 0;
    out.switches = DrawWhole(scene, out.pixels, out.width, out.height);
    // The four kinds of ticket on the table share one texture.
    std::vector<TextureId> faces;
    for (const char* id : ids)
        if (auto s = spawner->GetTableItemSprite(id)) faces.push_back(s->TextureHandle());
    out.sharedTickets = faces.size() == 4 && faces[0] != 0 && std::all_of(faces.begin(), faces.end(), [&](TextureId t) {
                            return t == faces[0];
                        });
    SpriteAssets::UseAtlases(true);
    return out;
}

TEST(SpriteAtlasPixels, TheTableOfMixedTicketsLooksTheSameInAHandfulOfTextureSwitches) {
    const TablePicture own = DrawTable(false);
    const TablePicture shared = DrawTable(true);
    ASSERT_EQ(own.items, 24);
    ASSERT_EQ(shared.items, 24);
    ASSERT_EQ(own.pixels.size(), shared.pixels.size());
    ASSERT_FALSE(own.pixels.empty());
    size_t differ = 0;
    for (size_t i = 0; i < own.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(own.pixels[i + c] - shared.pixels[i + c]) > 8) {
                ++differ;
                break;
            }
    EXPECT_EQ(differ, 0u) << "pixels that differ between own textures and atlas pages";
    EXPECT_FALSE(own.sharedTickets);
    EXPECT_TRUE(shared.sharedTickets);
    // Each ticket on the table was at least one switch of its own; in pages, the table is one run.
    EXPECT_GT(own.switches, 2 * 24);
    EXPECT_LT(shared.switches, own.switches - 2 * 24 + 8);
}

// The table at launch with a few tickets dealt under the opening wipe, its art decoded a few files a
// frame in the order given (the same frames either way): where every sprite went in the pages, and
// the picture once it is all there.
struct OpeningTable {
    std::vector<std::string> places;
    std::vector<uint8_t> pixels;
    size_t decodedHere = 0;
};

OpeningTable DrawOpeningTable(bool newestFirst) {
    OpeningTable out;
    Random::Seed(424242);
    BackgroundDecoder::Hold(true);
    {
        SdlGameScene scene("scratch-table-atlas-order");
        if (!scene.Ok()) {
            BackgroundDecoder::Hold(false);
            return out;
        }
        scene.Frames(2);
        if (ItemSpawner* spawner = ItemSpawner::Current()) {
            const char* ids[] = {"Pocket Change", "Clover Patch", "Day Job", "Cherry Drop"};
            for (int i = 0; i < 8; ++i)
                spawner->SpawnTableItem(ids[i % 4], spawner->GetTableItemSprite(ids[i % 4]), true);
        }
        // Until all that was asked for is decoded: no worker decides when the wipe lifts.
        for (int frame = 0; frame < 200 && (frame < 10 || BackgroundDecoder::Busy() > 0); ++frame) {
            scene.Frames(1);
            out.decodedHere += BackgroundDecoder::RunQueued(2, newestFirst);
        }
        BackgroundDecoder::Hold(false);
        scene.Frames(240);
        out.places = SpriteAssets::AtlasPlaces();
        int w = 0, h = 0;
        DrawWhole(scene, out.pixels, w, h);
    }
    return out;
}

TEST(SpriteAtlasPixels, ArtDecodedInAnyOrderLandsInTheSamePlaces) {
    const OpeningTable newest = DrawOpeningTable(true);
    const OpeningTable oldest = DrawOpeningTable(false);
    ASSERT_FALSE(newest.pixels.empty());
    EXPECT_GT(newest.decodedHere, 15u) << "the art was not decoded under the wipe";
    const auto inPages = std::count_if(newest.places.begin(), newest.places.end(),
                                       [](const std::string& p) { return p.find(": page") != std::string::npos; });
    EXPECT_GT(inPages, 10);
    ASSERT_EQ(oldest.places.size(), newest.places.size());
    for (size_t i = 0; i < newest.places.size(); ++i) EXPECT_EQ(oldest.places[i], newest.places[i]);
    ASSERT_EQ(oldest.pixels.size(), newest.pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < newest.pixels.size(); ++i) differ += oldest.pixels[i] != newest.pixels[i];
    EXPECT_EQ(differ, 0u) << "bytes of the picture that differ";
}

}  // namespace
}  // namespace eng
