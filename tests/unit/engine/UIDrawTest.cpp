/*
 * Checks what the UI puts on screen: fill shapes, draw calls, clips, alpha, glyphs, sprite art,
 * world-space canvases and the tweens that animate them. The shape test calls an Image directly,
 * without a scene. The fixture tests build a scene, call Render and read the draws the null
 * graphics backend recorded for that frame. Expected numbers follow from a 1920x1080 screen, where
 * one canvas unit is one pixel.
 */
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/render/Palette.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace eng;
using namespace uitest;

namespace {

// Areas are shares of a unit square, whatever size is passed to BuildShape. Amounts outside 0 to 1
// clamp: 1.7 covers the whole square and -1 covers nothing.
TEST(ImageShapeTest, FillAmountsCoverTheirShare) {
    Image img;
    img.type = Image::Type::Filled;
    std::vector<Vec2> tris;
    struct Case {
        Image::FillMethod method;
        Image::FillOrigin origin;
        float amount;
        float area;
    } cases[] = {
        {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.3f, 0.3f},
        {Image::FillMethod::Horizontal, Image::FillOrigin::Right, 1.7f, 1.0f},
        {Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.25f, 0.25f},
        {Image::FillMethod::Vertical, Image::FillOrigin::Bottom, -1, 0},
        // Each eighth of a turn sweeps an eighth of the square.
        {Image::FillMethod::Radial360, Image::FillOrigin::Top, 0.25f, 0.25f},
        {Image::FillMethod::Radial360, Image::FillOrigin::Left, 0.5f, 0.5f},
        {Image::FillMethod::Radial360, Image::FillOrigin::Bottom, 0.625f, 0.625f},
        {Image::FillMethod::Radial360, Image::FillOrigin::Right, 1, 1},
        {Image::FillMethod::Radial360, Image::FillOrigin::Top, 0, 0},
    };
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        // One vector serves the whole table, so BuildShape has to replace its contents: the last
        // case expects area 0 right after one that expects 1.
        img.BuildShape({100, 100}, tris);
        EXPECT_NEAR(Image::ShapeArea(tris), c.area, 1e-4) << static_cast<int>(c.method) << " " << c.amount;
    }
    // Clockwise from the top, a quarter covers the top-right quadrant.
    img.fillMethod = Image::FillMethod::Radial360;
    img.fillOrigin = Image::FillOrigin::Top;
    img.fillAmount = 0.25f;
    img.BuildShape({100, 100}, tris);
    // The area cannot tell which quadrant is filled, so the corners are checked too. Shape
    // coordinates run from 0 to 1 with y up, and the small margin absorbs rounding.
    for (Vec2 p : tris) {
        EXPECT_GE(p.x, 0.5f - 1e-5f);
        EXPECT_GE(p.y, 0.5f - 1e-5f);
    }
}

// The world outlives each Render, and gfx points into its backend, so it must not be used after
// the world is gone. The draws list describes the latest frame, which lets a test render again and
// compare afresh.
struct DrawFixture : ::testing::Test {
    TestWorld w;
    GameObject* canvas = nullptr;
    NullGraphics* gfx = nullptr;
    void SetUp() override {
        w.EmptyScene();
        canvas = MakeCanvas();
        gfx = &w.backend().NullGfx();
    }
    void Render() { RenderPipeline::Get().RenderFrame(); }
};

TEST_F(DrawFixture, CanvasDrawsInOrderWithGroupAlphaAndMasks) {
    auto* backdrop = MakeRect("Backdrop", canvas, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
    backdrop->rectTransform()->Stretch();
    backdrop->color = Color(0, 0, 0, 0.5f);
    GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {400, 300})->gameObject();
    panel->AddComponent<RectMask>();
    // The group halves the alpha of what is under the panel: opaque red comes out at 0.5. The
    // backdrop is outside the group, so its 0.5 is its own colour's.
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* sticking =
        MakeRect("Sticking out", panel, {300, 0}, {400, 100})->gameObject()->AddComponent<Image>();
    sticking->color = Palette::RED;
    Render();
    ASSERT_EQ(gfx->draws.size(), 2u);  // untextured quads of different clips do not merge
    EXPECT_NEAR(gfx->draws[0].bounds.w, 1920, 1e-3);
    EXPECT_NEAR(gfx->draws[0].firstColor.a, 0.5f, 1e-5);
    ASSERT_TRUE(gfx->draws[1].clip.has_value());
    // The 400x300 panel is centred on 960, 540, so its clip starts at 960 - 200 = 760 and 540 -
    // 150 = 390. The image is centred at 1260 and starts at 1260 - 200 = 1060, so the clip shows
    // just its first 100 pixels.
    EXPECT_EQ(*gfx->draws[1].clip, (IntRect{760, 390, 400, 300}));
    EXPECT_NEAR(gfx->draws[1].firstColor.a, 0.5f, 1e-5);
    EXPECT_NEAR(gfx->draws[1].bounds.x, 1060, 1e-3);  // drawn whole; the clip cuts it
    // Hidden panels and fully transparent images draw nothing.
    panel->SetActive(false);
    backdrop->color.a = 0;
    Render();
    EXPECT_TRUE(gfx->draws.empty());
}

