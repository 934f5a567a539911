// Renders real frames with SDL's dummy video driver and the software renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/Material.h"
#include "engine/render/Palette.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/VignetteEffect.h"
#include "engine/render/WipeEffect.h"
#include "sdl/SdlGameScene.h"

namespace eng {
namespace {

// Draws whole frames through the engine and judges them by their pixels, so a blank or wrongly
// layered picture fails without a reference image. The two picture tests start an engine first,
// then create objects and materials, then add a probe layer just under the capture order that
// copies the frame into local buffers. RunFrame fills those buffers, and the checks count changed
// pixels, colours or green coverage in them. The font test runs no frame and asks the default font
// and a text layout directly.
SpriteRenderer* AddSprite(const char* folder, const char* name, Vec2 pos, float rot, int order) {
    auto* go = GameObject::Create(name);
    go->transform().localPosition = Vec3{pos, 0};
    go->transform().localRotation = rot;
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = SpriteAssets::Get(folder, name);
    r->sortingOrder = order;
    return r;
}

// Counts pixels far from the clear colour and the distinct colours among them.
struct PictureStats {
    int changed = 0;
    size_t colours = 0;
};
// Reads four bytes per pixel and ignores the fourth. An empty buffer gives zero for both counts.
PictureStats Inspect(const std::vector<uint8_t>& px, Color clear) {
    PictureStats s;
    std::set<uint32_t> distinct;
    // Adding 0.5 before the cast rounds to the nearest byte: 0.3 gives 76.5 + 0.5 = 77, where a
    // bare cast would give 76.
    uint8_t cr = static_cast<uint8_t>(clear.r * 255 + 0.5f), cg = static_cast<uint8_t>(clear.g * 255 + 0.5f),
            cb = static_cast<uint8_t>(clear.b * 255 + 0.5f);
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        // The three channel differences are summed, so a pixel off by 8 in each channel totals 24
        // and still counts as background, while 25 counts as changed.
        if (std::abs(px[i] - cr) + std::abs(px[i + 1] - cg) + std::abs(px[i + 2] - cb) > 24) ++s.changed;
        // Every pixel's colour goes in, background included. The cap keeps the set small on noisy
        // frames, so colours tops out at 5000, far above the 200 the test needs.
        if (distinct.size() < 5000) distinct.insert((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    }
    s.colours = distinct.size();
    return s;
}

TEST(RenderSmoke, TableFrameWithSpritesTextParticlesAndWipeIsNotBlank) {
    auto engine = SdlTestEngine(960, 540, "Smoke");
    ASSERT_TRUE(engine) << "SDL could not start with the dummy driver";

    auto* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 2.75f;
    cam->backgroundColor = Palette::BACKGROUND;
    // The scale comes from the 540-pixel frame height and the camera's size, and is set before the
    // first sprite is fetched.
    SpriteAssets::SetRenderScale(SpriteAssets::ScaleForView(540, cam->orthographicSize));

    AddSprite("Table", "TableShadow", {0.05f, -0.08f}, 0, -2);
    AddSprite("Table", "Table_Felt", {0, 0}, 0, -1);
    const float angles[] = {-8, 5, 12, -3};
    for (int i = 0; i < 4; ++i) {
        Vec2 p{-1.5f + i * 1.0f, 0.3f - (i % 2) * 0.6f};
        // Orders interleave so each shadow falls on the card before it: card 0 uses 0 and 1, card
        // 1 uses 2 and 3, up to 7 for the last.
        AddSprite("Table", "ShadowCard", p + Vec2{0.06f, -0.08f}, angles[i], i * 2);
        AddSprite("Table", i % 2 ? "Card" : "CardBack", p, angles[i], i * 2 + 1);
    }
    for (int i = 0; i < 5; ++i) {
        Vec2 p{1.2f + i * 0.18f, -1.3f + (i % 2) * 0.1f};
        // Here all the shadows share order 20 and all the coins 21, so no coin is darkened by a
        // neighbour's shadow, and the pile stays above the cards.
        AddSprite("Table", "ShadowRound", p + Vec2{0.03f, -0.05f}, 0, 20);
        AddSprite("Table", "Coin", p, i * 20.0f, 21);
    }

    auto* fx = GameObject::Create("Confetti")->AddComponent<ParticleSystem>();
    fx->sprite = SpriteAssets::Get("Particles", "Confetti");
    fx->sortingOrder = 100;
    fx->settings = ParticlePresets::Confetti();
    fx->transform().localPosition = {0, -0.5f, 0};
    fx->Emit(120);
    // 27 steps of 1/60 s move the burst on by 0.45 s, so it has spread out before the first frame
    // is drawn.
    for (int i = 0; i < 27; ++i) fx->Simulate(1.0f / 60.0f);

    // A label drawn through the UI's extension point.
    TextLayout label;
    TextSettings ts;
    ts.fontSize = 34;
    ts.align = TextAlign::Center;
    ts.color = Palette::CREAM;
    label.Build(
        "Scratch Table  <color=#F5B82E><b>$1,250</b></color>\n<size=24>刮刮乐 · スクラッチ · 복권 · Привет · "
        "Ünïcödé</size>",
        ts, {900, 120});
    // The lambda holds label by reference, so label must outlive the frames run below.
    auto layer =
        RenderPipeline::Get().AddLayer(RenderPipeline::UI_ORDER, "Test label", [&](RenderContext& c) {
            TextRenderer::Draw(c.batch, label, {30, 20}, 1.0f);
        });

    auto* wipe = GameObject::Create("Wipe")->AddComponent<ScreenEffect>();
    wipe->material = WipeEffect::CreateMaterial();
    // A small progress keeps the wipe to part of the screen; the wipe test below expects full
    // cover at 0.1.
    wipe->material->SetFloat("_Progress", 0.03f);
    auto* vignette = GameObject::Create("Vignette")->AddComponent<ScreenEffect>();
    vignette->material = VignetteEffect::CreateMaterial();
    vignette->order = -1;

    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // Runs in each frame, so after two frames the buffers hold the second one. If it never ran, w
    // and h would stay 0 and the size checks would fail.
    auto probe =
        RenderPipeline::Get().AddLayer(RenderPipeline::CAPTURE_ORDER - 1, "Probe",
                                       [&](RenderContext& c) { c.graphics.ReadPixels(pixels, w, h); });
    std::string path = (std::filesystem::temp_directory_path() / "scratch-table-smoke.png").string();
    // A picture left by an earlier run must not satisfy the file checks at the end.
    std::filesystem::remove(path);
    bool saved = false;
    Screenshot::CaptureNextFrame(path, [&](bool ok) { saved = ok; });
    engine->RunFrame(1.0f / 60.0f);
    engine->RunFrame(1.0f / 60.0f);

    ASSERT_EQ(w, 960);
    ASSERT_EQ(h, 540);
    PictureStats stats = Inspect(pixels, Palette::BACKGROUND);
    EXPECT_GT(stats.changed, 960 * 540 / 3) << "most of the screen should show the table";
    EXPECT_GT(stats.colours, 200u) << "gradients, text and sprites give many colours";
    // The table alone adds 20 sprite renderers: 2 for the felt and its shadow, 8 for the cards, 10
    // for the coins.
    EXPECT_GT(RenderPipeline::Get().RenderersDrawn(), 15);

    ASSERT_TRUE(saved);
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ImageHeader header;
    ASSERT_TRUE(ImageHeader::Read(bytes, header));
    EXPECT_EQ(header.format, ImageFormat::Png);
    EXPECT_EQ(header.width, 960);
    EXPECT_EQ(header.height, 540);
    std::printf("smoke picture: %s\n", path.c_str());
}

TEST(RenderSmoke, WipeCoversFromOneCornerAndUncoversTowardsTheOther) {
    auto engine = SdlTestEngine(480, 270, "Wipe");
    ASSERT_TRUE(engine);
    auto* wipe = GameObject::Create("Wipe")->AddComponent<ScreenEffect>();
    wipe->material = WipeEffect::CreateMaterial();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    auto probe = RenderPipeline::Get().AddLayer(RenderPipeline::CAPTURE_ORDER - 1, "Probe",
                                                [&](RenderContext& c) { c.graphics.ReadPixels(px, w, h); });
    auto green = [&](int x, int y) {
        // Valid only once the probe has filled px; rows are w pixels wide and start at the top.
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return p[1] > p[0] + 20 && p[1] > p[2] + 10;
    };
    auto share = [&] {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += green(x, y);
        return n / static_cast<float>(w * h);
    };
    // With invert 0, rising progress spreads the cover from the bottom left; with invert 1,
    // falling progress withdraws it towards the top right. At 0.05 the share is about the same
    // both ways, so only the corner flags tell the directions apart.
    struct Step {
        float progress, invert;
        float minShare, maxShare;
        bool bottomLeft, topRight;
    } steps[] = {
        {0.0f, 0, 0, 0, false, false}, {0.05f, 0, 0.3f, 0.7f, true, false}, {0.1f, 0, 1, 1, true, true},
        {0.1f, 1, 1, 1, true, true},   {0.05f, 1, 0.3f, 0.7f, false, true}, {0.0f, 1, 0, 0, false, false},
    };
    int i = 0;
    for (auto& st : steps) {
        wipe->material->SetFloat("_Progress", st.progress);
        wipe->material->SetFloat("_InvertDirection", st.invert);
        std::string path =
            (std::filesystem::temp_directory_path() / ("scratch-table-wipe-" + std::to_string(i++) + ".png"))
                .string();
        Screenshot::CaptureNextFrame(path);
        engine->RunFrame(1.0f / 60.0f);
        // Must come before share(), which would divide by zero if no frame had been read.
        ASSERT_EQ(w, 480);
        float s = share();
        // The 0.001 slack on 480 x 270 = 129600 pixels lets up to 129 strays pass where full or no
        // cover is expected.
        EXPECT_GE(s, st.minShare - 0.001f) << st.progress << " " << st.invert;
        EXPECT_LE(s, st.maxShare + 0.001f) << st.progress << " " << st.invert;
        // Samples one pixel in from each corner; y = h - 2 is near the bottom.
        EXPECT_EQ(green(1, h - 2), st.bottomLeft) << st.progress << " " << st.invert;
        EXPECT_EQ(green(w - 2, 1), st.topRight) << st.progress << " " << st.invert;
    }
}

TEST(RenderSmoke, CjkTextFallsBackToTheCjkFaceWithRealFonts) {
    auto engine = SdlTestEngine(320, 200);
    ASSERT_TRUE(engine);
    auto font = Font::Default();
    // Face 1 is expected below, so a second face has to be loaded.
    ASSERT_GE(font->FaceCount(), 2);
    EXPECT_EQ(font->FaceFor(U'A', 32, false), 0);
    EXPECT_EQ(font->FaceFor(U'Ж', 32, false), 0);
    EXPECT_EQ(font->FaceFor(U'ス', 32, false), 1);
    EXPECT_EQ(font->FaceFor(U'漢', 32, false), 1);
    EXPECT_EQ(font->FaceFor(U'한', 32, false), 1);

    TextLayout l;
    TextSettings s;
    s.fontSize = 32;
    l.Build("Hi スクラッチ", s, {0, 0});
    // Eight characters give seven glyphs because the space makes none, so index 2 is the first
    // katakana.
    ASSERT_EQ(l.Glyphs().size(), 7u);
    EXPECT_EQ(l.Glyphs()[0].face, 0);
    EXPECT_EQ(l.Glyphs()[2].face, 1);
    for (auto& g : l.Glyphs()) EXPECT_NE(g.texture, 0u);
}

}  // namespace
}  // namespace eng
