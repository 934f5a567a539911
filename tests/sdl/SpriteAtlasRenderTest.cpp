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

TablePicture DrawTable(bool atlases) {
    TablePicture out;
    SpriteAssets::UseAtlases(atlases);
    Random::Seed(424242);
    SdlGameScene scene(atlases ? "scratch-table-atlas-on" : "scratch-table-atlas-off");
    if (!scene.Ok()) return out;
    // Past the opening wipe: the tickets' art is then made on the main thread as it is first drawn,
    // in draw order, not in whatever order the decoding workers finish it under the wipe.
    scene.Frames(150);
    ItemSpawner* spawner = ItemSpawner::Current();
    if (!spawner) return out;
    const char* ids[] = {"Pocket Change", "Clover Patch", "Day Job", "Cherry Drop"};
    for (int i = 0; i < 24; ++i) spawner->SpawnTableItem(ids[i % 4], spawner->GetTableItemSprite(ids[i % 4]), true);
    scene.Frames(240);
    out.items = Player::Current() ? Player::Current()->TableItemCount() : 0;
    auto& g = static_cast<SdlGraphics&>(scene.Engine().Graphics());
    g.SetPartialRedraw(false);
    g.BeginFrame(Color::Black());
    RenderPipeline::Get().Render();
    g.ReadPixels(out.pixels, out.width, out.height);
    out.switches = g.FrameTextureSwitches();
    g.EndFrame();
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

}  // namespace
}  // namespace eng
