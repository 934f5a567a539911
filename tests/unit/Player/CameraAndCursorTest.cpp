// The camera fit and zoom, the spawner's throws and templates, and the software cursor.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "General/CameraZoomToFit.h"
#include "General/CursorManager.h"
#include "General/GameManager.h"
#include "General/WristProtectionManager.h"
#include "engine/render/SortingGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/backends/null/NullGraphics.h"
#include "engine/ui/UIFactory.h"
#include "unit/Player/TableFixture.h"

namespace {

// Up to an aspect of 1 the size is 2.75. From there it blends towards 4.8 / (aspect x 1.2), which
// it reaches at 16:9: 4.8 / 2.133 = 2.25. At 4:3 the blend is 0.333 / 0.778 = 0.43 of the way from
// 2.75 to 3, about 2.857.
TEST(CameraZoomToFitTest, FittedSizesByAspect) {
    struct Case {
        float safeAspect, screenAspect, size;
    } cases[] = {
        {16.0f / 9, 16.0f / 9, 2.25f},
        {4.0f / 3, 4.0f / 3, 2.75f + ((4.0f / 3 - 1) / 0.7777778f) * (4.8f / (4.0f / 3 * 1.2f) - 2.75f)},
        {9.0f / 16, 9.0f / 16, 2.75f},
        {1, 1, 2.75f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CameraZoomToFit::FittedOrthoSize(c.safeAspect, c.screenAspect, 4.8f, 0.6f), c.size,
                    1e-4f);
}

TEST(CameraZoomToFitTest, TheSafeAreaCentresTheTable) {
    // Areas are x, y, width and height in pixels with y running down, so a notch at the top shows
    // as y = 100. The offset comes back in world units with y running up.
    const eng::Vec2 screen{2000, 1000};
    // Whole screen: no offset.
    EXPECT_NEAR(CameraZoomToFit::SafeAreaOffset({0, 0, 2000, 1000}, screen, 2.5f).x, 0, 1e-6f);
    // A right inset of 100 px puts the table centre 50 px left of the screen centre; a left inset
    // of 100 px does the same (the left inset is not honoured). 50 px = 0.25 units at 200 px a unit.
    EXPECT_NEAR(CameraZoomToFit::SafeAreaOffset({0, 0, 1900, 1000}, screen, 2.5f).x, 0.25f, 1e-5f);
    EXPECT_NEAR(CameraZoomToFit::SafeAreaOffset({100, 0, 1900, 1000}, screen, 2.5f).x, 0.25f, 1e-5f);
    // A notch of 100 px at the top moves the centre 50 px down: the camera goes up.
    EXPECT_NEAR(CameraZoomToFit::SafeAreaOffset({0, 100, 2000, 900}, screen, 2.5f).y, 0.25f, 1e-5f);
}

class CameraFixture : public TableFixture {
protected:
    CameraZoomToFit* fit = nullptr;
    eng::GameObject* background = nullptr;
    void SetUp() override {
        TableFixture::SetUp();
        background = eng::GameObject::Create("Backgrounds");
        fit = camera->gameObject()->AddComponent<CameraZoomToFit>();
        // Set before the step, because the fit made in that step also scales the backgrounds.
        fit->backgrounds = background;
        w.Step();
    }
};

TEST_F(CameraFixture, FitsTheTableZoomsOntoAnOpenTicketAndBack) {
    EXPECT_NEAR(fit->baseOrthoSize, 2.25f, 1e-4f);
    EXPECT_NEAR(camera->orthographicSize, 2.25f, 1e-4f);
    EXPECT_NEAR(fit->cameraOffset.x, 0, 1e-5f);
    EXPECT_NEAR(fit->cameraOffset.y, 0, 1e-5f);
    EXPECT_NEAR(background->transform().localScale.x, 1.25f, 1e-4f);
    EXPECT_NEAR(background->transform().localScale.y, 1.25f, 1e-4f);
    // The view reaches 2.25 up from its centre, so items start half a unit above its top edge, out
    // of sight.
    EXPECT_NEAR(ItemSpawner::Current()->SpawnHeight(), 2.75f, 1e-4f);

    TableItem* item = Put("Pocket Change", {1, 1});
    player->OpenTicket(item, false);
    w.Step();
    // An open ticket halves the size to 1.125. One step covers a tenth of the way: 2.25 - 0.1125 =
    // 2.1375.
    EXPECT_NEAR(camera->orthographicSize, 2.25f - 0.1f * (2.25f - 1.125f), 1e-3f);
    w.Step(100);
    EXPECT_NEAR(camera->orthographicSize, 1.125f, 1e-3f);
    // A cash-out that was not the player's (the cat) leaves the zoom alone.
    GlobalEvents::Current()->OnTicketCashedOut.Invoke(Open(), 1, false);
    w.Step(100);
    EXPECT_NEAR(camera->orthographicSize, 1.125f, 1e-3f);
    // Raising the event above didn't close the ticket, so it is still there to be cashed out by
    // the player, which does zoom back.
    player->CashOutTicket(Open(), false, true);
    w.Step(100);
    EXPECT_NEAR(camera->orthographicSize, 2.25f, 1e-3f);

    // A new aspect re-fits at once: a tall window shows the felt and the gadgets of its right rim
    // across its width.
    static_cast<eng::NullGraphics&>(w.engine().Graphics()).SetScreenSize({1080, 1920});
    w.Step();
    // The multiplication by the float size comes first, so 1080 / 1920 is never divided as whole
    // numbers, which would give 0.
    const float halfWidth = fit->baseOrthoSize * 1080 / 1920;
    // The view has to reach from -2.45 to 3.55, six units that are not centred on 0, so the offset
    // must shift it to the right. The last bound, 6.71, stops a fit that passes merely by zooming
    // far out.
    EXPECT_LE(fit->cameraOffset.x - halfWidth, -2.45f);
    EXPECT_GE(fit->cameraOffset.x + halfWidth, 3.55f);
    EXPECT_LT(halfWidth * 2, 6.1f * 1.1f) << "and no more than that";
}

TEST_F(TableFixture, ThrownItemsComeInFromAboveTheView) {
    // Place, tilt, direction and speed vary from throw to throw, so the ranges are checked over
    // many throws instead of one.
    for (int i = 0; i < 50; ++i) {
        TableItem* item =
            spawner->SpawnTableItem("Pocket Change", spawner->GetTableItemSprite("Pocket Change"), true);
        ASSERT_NE(item, nullptr);
        const eng::Vec3 p = item->transform().position();
        EXPECT_GE(p.x, -1);
        EXPECT_LE(p.x, 1);
        EXPECT_NEAR(p.y, spawner->SpawnHeight(), 1e-5f);
        const float tilt = item->sortingGroup.Get()->transform().localRotation;
        EXPECT_LE(std::fabs(tilt), 15);
        const eng::Vec2 d = item->Data.moveDirection;
        EXPECT_NEAR(d.Length(), 1, 1e-4f);
        // The angle away from straight down: 0 for (0, -1), and more than 90 for a throw that goes
        // up. The extra 0.001 allows for rounding.
        EXPECT_LE(std::atan2(std::fabs(d.x), -d.y) * 180 / 3.14159265f, 25.001f);
        EXPECT_GE(item->Data.moveSpeed, 8);
        EXPECT_LE(item->Data.moveSpeed, 14);
        // Each new item takes the spawner's current order as its own.
        EXPECT_EQ(item->SortingOrder(), spawner->CurrentSortingOrder);
    }
    // Long enough for the slowest throw to come to rest, so that nothing may still be moving or
    // lie above the table.
    w.StepSeconds(2);
    for (auto& weak : player->TableItems()) {
        EXPECT_FALSE(weak.Get()->isMoving);
        EXPECT_LE(weak.Get()->transform().position().y, Player::TABLE_MAX_Y);
    }
}

TEST_F(TableFixture, TicketTemplatesAndRefusedSpawns) {
    struct Case {
        const char* id;
        const char* templ;
    } cases[] = {{"Final Chance_Win", "Final Chance_Win"},
                 {"Final Chance", "Final Chance"},
                 {"Final Chance_3", "Final Chance"},
                 {"Super_Final Chance_Win", "Super Final Chance"},
                 {"Super_Pocket Change", "Super Jackpot Chance"},
                 {"Pocket Change", "Pocket Change"}};
    // An exact name such as Final Chance_Win wins over its family, while Final Chance_3 falls back
    // to it. Super ids go by family too: Super_Final Chance_Win must be matched before the general
    // Super_ case, or it would get Super Jackpot Chance.
    for (const Case& c : cases) EXPECT_EQ(ItemSpawner::TicketTemplateName(c.id), c.templ) << c.id;
    EXPECT_EQ(spawner->SpawnTicket("Nothing At All"), nullptr);
    EXPECT_TRUE(w.log().Contains("Cannot spawn ticket Nothing At All"));
    // An item whose card cannot be made does not open.
    TableItem* item = Put("Nothing At All", {0, 0});
    player->OpenTicket(item, false);
    EXPECT_EQ(player->State, PlayerState::HoveringItems);
    EXPECT_EQ(Open(), nullptr);
    // The first card of the run other than the Day Job marks the run.
    EXPECT_FALSE(save->layerOne.firstTicketOpened);
    spawner->SpawnTicket("Day Job");
    EXPECT_FALSE(save->layerOne.firstTicketOpened);
    spawner->SpawnTicket("Pocket Change");
    EXPECT_TRUE(save->layerOne.firstTicketOpened);
    // A type without a registered builder uses the layout that ships with the game.
    EXPECT_NE(spawner->SpawnTicket("Gold Vein"), nullptr);
}

class CursorFixture : public TableFixture {
protected:
    CursorManager* cursor = nullptr;
    std::shared_ptr<eng::Sprite> coinS, coinSClick, coinL, coinLClick, lonely;
    void SetUp() override {
        TableFixture::SetUp();
        eng::Canvas* canvas = eng::UIFactory::CreateCanvas("Cursor");
        cursor = canvas->gameObject()->AddComponent<CursorManager>();
        cursor->cursorImage = eng::UIFactory::CreateImage(canvas->gameObject(), "Cursor Image", "");
        // The component's first step runs before spriteDict is filled, so nothing it sets up at
        // the start can replace the sprites of the test.
        w.Step();
        auto sprite = [&](const char* name) {
            auto s = spawner->GetTableItemSprite("Nothing");  // any sprite will do
            // A separate copy for each name, because the tests compare pointers: with one shared
            // sprite every comparison would pass.
            auto copy = std::make_shared<eng::Sprite>(*s);
            copy->name = name;
            return copy;
        };
        coinS = sprite("S"), coinSClick = sprite("SC"), coinL = sprite("L"), coinLClick = sprite("LC");
        lonely = sprite("lonely");
        // Loan is given no _Click partner on purpose; the fallback test depends on that gap.
        cursor->spriteDict = {{"Base Coin_S", coinS},
                              {"Base Coin_S_Click", coinSClick},
                              {"Base Coin_L", coinL},
                              {"Base Coin_L_Click", coinLClick},
                              {"Loan", lonely}};
        auto* tool = scratching->scratchTool.Get();
        tool->CurrentTool = "Base Coin";
    }
};

TEST_F(CursorFixture, TheCoinCursorShowsOverTheScratchAreaOnly) {
    EXPECT_EQ(CursorManager::CoinKey("Tin Coin", 0), "Tin Coin_S");
    EXPECT_EQ(CursorManager::CoinKey("Tin Coin", 1), "Tin Coin_M");
    // A count well past the last size still gives L, so further upgrades never ask for a key that
    // doesn't exist.
    EXPECT_EQ(CursorManager::CoinKey("Tin Coin", 5), "Tin Coin_L");

    w.Step();
    EXPECT_FALSE(cursor->SoftwareCursorShown());
    TableItem* item = Put("Pocket Change", {0, 0});
    player->OpenTicket(item, false);
    w.PointerMove(Screen({0.1f, 0.1f}));
    w.Step(2);
    EXPECT_TRUE(cursor->IsHoveringScratchArea());
    EXPECT_TRUE(cursor->SoftwareCursorShown());
    EXPECT_EQ(cursor->cursorImage.Get()->sprite, coinS);
    w.PointerDown(Screen({0.1f, 0.1f}));
    w.Step();
    EXPECT_EQ(cursor->cursorImage.Get()->sprite, coinSClick);
    w.PointerUp(Screen({0.1f, 0.1f}));
    w.Step();

    // Two size upgrades: the large coin.
    save->layerOne.upgradeDataDict["Scratch Size_Base Coin"].buyCount = 5;
    // The count was written straight into the save, so the cursor has to be told to read it again.
    cursor->UpdateCursorImage();
    w.Step();
    EXPECT_EQ(cursor->cursorImage.Get()->sprite, coinL);

    // A panel over the ticket: the platform's pointer again.
    player->panelOverlayActive = true;
    w.Step();
    EXPECT_FALSE(cursor->SoftwareCursorShown());
    // Closed again, so that the checks below can fail the cursor only for where the pointer is.
    player->panelOverlayActive = false;

    // Outside the card's outline.
    w.PointerMove(Screen({2.5f, 1.5f}));
    w.Step(2);
    EXPECT_FALSE(cursor->IsHoveringScratchArea());
    EXPECT_FALSE(cursor->SoftwareCursorShown());
    // The image itself is switched off as well, not just reported as hidden.
    EXPECT_FALSE(cursor->cursorImage.Get()->enabled());
}

TEST_F(CursorFixture, AKeyWithoutItsPressedLookFallsBackToTheDefaults) {
    TableItem* item = Put("Loan", {0, 0});
    player->OpenTicket(item, false);
    w.PointerMove(Screen({0.1f, 0.1f}));
    w.Step(2);
    EXPECT_TRUE(cursor->IsHoveringScratchArea());
    // An open Loan asks for the key Loan instead of the coin's. Its normal look exists but the
    // pressed one doesn't, and then both are given up: the default is used even unpressed. With
    // the default no software cursor is drawn, although the pointer is over the scratch area.
    EXPECT_EQ(cursor->unpressedSprite, cursor->defaultSprite);
    EXPECT_FALSE(cursor->SoftwareCursorShown());
}

TEST_F(CursorFixture, HoverModeAlwaysShowsThePressedCoin) {
    WristProtectionManager::SetMode(WristProtectionMode::Hover);
    TableItem* item = Put("Pocket Change", {0, 0});
    player->OpenTicket(item, false);
    w.PointerMove(Screen({0.1f, 0.1f}));
    w.Step(2);
    // No button was pressed in this test; the mode alone selects the pressed look.
    EXPECT_EQ(cursor->cursorImage.Get()->sprite, coinSClick);
    // The mode is set through a static call and not held by the fixture, so it is put back for the
    // tests that run later.
    WristProtectionManager::SetMode(WristProtectionMode::Classic);
}

}  // namespace
