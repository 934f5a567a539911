// A frame equal to the one on screen is not drawn again; any visible change, a texture update or a
// window event draws it. The real game table settles into not drawing once nothing moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "Onboarding/OnboardingManager.h"
#include "Player/Player.h"
#include "engine/input/Input.h"
#include "sdl/SdlGameScene.h"
#include "sdl/TableSave.h"

namespace eng {
namespace {

class UnchangedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = SdlTestEngine(96, 64, "Frames");
        ASSERT_TRUE(engine_);
        graphics_ = dynamic_cast<SdlGraphics*>(&engine_->Graphics());
        ASSERT_NE(graphics_, nullptr);
        GameObject::Create("cam")->AddComponent<Camera>()->orthographicSize = 0.32f;
        std::vector<uint8_t> px(8 * 8 * 4, 200);
        texture_ = Texture::Create(8, 8, px.data(), TextureAccess::Streaming);
        ASSERT_TRUE(texture_);
        sprite_ = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
        sprite_->sprite = Sprite::FromTexture(texture_, "square", 25);
        sprite_->transform().localRotation = 10;  // drawn as triangles, not as a blit
    }
    void TearDown() override { engine_.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(1.0f / 60.0f);
    }
    std::unique_ptr<Engine> engine_;
    SdlGraphics* graphics_ = nullptr;
    std::shared_ptr<Texture> texture_;
    SpriteRenderer* sprite_ = nullptr;
};

