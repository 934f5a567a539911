// Loans in the booted game scene: they re-price the shop, are saved with the run and come back with
// their effects when the scene loads again.
#include <gtest/gtest.h>

#include "General/BigNumFormatter.h"
#include "Loans/LoanGroup.h"
#include "Loans/LoanPanel.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Scenes/GameScenes.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "UI/ButtonProgressBar.h"
#include "engine/ui/Label.h"

namespace {

PlayerScratchTool* Tool() {
    return Player::Current()->scratching.Get()->scratchTool.Get();
}

// Where a control is on the screen, in pixels.
eng::Vec2 ScreenCentre(eng::GameObject* control) {
    eng::Canvas* canvas = control->GetComponentInParent<eng::Canvas>();
    return canvas->CanvasToScreen(control->GetComponent<eng::RectTransform>()->WorldRect().Center());
}

void Click(eng::TestWorld& w, eng::GameObject* control) {
    const eng::Vec2 at = ScreenCentre(control);
    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.Step();
    w.PointerUp(at);
    w.Step();
}

TEST(LoanScene, LoansRepriceTheShopAndSurviveAReload) {
    eng::TestWorld w;
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    w.StepSeconds(0.5f);
    LoanPanel* loans = LoanPanel::Current();
    ASSERT_NE(loans, nullptr);
    EXPECT_EQ(loans->loanGroups.size(), 3u);
    EXPECT_FALSE(loans->loanPanelButton.Get()->gameObject()->activeSelf());
    EXPECT_FALSE(LoanPanel::IsActive());

    ShopPanel* first = TicketShop::Current()->shopPanelList.front().Get();
    const double price = first->Data.basePrice;
    loans->ActivateLoan("Ticket price increase", 2, 600);
    const double raised = std::round(price * 1.25);
    EXPECT_EQ(first->priceLabel.Get()->text, "$ " + BigNumFormatter::ToFormattedString(raised, false, 1));
    loans->ActivateLoan("Smaller scratch size", 3, 60);
    EXPECT_EQ(Tool()->SizeReduction, 2);
    EXPECT_TRUE(loans->loanPanelButton.Get()->gameObject()->activeSelf());
    // Each loan is written as soon as it is taken.
    const std::string text = eng::Files::ReadText(eng::Files::Join(w.DataPath(), "save.json")).value_or("");
    EXPECT_NE(text.find("\"Smaller scratch size\""), std::string::npos);
    EXPECT_NE(text.find("\"loanCount\": 2"), std::string::npos);

    w.LoadScene("Game");
    w.StepSeconds(0.5f);
    loans = LoanPanel::Current();
    ASSERT_NE(loans, nullptr);
    ASSERT_EQ(SaveData::Current()->layerOne.loans.size(), 2u);
    EXPECT_EQ(SaveData::Current()->loanCount, 2);
    EXPECT_EQ(Tool()->SizeReduction, 2);  // once, not once per load
    EXPECT_TRUE(loans->loanPanelButton.Get()->gameObject()->activeSelf());
    LoanGroup* size = loans->loanGroups[1].Get();
    ASSERT_TRUE(size->HasLoan());
    EXPECT_EQ(size->loanNumLabel.Get()->text, "Loan #2");
    ShopPanel* again = TicketShop::Current()->shopPanelList.front().Get();
    EXPECT_DOUBLE_EQ(again->CalculatePrice(), raised);

    PlayerWallet::Current()->SetMoney(1000);
    size->OnPayOff.Invoke(size);
    EXPECT_EQ(Tool()->SizeReduction, 0);
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), 940);
    ASSERT_EQ(SaveData::Current()->layerOne.loans.size(), 1u);
    EXPECT_EQ(SaveData::Current()->layerOne.loans[0].id, "Ticket price increase");
}

// Paying a debt off with exactly all the money on an empty table leaves nothing to play with: the
// lender calls, as when the last money goes on an upgrade.
TEST(LoanScene, PayingOffWithTheLastMoneyOnAnEmptyTableBringsTheBankruptCall) {
    eng::TestWorld w;
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    w.StepSeconds(0.5f);
    LoanPanel* loans = LoanPanel::Current();
    Player* player = Player::Current();
    ASSERT_TRUE(loans && player);
    ASSERT_EQ(player->TableItemCount(), 0);
    PlayerWallet::Current()->SetMoney(300);
    loans->ActivateLoan("Income reduction", 1, 300);
    w.Step();

    eng::AudioRecorder& heard = eng::Audio::Get().Recorder();
    Click(w, loans->loanPanelButton.Get()->gameObject());
    w.StepSeconds(1.0f);  // the panel flies in
    ASSERT_TRUE(LoanPanel::IsActive());
    EXPECT_EQ(heard.Count("buttonClick"), 1u);  // a plain button clicks
    eng::GameObject* pay = loans->loanGroups[0].Get()->payOffButton.Get()->gameObject();
    const eng::Vec2 at = ScreenCentre(pay);
    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.StepSeconds(2.0f);  // longer than the hold
    w.PointerUp(at);
    w.Step();

    EXPECT_TRUE(SaveData::Current()->layerOne.loans.empty());
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), 0);
    EXPECT_TRUE(DialogueManager::IsQueuedOrPlaying("bankrupt"));
    // The hold sounds while held and when it completes, like every other hold.
    EXPECT_EQ(heard.Count("buttonHold"), 1u);
    EXPECT_EQ(heard.Count("buttonHoldComplete"), 1u);
    EXPECT_EQ(heard.Count("moneyLost"), 1u);
}

}  // namespace
