// The ticket shop panel drawn with real pixels at a desktop, a 4:3 and a phone size: it stays in the
// strip left of the table and shows its rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "General/StaticData.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "UI/Ticket Shop/Scripts/ShopTabs.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "sdl/SdlGameScene.h"

namespace {

// Draws the shop panel over a black camera background and counts bright pixels on either side of a
// line at one fifth of the window's width. The save is made current before the wallet and panel
// are built; a frame runs, LoadData fills the rows, and later frames draw them. A probe layer
// overwrites px, w and h with each drawn frame, so the counts speak of the latest one. The same
// counts are taken again after switching tabs.
struct Size {
    int w, h;
};

class ShopPanelRender : public ::testing::TestWithParam<Size> {};

TEST_P(ShopPanelRender, PanelStaysBesideTheTableAndShowsItsRows) {
    const Size size = GetParam();
    auto engine = SdlTestEngine(size.w, size.h, "Shop");
    ASSERT_TRUE(engine);

    eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
    auto save = std::make_shared<SaveData>();
    save->layerOne.money = 120;
    save->layerOne.claimedCustomTableItems.push_back("Act 1 Catalog");
    SaveData::SetCurrent(save);
    eng::GameObject::Create("Wallet")->AddComponent<PlayerWallet>();
    auto* cam = eng::GameObject::Create("Camera")->AddComponent<eng::Camera>();
    // Black makes the counting work: whatever is brighter was drawn by the shop.
    cam->backgroundColor = eng::Color{0, 0, 0, 1};
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("Shop Canvas", {1920, 1080}, 0.5f, 10);
    TicketShop* shop = BuildTicketShopPanel(canvas->gameObject());

    std::vector<uint8_t> px;
    int w = 0, h = 0;
    auto probe =
        eng::RenderPipeline::Get().AddLayer(eng::RenderPipeline::CAPTURE_ORDER - 1, "Probe",
                                            [&](eng::RenderContext& c) { c.graphics.ReadPixels(px, w, h); });
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("scratch-table-shop-" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png"))
            .string();
    engine->RunFrame(1.0f / 60.0f);
    shop->LoadData();
    eng::Screenshot::CaptureNextFrame(path);
    engine->RunFrame(1.0f / 60.0f);
    engine->RunFrame(1.0f / 60.0f);
    // The counting lambda indexes px by w and h, so the test stops here if the probe did not
    // deliver a picture of the expected width.
    ASSERT_EQ(w, size.w);
    ASSERT_FALSE(shop->shopPanelList.empty());

    auto lit = [&](int x0, int x1) {
        int n = 0;
        // Looks at every second pixel in both directions, a quarter of them all, which is why the
        // limits below use side / 2 and h / 2.
        for (int y = 0; y < h; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                // The three channels together must exceed 30, so almost black pixels count as
                // background.
                n += (p[0] + p[1] + p[2]) > 30;
            }
        return n;
    };
    const int side = static_cast<int>(size.w * 0.2f);
    // At 1280 x 720 the strip is 256 wide, giving 128 * 360 = 46080 samples, of which more than
    // 15360 must be lit.
    EXPECT_GT(lit(0, side), (side / 2) * (h / 2) / 3) << "the panel fills the strip beside the table";
    // Two pixels beside the line are skipped, leaving room for a soft or rounded panel edge; past
    // them not one sample may be lit.
    EXPECT_EQ(lit(side + 2, size.w), 0) << "nothing of the shop reaches over the table";
    std::printf("shop picture: %s\n", path.c_str());

    // The upgrades tab shows its own list in the same strip.
    auto* tabs = shop->GetComponent<ShopTabs>();
    ASSERT_NE(tabs, nullptr);
    tabs->SetPanelActive(1);
    // Cuts the four characters of ".png" so that the suffix goes before the extension and the
    // first picture is not overwritten.
    const std::string upgradesPath = path.substr(0, path.size() - 4) + "-upgrades.png";
    eng::Screenshot::CaptureNextFrame(upgradesPath);
    engine->RunFrame(1.0f / 60.0f);
    engine->RunFrame(1.0f / 60.0f);
    EXPECT_GT(lit(0, side), (side / 2) * (h / 2) / 3);
    EXPECT_EQ(lit(side + 2, size.w), 0);
    // The current save outlives the engine unless it is cleared, and the next size would start
    // with it.
    SaveData::SetCurrent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShopPanelRender,
                         ::testing::Values(Size{1280, 720}, Size{1440, 1080}, Size{2340, 1080}));

}  // namespace