TEST_F(UnchangedFrame, IsSkippedUntilSomethingVisibleChanges) {
    Frames(3);
    const uint64_t drawn = graphics_->FramesDrawn();
    EXPECT_EQ(drawn, 1u);
    EXPECT_EQ(graphics_->FramesSkipped(), 2u);
    EXPECT_FALSE(graphics_->LastFramePresented());

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    std::vector<uint8_t> dot(4, 10);
    const Change changes[] = {
        {"a move by a fraction of a pixel", [&] { sprite_->transform().localPosition.x += 0.001f; }},
        {"a colour", [&] { sprite_->color.g = 0.5f; }},
        {"a turn", [&] { sprite_->transform().localRotation = 30; }},
        {"a pixel of a drawn texture",
         [&] {
             texture_->Update({3, 3, 1, 1}, std::vector<uint8_t>(8 * 8 * 4, 9).data());
         }},
        {"a blend mode", [&] { texture_->SetBlendMode(BlendMode::Add); }},
        {"the camera", [&] { Camera::Main()->transform().localPosition.y = 0.01f; }},
        {"a window event", [&] { graphics_->Invalidate(); }},
        {"a screenshot",
         [&] {
             Screenshot::CaptureNextFrame(
                 (std::filesystem::temp_directory_path() / "scratch-table-unchanged.png").string());
         }},
        {"a hidden renderer", [&] { sprite_->SetEnabled(false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const uint64_t before = graphics_->FramesDrawn();
        c.apply();
        Frames(1);
        EXPECT_EQ(graphics_->FramesDrawn(), before + 1);
        // And the next frame, unchanged again, is not.
        Frames(2);
        EXPECT_EQ(graphics_->FramesDrawn(), before + 1);
    }
}

TEST_F(UnchangedFrame, ASkippedFrameLeavesThePictureAsItWas) {
    graphics_->SetPresent(false);
    std::vector<uint8_t> first, later;
    int w = 0, h = 0;
    Frames(1);
    ASSERT_TRUE(graphics_->ReadPixels(first, w, h));
    Frames(3);
    EXPECT_GE(graphics_->FramesSkipped(), 3u);
    ASSERT_TRUE(graphics_->ReadPixels(later, w, h));
    EXPECT_EQ(first, later);
}

TEST_F(UnchangedFrame, EveryFrameIsDrawnWhenSkippingIsOff) {
    graphics_->SetSkipUnchanged(false);
    Frames(4);
    EXPECT_EQ(graphics_->FramesDrawn(), 4u);
    EXPECT_EQ(graphics_->FramesSkipped(), 0u);
}

}  // namespace
}  // namespace eng

// The idle game table: after the opening wipe and the first layout, nothing is drawn again until
// the pointer moves.
TEST(UnchangedGameFrame, TheIdleTableIsNotRedrawn) {
    SdlGameScene scene("scratch-table-unchanged-frame");
    ASSERT_TRUE(scene.Ok());
    auto* g = dynamic_cast<eng::SdlGraphics*>(&scene.Engine().Graphics());
    ASSERT_NE(g, nullptr);
    scene.Frames(2);
    // A player past the first ticket: the tutorial's pointer, which rightly animates, is gone.
    OnboardingManager::CompleteOnboardingStep(OnboardingManager::SCRATCH_TICKET_STEP);
    if (auto* onboarding = OnboardingManager::Current()) onboarding->gameObject()->SetActive(false);
    scene.Frames(240);
    const uint64_t drawn = g->FramesDrawn();
    scene.Frames(120);
    EXPECT_EQ(g->FramesDrawn(), drawn) << "an idle table was drawn again";
}

// A new player's table: the tutorial's pointer animates over the shop and nothing else moves. Each
// frame is drawn only around the pointer, onto the picture already there, and comes out pixel for
// pixel as the same frame drawn whole.
TEST(UnchangedGameFrame, ASmallChangeIsDrawnInPlaceAsTheWholeFrameWouldBe) {
    SdlGameScene scene("scratch-table-partial-frame");
    ASSERT_TRUE(scene.Ok());
    auto* g = dynamic_cast<eng::SdlGraphics*>(&scene.Engine().Graphics());
    ASSERT_NE(g, nullptr);
    if (!g->IsSoftware()) GTEST_SKIP() << "only the software renderer redraws in part";
    // Drawing a frame twice would make the second drawing blit triangles kept from the first
    // (filled apart, then blended): both are filled the same way here.
    g->SetTriangleCache(false);
    scene.Frames(2);
    const uint64_t partBefore = g->FramesDrawnInPart();
    std::vector<uint8_t> inPart, whole;
    int w = 0, h = 0;
    int compared = 0, partial = 0;
    for (int i = 0; i < 600; ++i) {
        const uint64_t part = g->FramesDrawnInPart();
        scene.Frames(1);
        if (g->FramesDrawnInPart() == part) continue;
        const eng::IntRect box = g->LastRedrawBox();
        EXPECT_LT(box.w * box.h, 1280 * 720 / 4) << "frame " << i;
        // Most partial frames draw onto partial frames; every fourth is compared.
        if (++partial % 4 != 0) continue;
        ASSERT_TRUE(g->ReadPixels(inPart, w, h));
        // The same picture, drawn whole.
        g->Invalidate();
        eng::RenderPipeline::Get().RenderFrame();
        ASSERT_TRUE(g->ReadPixels(whole, w, h));
        ASSERT_EQ(inPart.size(), whole.size());
        size_t differ = 0;
        for (size_t p = 0; p < whole.size(); p += 4)
            if (std::memcmp(&inPart[p], &whole[p], 4) != 0) ++differ;
        EXPECT_EQ(differ, 0u) << "pixels differ in frame " << i << ", redrawn in " << box.x << "," << box.y
                              << " " << box.w << "x" << box.h;
        ++compared;
    }
    EXPECT_GT(g->FramesDrawnInPart(), partBefore) << "the pointer's frames were drawn whole";
    EXPECT_GT(compared, 5);
}

// An open card being scratched over a pile of tickets, as players have it (kept images on): the
// stroke, the flakes and the coin are drawn again only around them, onto the picture already
// there, and every such frame comes out pixel for pixel as the same frame drawn whole.
TEST(UnchangedGameFrame, AScratchingFrameIsDrawnInPartAsTheWholeFrameWouldBe) {
    SdlGameScene scene("scratch-table-partial-scratch",
                       [](const std::filesystem::path& dir) { table_save::Write(dir, 24); });
    ASSERT_TRUE(scene.Ok());
    auto* g = dynamic_cast<eng::SdlGraphics*>(&scene.Engine().Graphics());
    ASSERT_NE(g, nullptr);
    if (!g->IsSoftware()) GTEST_SKIP() << "only the software renderer redraws in part";
    scene.Frames(300);  // the opening wipe, the tickets settling
    Player* player = Player::Current();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->TableItems().empty());
    player->OpenTicket(player->TableItems().front().Get(), false);
    scene.Frames(90);  // the card flies up and the view comes to rest on it
    eng::Camera* camera = eng::Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto push = [](eng::InputEvent::Type type, eng::Vec2 at) {
        eng::InputEvent e;
        e.type = type;
        e.position = at;
        eng::Input::Push(e);
    };
    push(eng::InputEvent::Type::PointerMove, camera->WorldToScreenPoint({0, -0.8f}));
    push(eng::InputEvent::Type::PointerDown, camera->WorldToScreenPoint({0, -0.8f}));
    std::vector<uint8_t> inPart, whole;
    int w = 0, h = 0, compared = 0, partial = 0;
    for (int i = 0; i < 160; ++i) {
        const float t = static_cast<float>(i) * 0.21f;
        push(eng::InputEvent::Type::PointerMove,
             camera->WorldToScreenPoint({1.2f * std::sin(t), -0.8f + 0.9f * std::cos(t * 0.7f)}));
        const uint64_t part = g->FramesDrawnInPart();
        scene.Frames(1);
        if (g->FramesDrawnInPart() == part) continue;
        if (++partial % 3 != 0) continue;
        const eng::IntRect box = g->LastRedrawBox();
        ASSERT_TRUE(g->ReadPixels(inPart, w, h));
        // The same picture, drawn whole.
        g->Invalidate();
        eng::RenderPipeline::Get().RenderFrame();
        ASSERT_TRUE(g->ReadPixels(whole, w, h));
        ASSERT_EQ(inPart.size(), whole.size());
        // A draw that moved this frame (the coin) is filled by SDL where it first shows and blitted
        // from the image kept of it when drawn again: the two blends round apart by a level or two.
        size_t beyond = 0;
        int worst = 0;
        for (size_t p = 0; p < whole.size(); ++p) {
            const int d = std::abs(static_cast<int>(inPart[p]) - static_cast<int>(whole[p]));
            worst = std::max(worst, d);
            if (d > 2) ++beyond;
        }
        EXPECT_EQ(beyond, 0u) << "pixels differ in frame " << i << " by up to " << worst << ", redrawn in "
                              << box.x << "," << box.y << " " << box.w << "x" << box.h;
        ++compared;
    }
    push(eng::InputEvent::Type::PointerUp, camera->WorldToScreenPoint({0, -0.8f}));
    // Most scratching frames are drawn in part.
    EXPECT_GT(partial, 40) << "scratching frames were drawn whole";
    EXPECT_GT(compared, 10);
}