TEST_F(DrawFixture, SlicedImageKeepsItsBorders) {
    auto sprite = std::make_shared<Sprite>(nullptr, IntRect{0, 0, 100, 100});
    sprite->border = {20, 20, 20, 20};
    auto* img = MakeRect("Panel", canvas, {0, 0}, {600, 300})->gameObject()->AddComponent<Image>();
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    Render();
    ASSERT_EQ(gfx->draws.size(), 1u);
    // Four borders cut the image into 3 by 3 quads of two triangles each, which makes 18.
    EXPECT_EQ(gfx->draws[0].triangles, 18);
    // Too small for its borders: they shrink evenly, nothing turns inside out.
    img->rectTransform()->sizeDelta = {30, 300};
    Render();
    // Side borders of 20 + 20 do not fit in 30. At 15 each they leave no middle column, so 2 by 3
    // quads remain: 12 triangles.
    EXPECT_EQ(gfx->draws[0].triangles, 12);
    EXPECT_NEAR(gfx->draws[0].bounds.w, 30, 1e-3);
}

TEST_F(DrawFixture, LabelsDrawGlyphsAndGrowTheirLayout) {
    GameObject* list = MakeRect("List", canvas, {0, 0}, {300, 10})->gameObject();
    // The pivot sits on the top edge, so the list grows downwards when the fitter changes its
    // height.
    list->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->childControlHeight = true;
    // No fit mode is set, so the test relies on the fitter's default to follow the preferred
    // height. The list starts 10 high, and passing 20 below shows that it grew.
    list->AddComponent<ContentSizeFitter>();
    auto* label = MakeRect("Label", list, {0, 0}, {300, 40})->gameObject()->AddComponent<Label>();
    label->fontSize = 30;
    label->text = "Short";
    Canvas::UpdateAllLayouts();
    float oneLine = list->GetComponent<RectTransform>()->size().y;
    EXPECT_GT(oneLine, 20);
    label->text = "A much longer line of text that has to wrap at least once in three hundred units";
    Canvas::UpdateAllLayouts();
    EXPECT_GT(list->GetComponent<RectTransform>()->size().y, oneLine * 1.8f);
    Render();
    // Glyphs may be spread over several draws, so triangles are summed. At two for each glyph
    // quad, more than 40 means over 20 glyphs.
    int glyphTriangles = 0;
    for (auto& d : gfx->draws) glyphTriangles += d.triangles;
    EXPECT_GT(glyphTriangles, 40);
    // Fading the label through its tween reaches the glyphs.
    UITweens::Fade(label, 0, 0.5f);
    // One second runs well past the half-second fade, so the label has reached alpha 0 and leaves
    // no draw behind.
    w.StepSeconds(1);
    Render();
    EXPECT_TRUE(gfx->draws.empty());
}

}  // namespace

