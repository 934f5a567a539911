// The loan panel of the game scene drawn for real, open with three loans over the table.
#include <gtest/gtest.h>

#include "Loans/LoanPanel.h"
#include "Player/PlayerWallet.h"
#include "engine/render/RenderPipeline.h"
#include "sdl/SdlGameScene.h"

namespace {

TEST(LoanPanelRender, TheOpenPanelDrawsItsRows) {
    SdlGameScene scene("scratch-table-loan-render");
    ASSERT_TRUE(scene.Ok());
    scene.Frames(5);
    LoanPanel* loans = LoanPanel::Current();
    ASSERT_NE(loans, nullptr);
    loans->ActivateLoan("Wrong delivery", 2, 300);
    loans->ActivateLoan("Income reduction", 1, 60);
    loans->ActivateLoan("Smaller scratch size", 3, 999.99e12);
    PlayerWallet::Current()->SetMoney(500);
    loans->Show();
    scene.Frames(60);
    const int before = eng::RenderPipeline::Get().RenderersDrawn();
    EXPECT_TRUE(scene.Capture("scratch-table-loans.png"));
    EXPECT_GT(before, 0);
}

}  // namespace
