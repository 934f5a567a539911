// The ending drawn for real in the game scene (SDL's software renderer on the dummy driver) and
// written to PNG: the horizon finale with its windows, and the final screen after the credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Ending/EndingManager.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/CanvasGroup.h"
#include "sdl/SdlGameScene.h"

namespace {

struct Picture {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Distinct colours, coarsely binned: a blank or flat frame has a handful.
    size_t Colours() const {
        std::set<int> bins;
        for (size_t i = 0; i + 3 < px.size(); i += 4 * 7)
            bins.insert((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
        return bins.size();
    }
};

Picture Grab(SdlGameScene& game, const std::string& file) {
    Picture p;
    auto probe = eng::RenderPipeline::Get().AddLayer(
        eng::RenderPipeline::CAPTURE_ORDER - 1, "Probe",
        [&](eng::RenderContext& c) { c.graphics.ReadPixels(p.px, p.w, p.h); });
    EXPECT_TRUE(game.Capture(file));
    return p;
}

}  // namespace

TEST(EndingRender, TheHorizonFinaleAndTheFinalScreenArePictures) {
    SdlGameScene game("scratch-table-ending-render");
    ASSERT_TRUE(game.Ok()) << "SDL could not start with the dummy driver";
    game.Frames(90);
    EndingManager* ending = EndingManager::Current();
    ASSERT_NE(ending, nullptr);

    ending->StartFinale();
    game.Frames(2);
    // Three windows gone, the fourth half rubbed: the scenery shows through.
    for (int i = 0; i < 3; ++i) {
        ending->scratchingSlots[static_cast<size_t>(i)].Get()->Reveal();
        game.Frames(70);  // the pause before the next window
    }
    SymbolSlot* fourth = ending->scratchingSlots[3].Get();
    ASSERT_EQ(ending->CurrentSlot(), fourth);
    const auto* brush = PlayerScratching::Current()->GetBrushTexture();
    ASSERT_NE(brush, nullptr);
    const eng::Vec2 c = fourth->transform().position().xy();
    for (float y = -0.5f; y <= 0.5f; y += 0.12f) {
        fourth->lastScratchUV.reset();
        fourth->ScratchAt({c.x - 0.6f, c.y + y}, *brush);
        fourth->ScratchAt({c.x, c.y + y}, *brush);
    }
    game.Frames(2);
    const Picture horizon = Grab(game, "scratch-table-ending-horizon.png");
    ASSERT_GT(horizon.w, 0);
    EXPECT_GT(horizon.Colours(), 40u);

    ending->OnCreditsFinished();
    game.Frames(150);  // the 2 s fade in
    EXPECT_GT(ending->finalCanvasGroup.Get()->alpha, 0.99f);
    const Picture final = Grab(game, "scratch-table-ending-final-screen.png");
    ASSERT_GT(final.w, 0);
    EXPECT_GT(final.Colours(), 10u);
    // The screen changed under the panel.
    int changed = 0;
    for (size_t i = 0; i + 3 < std::min(final.px.size(), horizon.px.size()); i += 4)
        if (std::abs(final.px[i] - horizon.px[i]) + std::abs(final.px[i + 1] - horizon.px[i + 1]) > 40) ++changed;
    EXPECT_GT(changed, final.w * final.h / 4);
}
