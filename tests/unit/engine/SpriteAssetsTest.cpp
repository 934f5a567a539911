/*
 * Checks how sprite files become sprites: finding and naming them, reading their sizes, making
 * their pixels on demand and giving them back. The fixture points the asset path at a temporary
 * folder, where tests write small SVG and PNG files before asking SpriteAssets for them. Sizes are
 * known on loading, while pixels are made when TextureHandle is called; tests then step frames and
 * call ReleaseUnused or MatchDrawnSizes to see what is kept, remade or released. Cache, scales and
 * asset path are reached through static calls, so setup and teardown reset them. Natural ordering
 * and image header parsing are tested on their own, without a world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/backends/null/TestWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/NaturalOrder.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SpriteAssets.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A private assets folder for the test; the shipped one comes back afterwards.
class SpriteAssetsTest : public ::testing::Test {
protected:
    // The old path is read before it is replaced, and the process id in the folder name keeps test
    // runs side by side apart. Removing the folder first clears what an aborted run left under the
    // same id. The cache is emptied so that sprites loaded from another asset path aren't found
    // here.
    void SetUp() override {
        previous_ = Platform::AssetsPath();
        root_ = fs::temp_directory_path() / ("sprite-assets-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "sprites" / "Things");
        Platform::SetAssetsPath(root_.string());
        SpriteAssets::Clear();
        SpriteAssets::SetRenderScale(1);
    }
    // Drops the cached sprites and puts the path back before the folder they came from is deleted.
    void TearDown() override {
        SpriteAssets::Clear();
        SpriteAssets::SetRenderScale(1);
        Platform::SetAssetsPath(previous_);
        fs::remove_all(root_);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when a test loads it. The subfolder has to exist already, as opening a stream doesn't create
    // one.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root_ / "sprites" / rel, std::ios::binary) << text;
    }
    // Four bytes per pixel, all 255, make an opaque white image. The cast comes first so that the
    // product is computed as size_t and not as int.
    void WritePng(const std::string& rel, int w, int h) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
        PngWriter::Save((root_ / "sprites" / rel).string(), px.data(), w, h);
    }
    // Only the width and height on the root element matter to these tests; the shape inside stays
    // 10 x 10 whatever the size.
    static std::string Svg(int w, int h) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\"><rect width=\"10\" height=\"10\"/></svg>";
    }
    std::string previous_;
    fs::path root_;
};

TEST_F(SpriteAssetsTest, LoadsAFolderInNaturalOrderWithDeclaredSizes) {
    TestWorld w;
    Write("Things/coin10.svg", Svg(40, 40));
    Write("Things/coin2.svg", Svg(48, 24));
    WritePng("Things/Badge.png", 64, 32);
    Write("Things/notes.txt", "not an image");
    // Names come without their extension and the text file is left out. Case doesn't count, so
    // Badge goes before coin, and the digits compare as numbers, 2 before 10.
    EXPECT_EQ(SpriteAssets::Names("Things"), (std::vector<std::string>{"Badge", "coin2", "coin10"}));
    auto coin = SpriteAssets::Get("Things", "coin2");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->texture->Width(), 48);
    EXPECT_EQ(coin->texture->Height(), 24);
    // 48 pixels at 100 per unit.
    EXPECT_FLOAT_EQ(coin->WorldSize().x, 0.48f);
    auto badge = SpriteAssets::Get("Things", "Badge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->rect.w, 64);
    EXPECT_FLOAT_EQ(badge->pixelsPerUnit, 100.0f);
}

TEST_F(SpriteAssetsTest, RenderScaleChangesResolutionNotWorldSizeAndKeepsSpritesValid) {
    TestWorld w;
    Write("Things/table.svg", Svg(480, 400));
    auto table = SpriteAssets::Get("Things", "table");
    ASSERT_TRUE(table);
    // Asking for the handle makes the pixels. Without this there would be no texture for the
    // change of scale to release.
    EXPECT_NE(table->TextureHandle(), 0u);
    // Kept to compare addresses: sprites already handed out must stay valid, so the scale has to
    // change the object in place.
    Sprite* before = table.get();
    SpriteAssets::SetRenderScale(2);
    EXPECT_EQ(SpriteAssets::Get("Things", "table").get(), before) << "re-rendered in place";
    // Pixels and pixels per unit double together, 960 / 200 = 4.8, so the world size is that of
    // 480 / 100.
    EXPECT_EQ(table->texture->Width(), 960);
    EXPECT_FLOAT_EQ(table->pixelsPerUnit, 200.0f);
    EXPECT_FLOAT_EQ(table->WorldSize().x, 4.8f);
    EXPECT_EQ(w.backend().NullGfx().LiveTextures(), 0u) << "the old texture was released";
    // Nothing was live after the change of scale; the larger pixels are made by this request.
    EXPECT_NE(table->TextureHandle(), 0u);
    EXPECT_EQ(table->texture->Width(), 960);
    EXPECT_EQ(w.backend().NullGfx().LiveTextures(), 1u);
    // A half height of 2.7 units on 1080 pixels is 1080 / 5.4 = 200 pixels per unit, twice the
    // authored 100. With 0.1 the same sum gives 54, which is held at 4.
    EXPECT_FLOAT_EQ(SpriteAssets::ScaleForView(1080, 2.7f), 2.0f);
    EXPECT_FLOAT_EQ(SpriteAssets::ScaleForView(1080, 0.1f), 4.0f) << "clamped";
}

TEST_F(SpriteAssetsTest, PixelsAreMadeWhenFirstDrawnAndGivenBackWhenLongUnused) {
    TestWorld w;
    Write("Things/a.svg", Svg(40, 40));
    Write("Things/b.svg", Svg(20, 10));
    WritePng("Things/c.png", 8, 4);
    auto a = SpriteAssets::Get("Things", "a");
    auto b = SpriteAssets::Get("Things", "b");
    auto c = SpriteAssets::Get("Things", "c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(w.backend().NullGfx().LiveTextures(), 0u) << "loading a folder rasterizes nothing";
    EXPECT_EQ(b->texture->Width(), 20) << "sizes are known before the pixels";
    EXPECT_EQ(c->rect.w, 8);
    // Only a and c are asked for their handles; b is left alone to show that sharing a folder
    // doesn't get its pixels made.
    EXPECT_NE(a->TextureHandle(), 0u);
    EXPECT_NE(c->TextureHandle(), 0u);
    EXPECT_EQ(w.backend().NullGfx().LiveTextures(), 1u) << "small sprites of a folder share a page";
    EXPECT_EQ(a->TextureHandle(), c->TextureHandle());
    EXPECT_FALSE(b->texture->IsMade());
    w.Step(10);
    EXPECT_NE(a->TextureHandle(), 0u);  // still drawn
    // At this point a was last used 10 frames ago and c 20 frames ago, so a limit of 15 falls
    // between them.
    w.Step(10);
    EXPECT_EQ(SpriteAssets::ReleaseUnused(15), 1u) << "only the one not drawn for 15 frames";
    EXPECT_FALSE(c->texture->IsMade());
    EXPECT_TRUE(a->texture->IsMade());
    EXPECT_NE(c->TextureHandle(), 0u) << "made again when drawn again";
    EXPECT_EQ(c->rect.w, 8);
    // Both given back: the page goes with them.
    w.Step(20);
    // The earlier release doesn't block a second one: both have now gone unused for at least 20
    // frames. b was never made, so it is not counted.
    EXPECT_EQ(SpriteAssets::ReleaseUnused(15), 2u);
    EXPECT_EQ(w.backend().NullGfx().LiveTextures(), 0u);
}

TEST_F(SpriteAssetsTest, BadInputLogsAndFallsBack) {
    TestWorld w;
    // Declares a width of zero and no height, so no usable size can be read. The good file beside
    // it must still load.
    Write("Things/broken.svg", "<svg width=\"0\">");
    Write("Things/good.svg", Svg(10, 10));
    EXPECT_EQ(SpriteAssets::Names("Things"), (std::vector<std::string>{"good"}));
    EXPECT_TRUE(w.log().Contains("Could not read sprite Things/broken.svg"));
    EXPECT_EQ(SpriteAssets::Get("Things", "missing"), nullptr);
    // The same lookup again, so that the count of 1 below shows the message isn't repeated.
    EXPECT_EQ(SpriteAssets::Get("Things", "missing"), nullptr);
    EXPECT_EQ(w.log().Count("Sprite not found: Things/missing"), 1u) << "logged once per name";
    EXPECT_TRUE(SpriteAssets::Load("NoFolder").empty());
    EXPECT_TRUE(w.log().Contains("Sprite folder not found: NoFolder"));
    // This path leads to a folder that does exist, so the empty result comes from the name being
    // refused and not from a missing directory.
    EXPECT_TRUE(SpriteAssets::Load("../sprites/Things").empty());
    EXPECT_TRUE(w.log().Contains("Refusing sprite folder name"));
}

TEST_F(SpriteAssetsTest, SidecarGivesPivotAndNineSliceBorder) {
    TestWorld w;
    Write("Things/panel.svg", Svg(100, 60));
    Write("Things/_sprites.json", R"({"panel": {"pivot": [0, 1], "border": [10, 12, 14, 16]}})");
    // Set before the first load, so the sidecar's numbers have to be scaled as the sprite is
    // created.
    SpriteAssets::SetRenderScale(2);
    auto p = SpriteAssets::Get("Things", "panel");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pivot, (Vec2{0, 1}));
    // The first border number is the left side and the last is the top: 10 * 2 = 20 and 16 * 2 =
    // 32. The pivot is a fraction of the sprite and isn't scaled.
    EXPECT_FLOAT_EQ(p->border.left, 20) << "borders follow the render scale";
    EXPECT_FLOAT_EQ(p->border.top, 32);
}

// A plain test and not a fixture one, so it reads from the regular asset path. The cache is
// cleared before and after to keep its sprites apart from the other tests.
TEST(ShippedSprites, TableArtLoadsHeadlessAtItsAuthoredSize) {
    TestWorld w;
    SpriteAssets::Clear();
    auto table = SpriteAssets::Get("Table", "Table_Felt");
    ASSERT_TRUE(table);
    EXPECT_FLOAT_EQ(table->WorldSize().x * SpriteAssets::RenderScale() / SpriteAssets::RenderScale(), 4.8f);
    for (const char* name : {"CardBack", "Card", "Coin", "ShadowCard", "ShadowRound", "TableShadow"})
        EXPECT_TRUE(SpriteAssets::Find("Table", name)) << name;
    for (const char* name : {"Confetti", "Flake", "Sparkle"})
        EXPECT_TRUE(SpriteAssets::Find("Particles", name)) << name;
    SpriteAssets::Clear();
}

TEST(NaturalOrder, OrdersAsPeopleRead) {
    // Letters compare without case and runs of digits by value. Where the values tie, the one with
    // the leading zero comes first, so x01 and x1 still have a fixed order. Equal names are not
    // less than each other, which a sort needs from its comparison. Several pairs are listed both
    // ways to catch an answer that is true in both directions.
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"reward2", "reward10", true},
        {"reward10", "reward2", false},
        {"a", "B", true},
        {"B", "a", false},
        {"x01", "x1", true},
        {"x1", "x01", false},
        {"a", "a1", true},
        {"coin", "coin", false},
        {"Card 9", "Card 10", true},
        {"z", "10", false},
    };
    for (auto& c : cases) EXPECT_EQ(NaturalOrder::Less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(ImageHeader, ReadsDeclaredSizes) {
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // Width and height win over the viewBox. With only a width of 60, the height follows the
    // viewBox ratio: 60 * 80 / 120 = 40. Percentages say nothing about pixels, so the viewBox is
    // used instead. The svgfoo row shows that the tag name has to match in full.
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {R"(<?xml version="1.0"?><svg xmlns="x" width="480" height="400">)", true, 480, 400},
        {R"(<svg viewBox="0 0 120 80">)", true, 120, 80},
        {R"(<svg width="60px" viewBox="0,0,120,80">)", true, 60, 40},
        {R"(<svg width="100%" height="100%" viewBox="0 0 30 20">)", true, 30, 20},
        {R"(<svgfoo width="3" height="3"><svg width="7" height="9">)", true, 7, 9},
        {R"(<svg>)", false, 0, 0},
        {R"(hello)", false, 0, 0},
    };
    for (auto& c : cases) {
        ImageHeader h;
        EXPECT_EQ(ImageHeader::Read(bytes(c.text), h), c.ok) << c.text;
        // For a rejected text only the return value is checked; the fields of the header are not
        // looked at.
        if (c.ok) {
            EXPECT_EQ(h.format, ImageFormat::Svg);
            EXPECT_EQ(h.width, c.w) << c.text;
            EXPECT_EQ(h.height, c.h) << c.text;
        }
    }
    // 3 x 5 pixels of four bytes. Unequal sides would reveal width and height being swapped.
    std::vector<uint8_t> px(3 * 5 * 4, 7);
    ImageHeader h;
    ASSERT_TRUE(ImageHeader::Read(PngWriter::Encode(px.data(), 3, 5), h));
    EXPECT_EQ(h.format, ImageFormat::Png);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 5);
    // Ten bytes end before the width and height of a PNG header, so reading has to fail instead of
    // running past the end.
    std::vector<uint8_t> truncated{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    EXPECT_FALSE(ImageHeader::Read(truncated, h));
}

}  // namespace

// SVG sprites follow the size they are drawn at: made at it when first drawn, made again larger at
// once when drawn larger (a card zoomed in), smaller only after a while well below their pixels,
// always with the same world size. PNGs, folders with a scale of their own and a switched-off
// follow keep their pixels.
TEST_F(SpriteAssetsTest, SvgSpritesAreRasterizedAtTheSizeTheyAreDrawnAt) {
    TestWorld w;
    Write("Things/card.svg", Svg(200, 100));
    Write("Things/icon.svg", Svg(40, 40));
    WritePng("Things/photo.png", 20, 10);
    fs::create_directories(root_ / "sprites" / "Fixed");
    Write("Fixed/badge.svg", Svg(50, 50));
    // A scale set for this one folder takes it out of the matching to drawn size. It has to
    // outlast the Clear below, after which the badge is still expected at 50.
    SpriteAssets::SetFolderScale("Fixed", 1);
    auto card = SpriteAssets::Get("Things", "card");
    auto icon = SpriteAssets::Get("Things", "icon");
    auto photo = SpriteAssets::Get("Things", "photo");
    auto badge = SpriteAssets::Get("Fixed", "badge");
    ASSERT_TRUE(card && icon && photo && badge);
    // The size is noted before the handle is asked for, because a sprite without pixels is made at
    // the size known at that moment. The height follows the sprite's own proportions.
    auto drawAt = [&](const Sprite& s, float screenWidth) {
        s.NoteDrawnSize(screenWidth, screenWidth * s.rect.h / s.rect.w);
        return s.TextureHandle();
    };
    // Steps five frames at a time and matches sizes after each group, so a count that is not a
    // multiple of five is rounded up.
    auto settle = [&](uint64_t frames) {
        for (uint64_t i = 0; i < frames; i += 5) {
            w.Step(5);
            SpriteAssets::MatchDrawnSizes();
        }
    };

    // Right after launch, the fastest pixels (the folder's scale), brought to the drawn size soon.
    Write("Things/early.svg", Svg(40, 40));
    // The folder was loaded before early.svg was written, so it has to be loaded afresh for that
    // file to be found. The other sprites are fetched again because the cache no longer holds the
    // earlier ones.
    SpriteAssets::Clear();
    card = SpriteAssets::Get("Things", "card");
    icon = SpriteAssets::Get("Things", "icon");
    photo = SpriteAssets::Get("Things", "photo");
    badge = SpriteAssets::Get("Fixed", "badge");
    auto early = SpriteAssets::Get("Things", "early");
    ASSERT_TRUE(early);
    EXPECT_NE(drawAt(*early, 80), 0u);
    // Drawn at 80 but made at its authored 40. The rounds below add up to 20 frames and more,
    // after which it has grown to 80.
    EXPECT_EQ(early->rect.w, 40);
    for (int i = 0; i < 4; ++i) {
        drawAt(*early, 80);
        settle(5);
    }
    EXPECT_NE(drawAt(*early, 80), 0u);
    EXPECT_EQ(early->rect.w, 80);

    // First drawn 1.6x its authored size (a 720p table): made at the quarter step above, at once.
    EXPECT_NE(drawAt(*card, 320), 0u);
    // 320 / 200 = 1.6, raised to the next quarter step 1.75, and 1.75 * 200 = 350.
    EXPECT_EQ(card->rect.w, 350);
    EXPECT_FLOAT_EQ(card->WorldSize().x, 2.0f);
    EXPECT_NE(drawAt(*icon, 20), 0u) << "UI art shown at half size";
    EXPECT_EQ(icon->rect.w, 20);
    EXPECT_NE(drawAt(*photo, 40), 0u);
    EXPECT_NE(drawAt(*badge, 100), 0u);
    EXPECT_EQ(photo->rect.w, 20) << "a PNG has the pixels it has";
    EXPECT_EQ(badge->rect.w, 50) << "its folder has its own scale";

    // Zoomed in: sharp again within a few frames; the world size stays.
    drawAt(*card, 640);
    settle(20);
    EXPECT_NE(drawAt(*card, 640), 0u);
    // 640 / 200 = 3.2, raised to 3.25, which makes 650 pixels.
    EXPECT_EQ(card->rect.w, 650);
    EXPECT_FLOAT_EQ(card->WorldSize().x, 2.0f);
    // The card alone (too large to share), the pages of the two folders: the smaller pixels went.
    EXPECT_EQ(w.backend().NullGfx().LiveTextures(), 3u) << "the smaller pixels were given back";

    // Back to the table: a little smaller is kept, much smaller is made smaller after a while.
    for (int i = 0; i < 130; ++i) {  // ten seconds and a bit
        drawAt(*card, 330);
        settle(5);
    }
    EXPECT_NE(drawAt(*card, 330), 0u);
    EXPECT_EQ(card->rect.w, 350);
    EXPECT_FLOAT_EQ(card->WorldSize().x, 2.0f);
    for (int i = 0; i < 130; ++i) {
        drawAt(*icon, 18);
        settle(5);
    }
    // 18 / 40 = 0.45 is raised to 0.5, the step the icon already has, so waiting longer changes
    // nothing.
    EXPECT_EQ(icon->rect.w, 20) << "within a quarter step: kept";

    // Not followed when switched off.
    SpriteAssets::FollowDrawnSizes(false);
    // Four times the authored size: with following on, this would have made the icon larger.
    drawAt(*icon, 160);
    settle(20);
    EXPECT_NE(drawAt(*icon, 160), 0u);
    EXPECT_EQ(icon->rect.w, 20);
    // The switch is static, so it is turned on again for the tests that follow.
    SpriteAssets::FollowDrawnSizes(true);
}

// One sprite shown at two sizes in each frame, the smaller first (a bar in a shop row, then the
// same bar in the HUD): made once for the larger and left alone after that, not made again for the
// smaller one every time the larger one has it grown.
TEST_F(SpriteAssetsTest, ASpriteDrawnSmallThenLargeInOneFrameSettlesAtTheLarger) {
    TestWorld w;
    Write("Things/bar.svg", Svg(100, 28));
    auto bar = SpriteAssets::Get("Things", "bar");
    ASSERT_TRUE(bar);
    // Just after the start sprites are made at their folder's scale instead of the drawn size,
    // which would blur what is measured here.
    w.Step(120);  // past the opening frames
    // One round shows the bar twice and then lets the sizes be matched. Both handles have to be
    // equal, as a remake between the two draws would leave the first holding a texture already
    // replaced.
    auto frame = [&] {
        bar->NoteDrawnSize(60, 17);
        TextureId small = bar->TextureHandle();
        bar->NoteDrawnSize(408, 20);
        TextureId large = bar->TextureHandle();
        EXPECT_EQ(small, large);
        w.Step(5);
        SpriteAssets::MatchDrawnSizes();
        return large;
    };
    for (int i = 0; i < 12; ++i) frame();
    // 408 / 100 = 4.08 would go up to 4.25, but the scale stops at 4, so the bar ends at 400
    // pixels.
    EXPECT_EQ(bar->rect.w, 400) << "sharp where it is drawn largest";
    const TextureId settled = frame();
    // Another 120 frames in which both the handle and the size must hold still. The handle matters
    // too, since a remake at the same size would not show in the width.
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(frame(), settled) << "made again after settling, round " << i;
        EXPECT_EQ(bar->rect.w, 400);
    }
}

// Another scene made active: half a second on, the pixels of what only the scene before drew are
// given back (and made again if drawn again); what the new scene draws stays.
TEST_F(SpriteAssetsTest, ArtTheLastSceneDrewIsGivenBackSoonAfterASceneChange) {
    TestWorld w;
    Write("Things/menu.svg", Svg(40, 40));
    Write("Things/table.svg", Svg(40, 40));
    auto menu = SpriteAssets::Get("Things", "menu");
    auto table = SpriteAssets::Get("Things", "table");
    ASSERT_TRUE(menu && table);
    // Runs single frames with a match after each. The table can be drawn in them, but the menu
    // never is, so its last use stays where the test put it.
    auto frames = [&](int n, bool drawTable) {
        for (int i = 0; i < n; ++i) {
            if (drawTable) table->TextureHandle();
            w.Step(1);
            SpriteAssets::MatchDrawnSizes();
        }
    };
    w.scenes().CreateScene("Menu");
    menu->TextureHandle();
    frames(5, false);
    w.scenes().CreateScene("Next");
    // 20 frames are a third of a second and the next 20 bring it to two thirds, so the half second
    // falls between the two checks. The table is drawn throughout and has to keep its pixels.
    frames(20, true);
    EXPECT_TRUE(menu->texture->IsMade()) << "not at once: the wipe is still over it";
    frames(20, true);
    EXPECT_FALSE(menu->texture->IsMade());
    EXPECT_TRUE(table->texture->IsMade());
    // The sprite object outlives its pixels, so asking for the handle makes them again.
    EXPECT_NE(menu->TextureHandle(), 0u);
}
