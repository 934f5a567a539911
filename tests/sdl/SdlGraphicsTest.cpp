// The SDL back end's pixels: texture updates, orientation, clipping, SVG sizes, text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderer.h"
#include "sdl/SdlGameScene.h"

namespace eng {
namespace {

// Draws small known shapes in a 64 x 64 window and looks at single pixels, so wrong orientation,
// clipping or scale shows up as a wrong colour. Each test gets a new engine. Frame runs a drawing
// lambda as a layer and copies the result into pixels_, w_ and h_, which At and IsColor read, so a
// frame must be drawn before either is called. The sprite test adds a probe layer instead, which
// fills the same fields once the camera's sprites are drawn.
class SdlPixels : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = SdlTestEngine(64, 64, "Pixels");
        ASSERT_TRUE(engine_);
    }
    void TearDown() override {
        // Cached sprites hold textures, so they are let go while the engine that made those
        // textures still exists.
        SpriteAssets::Clear();
        engine_.reset();
    }
    // Draws one frame with `draw` as the only layer (on black) and keeps its pixels.
    template <class F>
    void Frame(F draw) {
        auto layer = RenderPipeline::Get().AddLayer(10, "test", [&](RenderContext& c) {
            draw(c);
            // The batch holds back geometry until it is flushed; reading first would miss what
            // draw just added.
            c.batch.Flush();
            c.graphics.ReadPixels(pixels_, w_, h_);
        });
        RenderPipeline::Get().RenderFrame(Color::Black());
    }
    const uint8_t* At(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    bool IsColor(int x, int y, int r, int g, int b) const {
        const uint8_t* p = At(x, y);
        // Each channel may be off by up to 39: for an expected 255, 216 passes and 215 fails. The
        // slack allows for filtering and blending.
        bool ok = std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
        if (!ok)
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p[0]) << " " << int(p[1]) << " "
                          << int(p[2]);
        return ok;
    }
    std::unique_ptr<Engine> engine_;
    std::vector<uint8_t> pixels_;
    int w_ = 0, h_ = 0;
};

// 16 x 16 texture: top half red, bottom half blue.
std::shared_ptr<Texture> RedOverBlue() {
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[(y * 16 + x) * 4];
            p[0] = y < 8 ? 255 : 0;
            p[1] = 0;
            p[2] = y < 8 ? 0 : 255;
        }
    return Texture::Create(16, 16, px.data());
}

TEST_F(SdlPixels, StreamingTextureTakesDirtyRectangles) {
    auto tex = Texture::Create(4, 4, nullptr, TextureAccess::Streaming);
    ASSERT_TRUE(tex);
    std::vector<uint8_t> full(4 * 4 * 4, 0);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) {
            uint8_t* p = &full[(y * 4 + x) * 4];
            p[1] = p[3] = 255;  // green, opaque
        }
    // The data pointer is the start of the whole 4 x 4 image, not of the rectangle: the green
    // texels sit at their full-image positions, and Update picks them out by the rectangle.
    ASSERT_TRUE(tex->Update({1, 1, 2, 2}, full.data()));
    Frame([&](RenderContext& c) {
        c.batch.AddRect(tex->Id(), {0, 0, 64, 64}, {0, 0, 1, 1}, Color::White());
    });
    ASSERT_EQ(w_, 64);
    // Each texel covers 16 x 16 pixels on screen, so pixel 32 falls in texel 2 and pixel 4 in
    // texel 0.
    EXPECT_TRUE(IsColor(32, 32, 0, 255, 0));
    EXPECT_TRUE(IsColor(4, 4, 0, 0, 0)) << "untouched texels start transparent";
    // A second update repaints only its own rectangle.
    for (auto& b : full) b = 0;
    // Texel (1,1) starts at byte (4 + 1) * 4 = 20; red is byte 20 and alpha byte 23.
    full[(1 * 4 + 1) * 4 + 0] = 255;
    full[(1 * 4 + 1) * 4 + 3] = 255;
    ASSERT_TRUE(tex->Update({1, 1, 1, 1}, full.data()));
    Frame([&](RenderContext& c) {
        c.batch.AddRect(tex->Id(), {0, 0, 64, 64}, {0, 0, 1, 1}, Color::White());
    });
    // Pixel 24 is in texel 1, now red. Pixel 40 is in texel 2, which stays green although the
    // source buffer was zeroed there, because it lies outside the updated rectangle.
    EXPECT_TRUE(IsColor(24, 24, 255, 0, 0));
    EXPECT_TRUE(IsColor(40, 40, 0, 255, 0));
}

