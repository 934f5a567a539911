// The upgrade shop in the booted game scene with the shipped tables: purchases through the rows take
// effect on the table's gadgets at once, and a reload rebuilds the same effects from the saved counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Achievements/AchievementManager.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "unit/Scenes/GameSceneFixture.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Dialogue/DialogueManager.h"
#include "unit/Dialogue/CallDriver.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

class UpgradeShopScene : public GameSceneFixture {
protected:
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
    DialogueManager* dm = DialogueManager::Current();
    ASSERT_NE(dm, nullptr);
    const size_t before = calls::Requested(dm).size();
    const double sizePrice = UpgradeShop::Current()->GetPanel("Scratch Size_Base Coin")->CalculatePrice();
    SetMoney(sizePrice + 1);
    w.log().Clear();
    Press("Scratch Size_Base Coin");
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), 1);
    EXPECT_FALSE(AchievementManager::AchievementGotten("Spend Last Money On Upgrade"));
    EXPECT_EQ(calls::Requested(dm).size(), before);

    SetMoney(UpgradeShop::Current()->GetPanel("Trash Can")->CalculatePrice());
    Press("Trash Can");
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), 0);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Spend Last Money On Upgrade"));
    // An empty table: the bankruptcy call brings a loan once it has been heard.
    const auto requested = calls::Requested(dm);
    ASSERT_EQ(requested.size(), before + 1);
    EXPECT_EQ(requested.back(), "bankrupt");
    EXPECT_EQ(ItemsWithId("Loan"), 0);
    calls::AnswerAll(w, dm);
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

// The upgrade page as a player sees it after a reload, top to bottom: the always open list (the
// collection and the coin ladder) first, then the main list with its open rows in table order and
// the padlocked ones after them; a purchase does not move the coin ladder.
TEST_F(UpgradeShopScene, TheUpgradeListKeepsItsOrderAfterAReloadAndAPurchase) {
    SaveData* save = SaveData::Current();
    save->layerOne.lastUnlockedProgressionGoal = 4500;
    save->layerOne.claimedCustomTableItems = {"Upgrade Catalog"};
    Reload();
    UpgradeShop* shop = UpgradeShop::Current();
    ASSERT_NE(shop, nullptr);

    // Open the page with a click on its tab.
    eng::GameObject* tab = nullptr;
    for (eng::GameObject* g = shop->GetPanel("Trash Can")->gameObject(); g && !tab; g = g->parent())
        tab = g->Find("TabUpgrades");
    ASSERT_NE(tab, nullptr);
    eng::Canvas* canvas = tab->GetComponentInParent<eng::Canvas>();
    const eng::Vec2 at =
        canvas->CanvasToScreen(tab->GetComponent<eng::RectTransform>()->WorldRect().Center());
    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.Step();
    w.PointerUp(at);
    w.Step(2);

    // The shown rows by their place on the screen.
    auto shown = [&] {
        std::vector<std::pair<float, std::string>> rows;
        for (auto& [id, weak] : shop->shopPanelDict)
            if (ShopPanel* row = weak.Get(); row && row->gameObject()->activeInHierarchy())
                rows.emplace_back(-row->GetComponent<eng::RectTransform>()->WorldRect().Center().y, id);
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> ids;
        for (auto& [y, id] : rows) ids.push_back(id);
        return ids;
    };
    const std::vector<std::string> open = {
        "Badge Collection",    "Tin Coin",    "Scratch Size_Base Coin", "Trash Can",
        "Scratch Luck",        "Scratch Bot", "Scratch Bot Speed",      "Scratch Bot Capacity",
        "Scratch Bot Strength"};
    const std::vector<std::string> padlocked = {"Buying Speed",   "Egg Timer",        "Fan",
                                                "Fan Battery",    "Fan Speed",        "Mundo",
                                                "Mundo Speed",    "Spell Book",       "Spell Charge Speed",
                                                "Sticky Mat",     "Subscription Bot", "The Machine",
                                                "Timer Capacity", "Timer Charge",     "Warp Speed"};
    // The open rows in this exact order on top; the padlocked ones, in either table direction
    // (a purchase and an unlock each sort them their own way), all below.
    auto check = [&](const char* when) {
        std::vector<std::string> ids = shown();
        ASSERT_EQ(ids.size(), open.size() + padlocked.size()) << when;
        EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + open.size()), open) << when;
        std::vector<std::string> rest(ids.begin() + open.size(), ids.end());
        std::sort(rest.begin(), rest.end());
        EXPECT_EQ(rest, padlocked) << when;
    };
    check("after the reload");
    SetMoney(1000);
    Press("Scratch Luck");
    w.Step(2);
    check("after a purchase");
}

}  // namespace
