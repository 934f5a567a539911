// The money goals in the booted game scene with the shipped tables: money earned at the table unlocks
// the goal's rows and items, and a reload of the scene re-opens what the run had reached.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "unit/Dialogue/CallDriver.h"

namespace {

// Works on the real scene through the Current() accessors. Each Load replaces the scene's objects,
// so pointers taken before it must be fetched again afterwards.
class ProgressionScene : public ::testing::Test {
protected:
    eng::TestWorld w;

    // LoadScene finds "Game" by name, so the scenes have to be registered before the first Load.
    void SetUp() override { RegisterGameScenes(w.scenes()); }
    // The current save is static and outlives the fixture; clearing it keeps one test's progress
    // out of the next.
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    void Load() {
        w.LoadScene("Game");
        // The rebuild from the save runs over several frames, so the checks wait until it has
        // finished. A failed wait ends this helper only, not the test that called it.
        ASSERT_TRUE(
            w.StepUntil([] { return SaveManager::Current() && !SaveManager::Current()->IsRebuilding(); }, 5));
        w.StepSeconds(1.5f);
    }
    bool Locked(const std::string& id) {
        // Looks at the ticket shop alone. A missing row fails the test and reads as locked, so
        // null is not followed.
        ShopPanel* row = TicketShop::Current()->GetPanel(id);
        EXPECT_NE(row, nullptr) << id;
        return !row || row->IsLocked;
    }
    TableItem* Item(const std::string& id) {
        for (auto& item : Player::Current()->TableItems())
            if (TableItem* live = item.Get(); live && live->Id() == id) return live;
        return nullptr;
    }
    // A cashed ticket's worth, as the wallet hears it; the goal's calls are heard to their end.
    void Earn(double amount) {
        // Goes through the wallet rather than calling OnMoneyEarned, so the link between wallet
        // and goals is tested too.
        PlayerWallet::Current()->AddMoney(amount, "Day Job");
        // A reward with a call before it is only given when that call ends, so without this step
        // the rows and items would still be missing.
        calls::AnswerAll(w, DialogueManager::Current());
        w.StepSeconds(1.5f);
    }
    eng::GameObject* UpgradesTab() { return ProgressionManager::Current()->upgradeShop.Get(); }
};

TEST_F(ProgressionScene, EarningUnlocksTheNextTicketRowAndAReloadKeepsIt) {
    Load();
    ProgressionManager* progression = ProgressionManager::Current();
    ASSERT_NE(progression, nullptr);
    ASSERT_NE(progression->CurrentGoal(), nullptr);
    // Read from the shipped table, so the earning below fits the goal exactly; the label check
    // pins the amount to 4.
    const double first = progression->CurrentGoal()->moneyNeeded;
    ASSERT_NE(UpgradesTab(), nullptr);
    EXPECT_FALSE(UpgradesTab()->activeSelf());
    EXPECT_TRUE(Locked("Pocket Change"));
    EXPECT_EQ(progression->progressionBarLabel.Get()->text, "0<space=4>/<space=4>4");

    // The first goal brings the upgrade catalog; the next the first act's catalog and its ticket.
    Earn(first);
    ASSERT_NE(Item("Upgrade Catalog"), nullptr);
    // Earns exactly what the second goal asks for, and its completion sets the running total back
    // to 0.
    Earn(progression->CurrentGoal()->moneyNeeded);
    EXPECT_FALSE(Locked("Pocket Change"));
    ASSERT_NE(Item("Act 1 Catalog"), nullptr);
    EXPECT_EQ(SaveData::Current()->layerOne.totalMoneyEarnedThisProgressionGoal, 0);
    // Guards the step further down: the 3 earned there must not complete this goal.
    EXPECT_GT(progression->CurrentGoal()->moneyNeeded, 15);

    // Both catalogs opened at the table.
    Player::Current()->OpenTicket(Item("Upgrade Catalog"), false);
    // OpenTicket is the player's own path, which applies the catalog's effect and uses the item
    // up.
    Player::Current()->OpenTicket(Item("Act 1 Catalog"), false);
    EXPECT_TRUE(UpgradesTab()->activeSelf());
    EXPECT_TRUE(TicketShop::Current()->catalogs[0].Get()->activeSelf());
    Earn(3);
    // Written after both catalogs were opened and 3 was earned, so all of it has to come back from
    // the save in the next Load.
    SaveManager::Current()->Save();

    Load();
    // The earlier pointer belonged to the scene that has just been replaced.
    progression = ProgressionManager::Current();
    EXPECT_FALSE(Locked("Pocket Change"));
    // Still locked, which shows that the load opens reached goals only and not simply every row.
    EXPECT_TRUE(Locked("Clover Patch"));
    EXPECT_TRUE(UpgradesTab()->activeSelf());
    EXPECT_TRUE(TicketShop::Current()->catalogs[0].Get()->activeSelf());
    EXPECT_EQ(Item("Upgrade Catalog"), nullptr);
    EXPECT_EQ(Item("Act 1 Catalog"), nullptr);
    EXPECT_EQ(SaveData::Current()->layerOne.totalMoneyEarnedThisProgressionGoal, 3);
    // The bar holds the fraction, here 3 divided by the goal's amount, worked out in double and
    // then narrowed to float.
    EXPECT_FLOAT_EQ(progression->progressionBar.Get()->Current,
                    static_cast<float>(3 / progression->CurrentGoal()->moneyNeeded));
}

TEST_F(ProgressionScene, AnUnopenedCatalogComesBackOnce) {
    Load();
    Earn(4);
    TableItem* catalog = Item("Upgrade Catalog");
    ASSERT_NE(catalog, nullptr);
    SaveManager::Current()->Save();

    Load();
    // The saved table and the re-claimed goal could each bring a catalog, so copies are counted;
    // Item() would stop at the first and hide a second.
    int copies = 0;
    for (auto& item : Player::Current()->TableItems())
        if (item.Get() && item.Get()->Id() == "Upgrade Catalog") ++copies;
    EXPECT_EQ(copies, 1);
}

TEST_F(ProgressionScene, TheGoalBarSitsAtTheTopCentreClearOfTheMoneyAndTheShop) {
    Load();
    auto* bar = ProgressionManager::Current()->progressionBar.Get();
    ASSERT_NE(bar, nullptr);
    // The whole group, frame included.
    const eng::Rect barRect = bar->gameObject()->parent()->GetComponent<eng::RectTransform>()->WorldRect();
    // The money display and the shop are searched for under the bar's own canvas, so all the
    // rectangles compared below belong to one HUD.
    eng::Canvas* hud = bar->gameObject()->GetComponentInParent<eng::Canvas>();
    ASSERT_NE(hud, nullptr);
    eng::GameObject* money = hud->gameObject()->Find("Money");
    ASSERT_NE(money, nullptr);
    const eng::Rect moneyRect = money->GetComponent<eng::RectTransform>()->WorldRect();
    EXPECT_FALSE(barRect.Overlaps(moneyRect));
    eng::GameObject* shop = hud->gameObject()->Find("ShopPanel");
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(barRect.Overlaps(shop->GetComponent<eng::RectTransform>()->WorldRect()));
    const eng::Rect canvasRect = hud->GetComponent<eng::RectTransform>()->WorldRect();
    // The left edge lies beyond the first fifth of the width, and the middle of the bar may be off
    // the canvas centre by at most 1 unit.
    EXPECT_GT(barRect.x, canvasRect.x + canvasRect.w * 0.2f);
    EXPECT_NEAR(barRect.x + barRect.w / 2, canvasRect.x + canvasRect.w / 2, 1);
    // y grows upwards, so this places the bar's lower edge in the top fifth of the canvas.
    EXPECT_GT(barRect.y, canvasRect.y + canvasRect.h * 0.8f);
}

}  // namespace
