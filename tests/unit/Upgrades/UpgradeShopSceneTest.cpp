// The upgrade shop in the booted game scene with the shipped tables: purchases through the rows take
// effect on the table's gadgets at once, and a reload rebuilds the same effects from the saved counts.
#include <gtest/gtest.h>

#include <string>

#include "Achievements/AchievementManager.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/backends/null/TestWorld.h"

namespace {

class UpgradeShopScene : public ::testing::Test {
protected:
    eng::TestWorld w;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
    }
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil(
            [] {
                SaveManager* saves = SaveManager::Current();
                return saves && !saves->IsRebuilding();
            },
            5));
        w.Step();
    }
    void Reload() {
        SaveManager::Current()->Save();
        Load();
    }
    // A press on the row of `id`, opened first as the money goals would.
    void Press(const std::string& id, int times = 1) {
        ShopPanel* row = UpgradeShop::Current()->GetPanel(id);
        ASSERT_NE(row, nullptr) << id;
        row->SetLocked(false);
        for (int i = 0; i < times; ++i) row->TryBuy(-1);
    }
    void SetMoney(double money) { PlayerWallet::Current()->SetMoney(money); }
    int ItemsWithId(const std::string& id) {
        int n = 0;
        for (auto& weak : Player::Current()->TableItems())
            if (TableItem* item = weak.Get(); item && !item->IsMarkedForDestroy() && item->Id() == id) ++n;
        return n;
    }
};

TEST_F(UpgradeShopScene, BoughtGadgetsAndTuningsComeBackFromTheCountsAfterAReload) {
    SetMoney(1e12);
    EXPECT_FALSE(TrashCan::IsActive());
    Press("Trash Can");
    Press("Fan Speed", 3);
    EXPECT_TRUE(TrashCan::IsActive());
    EXPECT_EQ(Fan::Current()->SpeedMult, 1.953125f);  // 1.25 three times
    EXPECT_FALSE(Fan::Current()->gameObject()->activeSelf());
    EXPECT_FALSE(Mundo::Current()->gameObject()->activeSelf());

    Reload();
    EXPECT_EQ(SaveData::Current()->layerOne.upgradeDataDict.Find("Fan Speed")->buyCount, 3);
    EXPECT_TRUE(TrashCan::Current()->gameObject()->activeSelf());
    EXPECT_TRUE(TrashCan::IsActive());
    EXPECT_EQ(Fan::Current()->SpeedMult, 1.953125f);
    EXPECT_FALSE(Fan::Current()->gameObject()->activeSelf());
    EXPECT_FALSE(Mundo::Current()->gameObject()->activeSelf());
}

TEST_F(UpgradeShopScene, TheBadgeCollectionLiesOnTheTableOnceWhateverBringsItBack) {
    SetMoney(1e6);
    Press("Badge Collection");
    w.StepSeconds(1);
    EXPECT_EQ(ItemsWithId("Badge Collection"), 1);
    // Applied again while it lies there (the replay does so after every load).
    UpgradeShop::Current()->ApplyUpgrade("Badge Collection");
    EXPECT_EQ(ItemsWithId("Badge Collection"), 1);

    Reload();
    w.StepSeconds(1);
    EXPECT_EQ(ItemsWithId("Badge Collection"), 1);
}

TEST_F(UpgradeShopScene, SpendingTheLastMoneyOnAnUpgradeStartsTheBankruptcyLadder) {
    const auto& calls = DialogueManager::Current()->queuedDialogues;
    const size_t before = calls.size();
    const double sizePrice = UpgradeShop::Current()->GetPanel("Scratch Size_Base Coin")->CalculatePrice();
    SetMoney(sizePrice + 1);
    w.log().Clear();
    Press("Scratch Size_Base Coin");
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), 1);
    EXPECT_FALSE(AchievementManager::AchievementGotten("Spend Last Money On Upgrade"));
    EXPECT_EQ(calls.size(), before);

    SetMoney(UpgradeShop::Current()->GetPanel("Trash Can")->CalculatePrice());
    Press("Trash Can");
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), 0);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Spend Last Money On Upgrade"));
    // An empty table: the bankruptcy call brings a loan.
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back(), "bankrupt");
    w.StepSeconds(1);
    EXPECT_EQ(ItemsWithId("Loan"), 1);
}

TEST_F(UpgradeShopScene, TimeMachineComesWithTheUnitThatMaxesWarpSpeed) {
    SetMoney(1e20);
    const int cap = UpgradeShop::Current()->GetPanel("Warp Speed")->Data.upgradeCount;
    ASSERT_GT(cap, 1);
    w.log().Clear();
    Press("Warp Speed", cap - 1);
    EXPECT_FALSE(AchievementManager::AchievementGotten("Time machine"));
    Press("Warp Speed");
    EXPECT_TRUE(AchievementManager::AchievementGotten("Time machine"));
    float expected = 1;
    for (int i = 0; i < cap; ++i) expected *= 1.2f;
    EXPECT_EQ(EggTimer::Current()->MultMultiplier, expected);
}

}  // namespace
