/*
 * Checks screen effects, materials, screenshots and textures without a real graphics device. Most
 * of the tests build a TestWorld and an empty scene, set material properties, call RenderFrame,
 * and then read the draws that the null backend recorded for that frame. A property change shows
 * up in the records after the next RenderFrame, so the tests render again before each new round of
 * checks. The screenshot test follows the request, frame, callback order, and the texture test
 * lets the world die before its texture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/Material.h"
#include "engine/render/Palette.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "engine/render/TintEffect.h"
#include "engine/render/VignetteEffect.h"
#include "engine/render/WipeEffect.h"

using namespace eng;

namespace {

// Does any draw of the last frame cover the screen point?
bool Covers(TestWorld& w, Vec2 p) {
    // The test uses the recorded bounds of a draw, not its triangles, so a point counts as covered
    // anywhere inside those bounds.
    for (auto& d : w.backend().NullGfx().draws)
        if (d.bounds.Contains(p)) return true;
    return false;
}

// Call this after the world and its empty scene exist. The effect takes part in the next
// RenderFrame, and its material stays reachable through the returned component for later changes.
ScreenEffect* Wipe(float progress, float invert) {
    auto* fx = GameObject::Create("wipe")->AddComponent<ScreenEffect>();
    fx->material = WipeEffect::CreateMaterial();
    fx->material->SetFloat("_Progress", progress);
    fx->material->SetFloat("_InvertDirection", invert);
    return fx;
}

TEST(WipeEffect, CoverageFollowsProgressOverItsMaximum) {
    auto m = WipeEffect::CreateMaterial();
    // Coverage is progress divided by the maximum, clamped to 0..1: 0.05 / 0.1 gives 0.5, while
    // 0.104 / 0.1 = 1.04 is cut to 1 and -0.003 to 0. In the last row the maximum of 0 is replaced
    // by 0.1, so 0.05 gives 0.5 again instead of a division by zero.
    struct Case {
        float progress, max, coverage;
    } cases[] = {{0, 0.1f, 0},       {0.05f, 0.1f, 0.5f}, {0.1f, 0.1f, 1}, {0.104f, 0.1f, 1},
                 {-0.003f, 0.1f, 0}, {0.5f, 1, 0.5f},     {0.05f, 0, 0.5f}};  // a zero maximum falls back to
                                                                              // the default
    for (auto& c : cases) {
        m->SetFloat("_Progress", c.progress);
        m->SetFloat("_ProgressMax", c.max);
        EXPECT_NEAR(WipeEffect::Coverage(*m), c.coverage, 1e-5f) << c.progress << " / " << c.max;
    }
}

TEST(WipeEffect, CoversFromTheBottomLeftAndLeavesTowardsTheTopRight) {
    TestWorld w;  // 1920 x 1080
    w.EmptyScene();
    // Screen y grows downwards here, so the bottom left has y near 1080. The corner points sit 2
    // pixels inside the screen.
    Vec2 bottomLeft{2, 1078}, topRight{1918, 2}, middle{960, 540};
    auto* fx = Wipe(0, 0);
    RenderPipeline::Get().RenderFrame();
    EXPECT_TRUE(w.backend().NullGfx().draws.empty()) << "progress 0 draws nothing";

    // Against the default maximum of 0.1 this is a coverage of 0.3, enough to reach the corner
    // where the wipe starts but not the opposite one.
    fx->material->SetFloat("_Progress", 0.03f);
    RenderPipeline::Get().RenderFrame();
    EXPECT_TRUE(Covers(w, bottomLeft));
    EXPECT_FALSE(Covers(w, topRight));

    fx->material->SetFloat("_Progress", 0.1f);
    RenderPipeline::Get().RenderFrame();
    EXPECT_TRUE(Covers(w, bottomLeft) && Covers(w, topRight) && Covers(w, middle));
    EXPECT_EQ(w.backend().NullGfx().draws.back().firstColor.g, Palette::FELT_DARK.g)
        << "fully covered is dark green";

    // Inverting leaves full coverage unchanged. The difference appears as progress drops to 0.03,
    // when the cover that remains lies at the top right instead of the bottom left.
    fx->material->SetFloat("_InvertDirection", 1);
    fx->material->SetFloat("_Progress", 0.1f);
    RenderPipeline::Get().RenderFrame();
    EXPECT_TRUE(Covers(w, bottomLeft) && Covers(w, topRight));
    fx->material->SetFloat("_Progress", 0.03f);
    RenderPipeline::Get().RenderFrame();
    EXPECT_FALSE(Covers(w, bottomLeft)) << "uncovering reveals the side the cover came from first";
    EXPECT_TRUE(Covers(w, topRight));
    // A value slightly below zero clamps to a coverage of 0, which must submit no draw at all
    // rather than an empty one.
    fx->material->SetFloat("_Progress", -0.002f);
    RenderPipeline::Get().RenderFrame();
    EXPECT_TRUE(w.backend().NullGfx().draws.empty());
}

TEST(ScreenEffect, DrawInOrderOverTheWorldAndOnlyWhileEnabled) {
    TestWorld w;
    w.EmptyScene();
    // Created first but expected on top: the order value decides, not the creation order.
    auto* late = GameObject::Create("late")->AddComponent<ScreenEffect>();
    late->color = Color(0, 0, 1, 0.5f);
    auto* early = GameObject::Create("early")->AddComponent<ScreenEffect>();
    early->color = Color(1, 0, 0, 0.5f);
    early->order = -5;
    RenderPipeline::Get().RenderFrame();
    auto& draws = w.backend().NullGfx().draws;
    // Two quads of two triangles each give the 4 checked below. The assert stops the test here
    // because the next lines index draws[0].
    ASSERT_EQ(draws.size(), 1u) << "two untextured quads share one batch";
    EXPECT_EQ(draws[0].triangles, 4);
    EXPECT_EQ(draws[0].firstColor.r, 1) << "the lower order comes first";
    // Deactivating the object is enough to drop its quad, which leaves 2 triangles and blue as the
    // first colour.
    early->gameObject()->SetActive(false);
    RenderPipeline::Get().RenderFrame();
    ASSERT_EQ(w.backend().NullGfx().draws.size(), 1u);
    EXPECT_EQ(w.backend().NullGfx().draws[0].triangles, 2);
    EXPECT_EQ(w.backend().NullGfx().draws[0].firstColor.b, 1);
}

TEST(Effects, TintFadeAndVignetteReadTheirProperties) {
    TestWorld w;
    w.EmptyScene();
    auto* fx = GameObject::Create("tint")->AddComponent<ScreenEffect>();
    fx->material = Material::Create("Fade", std::make_shared<TintEffect>());
    fx->color = Color(1, 1, 1, 0.8f);
    fx->material->SetColor("_Color", Color(0.5f, 1, 1, 1));
    fx->material->SetFloat("_Fade", 0.5f);
    RenderPipeline::Get().RenderFrame();
    ASSERT_EQ(w.backend().NullGfx().draws.size(), 1u);
    // The component colour, the material colour and the fade multiply: red is 1 * 0.5 = 0.5, and
    // alpha is 0.8 * 1 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(w.backend().NullGfx().draws[0].firstColor.r, 0.5f);
    EXPECT_FLOAT_EQ(w.backend().NullGfx().draws[0].firstColor.a, 0.4f);
    fx->material->SetFloat("_Fade", 0);
    RenderPipeline::Get().RenderFrame();
    EXPECT_TRUE(w.backend().NullGfx().draws.empty());

    // The same component gets a new material, and the following frame must draw with it.
    fx->material = VignetteEffect::CreateMaterial();
    RenderPipeline::Get().RenderFrame();
    ASSERT_EQ(w.backend().NullGfx().draws.size(), 1u);
    EXPECT_TRUE(Covers(w, {1, 1}) && Covers(w, {1919, 1079})) << "reaches the corners";
    fx->material->SetFloat("_Intensity", 0);
    RenderPipeline::Get().RenderFrame();
    EXPECT_TRUE(w.backend().NullGfx().draws.empty());
}

// Writing to the clone must leave the source at its defaults, while both keep pointing at one
// effect object. Reading an absent property returns the fallback passed by the caller.
TEST(Material, ClonesAreIndependent) {
    auto m = WipeEffect::CreateMaterial();
    auto copy = m->Clone();
    copy->SetFloat("_Progress", 0.07f);
    copy->SetColor("_Color", Color::Black());
    EXPECT_FLOAT_EQ(m->GetFloat("_Progress"), 0);
    EXPECT_EQ(m->GetColor("_Color"), Palette::FELT_DARK);
    EXPECT_EQ(copy->effect, m->effect) << "the effect (the shader) is shared";
    EXPECT_FALSE(m->HasFloat("_Nope"));
    EXPECT_FLOAT_EQ(m->GetFloat("_Nope", 3), 3);
}

TEST(Screenshot, HeadlessWritesAPngOfTheScreenSize) {
    TestWorld::Options o;
    o.screenSize = {64, 48};
    TestWorld w(o);
    w.EmptyScene();
    std::string path = w.DataPath() + "/shot.png";
    int calls = 0;
    bool ok = false;
    // The callback writes to locals by reference, so they have to outlive the frame that delivers
    // the result.
    Screenshot::CaptureNextFrame(path, [&](bool r) {
        ++calls;
        ok = r;
    });
    EXPECT_TRUE(Screenshot::IsPending());
    RenderPipeline::Get().RenderFrame();
    // The second frame proves that a request is served once: calls must still be 1.
    RenderPipeline::Get().RenderFrame();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(ok);
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ImageHeader h;
    ASSERT_TRUE(ImageHeader::Read(bytes, h));
    EXPECT_EQ(h.width, 64);
    EXPECT_EQ(h.height, 48);

    // The missing folder makes the write fail. Since ok was true before, seeing false proves that
    // the callback also runs on failure.
    Screenshot::CaptureNextFrame(w.DataPath() + "/no/such/folder/shot.png", [&](bool r) { ok = r; });
    RenderPipeline::Get().RenderFrame();
    EXPECT_FALSE(ok);

    // Stepping the headless engine (which draws nothing) still delivers the picture next frame.
    calls = 0;
    Screenshot::CaptureNextFrame(w.DataPath() + "/stepped.png", [&](bool r) {
        ++calls;
        ok = r;
    });
    // The request itself must not call back; delivery waits for the step.
    EXPECT_EQ(calls, 0);
    w.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::exists(w.DataPath() + "/stepped.png"));
    EXPECT_TRUE(w.log().Contains("Could not write"));
}

TEST(Texture, OutlivingItsEngineIsHarmless) {
    // Declared outside the block so that this reference is still held after the world is
    // destroyed.
    std::shared_ptr<Texture> kept;
    {
        TestWorld w;
        kept = Texture::Create(8, 8, nullptr, TextureAccess::Streaming);
        ASSERT_TRUE(kept);
        std::vector<uint8_t> px(8 * 8 * 4, 1);
        // The rectangle is x, y, width, height, so 3 * 3 = 9 pixels are uploaded.
        EXPECT_TRUE(kept->Update({2, 2, 3, 3}, px.data()));
        EXPECT_EQ(w.backend().NullGfx().uploadedPixels, 9);
        // Starting at 6 in a texture of 8, 2 * 2 pixels remain of the 5 * 5 asked for. The counter
        // adds up over both calls: 9 + 4 = 13.
        EXPECT_TRUE(kept->Update({6, 6, 5, 5}, px.data())) << "clipped to the texture";
        EXPECT_EQ(w.backend().NullGfx().uploadedPixels, 13);
    }
    // With the engine gone the texture reports id 0 and refuses updates, and dropping the last
    // reference must work too.
    EXPECT_EQ(kept->Id(), 0u);
    std::vector<uint8_t> px(8 * 8 * 4, 1);
    EXPECT_FALSE(kept->Update({0, 0, 1, 1}, px.data()));
    kept.reset();
}

}  // namespace