TEST_F(SdlPixels, SpritesKeepTheirTopUpWhetherBlittedOrTurned) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographicSize = 0.32f;                                          // 100 px per unit on 64 px
    // 16 texels at 25 per unit make 0.64 units, which is 64 pixels in this view.
    auto sprite = Sprite::FromTexture(RedOverBlue(), "rb", 16.0f / 0.64f);  // fills the screen
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    auto probe =
        RenderPipeline::Get().AddLayer(RenderPipeline::CAPTURE_ORDER - 1, "probe",
                                       [&](RenderContext& c) { c.graphics.ReadPixels(pixels_, w_, h_); });
    RenderPipeline::Get().RenderFrame(Color::Black());
    EXPECT_TRUE(IsColor(32, 8, 255, 0, 0)) << "upright: red on top";
    EXPECT_TRUE(IsColor(32, 56, 0, 0, 255));
    r->transform().localRotation = 180;
    RenderPipeline::Get().RenderFrame(Color::Black());
    EXPECT_TRUE(IsColor(32, 8, 0, 0, 255)) << "turned over: blue on top";
    EXPECT_TRUE(IsColor(32, 56, 255, 0, 0));
    r->transform().localRotation = 0;
    r->flipY = true;
    RenderPipeline::Get().RenderFrame(Color::Black());
    EXPECT_TRUE(IsColor(32, 8, 0, 0, 255)) << "flipped";
    r->flipY = false;
    for (float angle : {90.0f, 270.0f, 30.0f}) {
        r->transform().localRotation = angle;
        // At half size the sprite is 32 pixels wide, from 16 to 48, so 24 and 40 are the middles
        // of its halves after a quarter turn. At 30 degrees the dividing line tilts, but both
        // points still lie about 4 pixels inside their own colour.
        r->transform().localScale = {0.5f, 0.5f};
        RenderPipeline::Get().RenderFrame(Color::Black());
        // Turned a quarter (or a bit), the red top half lies to one side: left at 90, right at 270.
        int redX = angle == 270.0f ? 40 : 24;
        EXPECT_TRUE(IsColor(redX, 32, 255, 0, 0)) << angle;
        EXPECT_TRUE(IsColor(64 - redX, 32, 0, 0, 255)) << angle;
    }
    r->transform().localRotation = 0;
    r->transform().localScale = {-1, 1};
    RenderPipeline::Get().RenderFrame(Color::Black());
    EXPECT_TRUE(IsColor(32, 8, 255, 0, 0)) << "mirrored left-right keeps red on top";
}

TEST_F(SdlPixels, ClipRectangleLimitsDrawing) {
    Frame([](RenderContext& c) {
        // Both rectangles go into one batch with different clips, so each must be drawn under the
        // clip in force when it was added. The white one covers the window but may show only in
        // the top left 16 x 16 pixels.
        c.batch.SetClipRect({0, 0, 16, 16});
        c.batch.AddRect(0, {0, 0, 64, 64}, {}, Color::White());
        c.batch.ClearClipRect();
        c.batch.AddRect(0, {48, 48, 16, 16}, {}, Color(1, 0, 0, 1));
    });
    EXPECT_TRUE(IsColor(8, 8, 255, 255, 255));
    EXPECT_TRUE(IsColor(32, 32, 0, 0, 0));
    EXPECT_TRUE(IsColor(56, 56, 255, 0, 0));
}

TEST_F(SdlPixels, SvgRendersAtTheAskedScaleAndTextHasInk) {
    SpriteAssets::Clear();
    SpriteAssets::SetRenderScale(2);
    auto coin = SpriteAssets::Get("Table", "Coin");
    ASSERT_TRUE(coin);
    // Twice the scale doubles the texels, not the size in the world: 96 texels still measure 0.48
    // units.
    EXPECT_EQ(coin->texture->Width(), 96);
    EXPECT_FLOAT_EQ(coin->WorldSize().x, 0.48f);
    SpriteAssets::SetRenderScale(1);
    // The sprite obtained before the change is followed here, so holders of a sprite see the new
    // texture without asking for it again.
    EXPECT_EQ(coin->texture->Width(), 48);

    TextLayout label;
    TextSettings s;
    s.fontSize = 40;
    label.Build("W", s, {0, 0});
    ASSERT_EQ(label.Glyphs().size(), 1u);
    Frame([&](RenderContext& c) { TextRenderer::Draw(c.batch, label, {8, 8}, 1.0f); });
    Rect g = label.Glyphs()[0].rect;
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) lit += At(x, y)[0] > 128;
    EXPECT_GT(lit, 40);
    EXPECT_GT(g.w, 20);
    EXPECT_LT(g.w, 50);
}

}  // namespace
}  // namespace eng
