// Draws the shared UI pieces with real pixels: a popup, push buttons, a bar and a reward popup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/Popup.h"
#include "UI/ProgressBar.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Palette.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFactory.h"
#include "sdl/SdlGameScene.h"

namespace eng {
namespace {

// The kit is built on one canvas, run for half a second of game time, then read back by a layer
// inside the frame. Only one pixel is asserted, so the buttons, the bar and the reward are there
// to be judged by eye in the picture written at the end.
TEST(UIKitRender, PopupButtonsBarAndRewardDrawOverTheTable) {
    auto engine = SdlTestEngine(960, 540, "Kit");
    ASSERT_TRUE(engine) << "SDL could not start with the dummy driver";
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->backgroundColor = Palette::FELT;

    auto* canvas = UIFactory::CreateCanvas("Canvas")->gameObject();
    auto* popup = Popup::Create(canvas, "Warning");
    popup->Show("Careful!", "This run ends for good.", "Go on", nullptr);
    auto* buy = TarnwickButton::Create(canvas, "Buy", "Buy", "Button_Gold", {-700, -420}, {320, 110});
    TarnwickButton::Create(canvas, "Sell", "Sell", "Button_Red", {700, -420}, {320, 110});
    buy->SetButtonDisabled(true, Color(0.7f, 0.7f, 0.7f, 1));
    auto* bar = ProgressBar::Create(canvas, "Level", {-620, 440}, {560, 44}, "BarFillGold");
    bar->Current = 0.6f;
    auto* reward = ItemUnlockPopup::Create(canvas, "Reward");
    // Moved off the middle, since the pixel probed below has to show the popup.
    RectTransform::Of(reward->panel->gameObject())->anchoredPosition = {560, 120};
    reward->Show(SpriteAssets::Find("UI", "Currency_Token"), "Jackpot!", 0, nullptr);

    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // Runs just ahead of the capture order, while the frame is still being drawn, and overwrites
    // the buffer each time, so the last run is what gets checked. The lambda holds pixels, w and h
    // by reference; declared before probe, they outlive it.
    auto probe =
        RenderPipeline::Get().AddLayer(RenderPipeline::CAPTURE_ORDER - 1, "Probe",
                                       [&](RenderContext& c) { c.graphics.ReadPixels(pixels, w, h); });
    for (int i = 0; i < 30; ++i) engine->RunFrame(1.0f / 60.0f);
    std::string path = (std::filesystem::temp_directory_path() / "scratch-table-uikit.png").string();
    // Has to be asked for before the frame it captures, which is the one run next.
    Screenshot::CaptureNextFrame(path);
    engine->RunFrame(1.0f / 60.0f);
    // w starts at 0, so if the probe never ran the test stops here, before at() would index an
    // empty buffer.
    ASSERT_EQ(w, 960);
    // The popup frame sits in the middle: its cream paper, not the felt, is under the centre.
    auto at = [&](int x, int y) {
        // Four bytes a pixel, row by row: (480, 300) at width 960 starts at byte (300 * 960 + 480)
        // * 4 = 1153920. Alpha is left out.
        const uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
        return Color::FromRGBA8(p[0], p[1], p[2]);
    };
    Color centre = at(480, 300);
    // Red above 0.6 means a byte above roughly 153 of 255; green and blue are not checked.
    EXPECT_GT(centre.r, 0.6f) << "popup paper under the centre";
    std::printf("ui kit picture: %s\n", path.c_str());
}

}  // namespace
}  // namespace eng