namespace {

TEST(UIKitArtTest, SlicedSpritesLoadWithTheirBorders) {
    TestWorld w;
    auto panel = SpriteAssets::Get("UI", "Panel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->border.IsZero());
    EXPECT_NEAR(panel->AuthoredSize().x, 120, 1e-3);
    EXPECT_NEAR(panel->AuthoredSize().y, 126, 1e-3);
    // Every state of every button colour is there.
    for (const char* colour : {"Green", "Blue", "Red", "Gold"})
        for (const char* state : {"", "_Hover", "_Pressed", "_Disabled"})
            EXPECT_TRUE(SpriteAssets::Find("UI", std::string("Button_") + colour + state)) << colour << state;
    for (const char* name :
         {"Backdrop", "VignetteHole", "GodRays", "Currency_Money", "Currency_Token", "Currency_Prestige",
          "BarBackground", "BarFill", "Tab", "Tab_Selected", "PopupFrame"})
        EXPECT_TRUE(SpriteAssets::Find("UI", name)) << name;
    // Checked last, so that it covers each lookup above: a sprite could be returned and still have
    // logged an error.
    EXPECT_FALSE(w.log().Contains(LogType::Error, "sprite"));
}

}  // namespace

namespace {

TEST_F(DrawFixture, WorldCanvasDrawsAmongSpritesAndTakesThePointer) {
    // No camera: the default view of half height 5 at the origin, 108 px per unit on 1080 lines.
    GameObject* card = GameObject::Create("Card");
    card->transform().localPosition = {2, 1, 0};
    card->transform().localScale = {0.01f, 0.01f};
    // The card gets no RectTransform by hand; the one fetched below has to come with the Canvas.
    auto* canvasComp = card->AddComponent<Canvas>();
    canvasComp->SetRenderMode(Canvas::RenderMode::WorldSpace);
    card->GetComponent<RectTransform>()->sizeDelta = {200, 100};
    auto* face = MakeRect("Face", card, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
    face->rectTransform()->Stretch();
    Render();
    ASSERT_EQ(gfx->draws.size(), 1u);
    // The card is 200 x 0.01 = 2 units wide and 1 high, which is 216 by 108 pixels. Its centre
    // lies at 960 + 216 = 1176 and 540 - 108 = 432, and half its size is taken off for the top
    // left corner.
    EXPECT_NEAR(gfx->draws[0].bounds.x, 960 + 2 * 108 - 108, 1e-2);
    EXPECT_NEAR(gfx->draws[0].bounds.y, 540 - 108 - 54, 1e-2);
    EXPECT_NEAR(gfx->draws[0].bounds.w, 216, 1e-2);
    // Pixels per canvas unit: 0.01 world units times 108 pixels.
    EXPECT_NEAR(canvasComp->ScaleFactor(), 1.08f, 1e-4);
    // World canvases ignore the pointer until asked to take it.
    EXPECT_EQ(EventSystem::Get().Raycast({1176, 432}), nullptr);
    canvasComp->receivesPointer = true;
    EXPECT_EQ(EventSystem::Get().Raycast({1176, 432}), face->gameObject());
    // Half the card is 108 pixels wide, so 120 to the right of its centre is just outside.
    EXPECT_EQ(EventSystem::Get().Raycast({1176 + 120, 432}), nullptr);
    // An overlay canvas over it wins the pointer.
    MakeBox("Over", canvas, {0, 0}, {0, 0})->rectTransform()->Stretch();
    EXPECT_EQ(EventSystem::Get().Raycast({1176, 432})->name(), "Over");
}

}  // namespace

namespace {

TEST(UITweensTest, PlacementTweensDieWithTheTransformsKill) {
    TestWorld w(TestWorld::Options{1, 0.1f, {1920, 1080}});
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0, -1200}, {400, 300});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Tween slide = UITweens::AnchorPos(panel, {0, 0}, 1.0f).SetEase(Ease::Linear);
    Tween pop = Tweens::Scale(panel->transform(), 1.2f, 1.0f);
    Tween fade = UITweens::Fade(group, 0, 1.0f).SetEase(Ease::Linear);
    // Five steps of 0.1 seconds are half of each one-second tween. Linear easing makes the
    // midpoints exact: -1200 to 0 gives -600, and alpha 1 to 0 gives 0.5.
    w.Step(5);
    EXPECT_NEAR(panel->anchoredPosition.y, -600, 1e-3);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    // The slide is started on the RectTransform but filed under the object's transform, like the
    // scale, so one call ends both. The fade belongs to the CanvasGroup and survives.
    EXPECT_EQ(Tweens::Kill(&panel->transform()), 2);
    EXPECT_FALSE(slide.IsActive());
    EXPECT_FALSE(pop.IsActive());
    EXPECT_TRUE(fade.IsActive());
    Tweens::Complete(group);
    EXPECT_EQ(group->alpha, 0);
    // A null target gives a harmless tween.
    Tween none = UITweens::Fade(static_cast<Graphic*>(nullptr), 1, 0.2f);
    w.Step(3);
    EXPECT_FALSE(none.IsActive());
}

}  // namespace
