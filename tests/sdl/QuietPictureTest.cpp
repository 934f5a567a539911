// The game table left alone: once its picture has stayed the same for a moment it is built only
// every few frames, while the game itself runs every frame; whatever the player does is drawn that
// very frame, and a change nothing announces is on screen within a few frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Onboarding/OnboardingManager.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "sdl/SdlGameScene.h"

namespace {

std::vector<uint8_t> Picture(eng::SdlGraphics& g) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!g.ReadPixels(px, w, h)) px.clear();
    return px;
}

size_t PixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return SIZE_MAX;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

TEST(QuietPicture, AnIdleTableIsBuiltEveryFewFramesAndEveryChangeStillShows) {
    SdlGameScene scene("scratch-table-quiet-picture");
    ASSERT_TRUE(scene.Ok());
    eng::Engine& engine = scene.Engine();
    auto* g = dynamic_cast<eng::SdlGraphics*>(&engine.Graphics());
    ASSERT_NE(g, nullptr);
    g->SetPresent(false);  // the picture stays readable after each frame
    scene.Frames(2);
    // A player past the first ticket: the tutorial's pointer, which rightly animates, is gone.
    OnboardingManager::CompleteOnboardingStep(OnboardingManager::SCRATCH_TICKET_STEP);
    if (auto* onboarding = OnboardingManager::Current()) onboarding->gameObject()->SetActive(false);
    scene.Frames(240);

    // Left alone: the game's clock runs every frame, the picture is built for a third of them.
    const uint64_t frame = eng::Time::frameCount();
    const double time = eng::Time::unscaledTime();
    const uint64_t built = engine.PicturesBuilt();
    scene.Frames(90);
    EXPECT_EQ(eng::Time::frameCount() - frame, 90u);
    EXPECT_NEAR(eng::Time::unscaledTime() - time, 1.5, 0.01);
    EXPECT_LE(engine.PicturesBuilt() - built, 90u / eng::Engine::QUIET_DRAW_EVERY + 1);

    // The pointer moving: its frame is built at once, whatever the count.
    for (int i = 0; i < eng::Engine::QUIET_DRAW_EVERY; ++i) {
        const uint64_t before = engine.PicturesBuilt();
        eng::InputEvent move;
        move.type = eng::InputEvent::Type::PointerMove;
        move.position = {700.0f + static_cast<float>(i), 400.0f};
        eng::Input::Push(move);
        scene.Frames(1);
        EXPECT_EQ(engine.PicturesBuilt(), before + 1) << "pointer move " << i;
        scene.Frames(1);
    }

    // Quiet again, then a colour changes with nothing to announce it (no input, no layout): it is on
    // screen within a few frames, and from then on every frame is built again until it settles.
    scene.Frames(60);
    eng::SpriteRenderer* felt = nullptr;
    for (eng::SpriteRenderer* r : engine.FindAll<eng::SpriteRenderer>(false))
        if (r->sprite && r->sprite->name == "Table_Felt") felt = r;
    ASSERT_NE(felt, nullptr);
    const std::vector<uint8_t> before = Picture(*g);
    ASSERT_FALSE(before.empty());
    felt->color = eng::Color{1, 0.2f, 0.2f, 1};
    scene.Frames(eng::Engine::QUIET_DRAW_EVERY);
    EXPECT_GT(PixelsDiffering(before, Picture(*g)), 10000u) << "the tinted felt is not on screen";
    const uint64_t afterChange = engine.PicturesBuilt();
    scene.Frames(5);
    EXPECT_EQ(engine.PicturesBuilt(), afterChange + 5) << "a changed picture is followed every frame";
}

}  // namespace
