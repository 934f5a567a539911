/*
 * Checks the shop's rows without the effects they buy: where a row is placed, when it is locked or
 * sold out, and what a purchase costs. The tests first register upgrades, then make the shop and
 * step a frame, and only then ask for rows by id.
 */
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"
#include "Upgrades/UpgradeShop.h"
#include "unit/UI/Ticket Shop/ShopFixture.h"

namespace {

using UpgradeShopTest = ShopFixture;

// Both list parents are assigned before the caller's first step, so the rows have somewhere to go.
UpgradeShop* MakeShop(eng::GameObject* parent) {
    auto* obj = eng::GameObject::Create("UpgradeShop", parent);
    auto* shop = obj->AddComponent<UpgradeShop>();
    auto* main = eng::GameObject::Create("Main", obj);
    eng::RectTransform::Ensure(main);
    auto* secondary = eng::GameObject::Create("Secondary", obj);
    eng::RectTransform::Ensure(secondary);
    shop->shopPanelParent = main;
    shop->secondaryShopPanelParent = secondary;
    return shop;
}

// Reads the ids in child order, skipping children that are not rows.
std::vector<std::string> Order(eng::GameObject* list) {
    std::vector<std::string> ids;
    for (auto& child : list->children())
        if (auto* row = child->GetComponent<ShopPanel>()) ids.push_back(row->Data.id);
    return ids;
}

TEST_F(UpgradeShopTest, LoadLocksTheMainListOpensTheSecondaryAndMarksSoldOutRows) {
    AddUpgrade("Trash Can", 1, 100, 1, 1);
    AddUpgrade("Fan", 1, 200, 1, 0);
    // Two of five units are bought, so the row is not sold out, and the final 1 puts it in the
    // secondary list.
    AddUpgrade("Scratch Luck", 5, 50, 2, 2, 1);
    UpgradeShop* shop = MakeShop(canvas);
    w.Step();
    shop->LoadData();
    EXPECT_TRUE(shop->GetPanel("Trash Can")->IsLocked);
    EXPECT_TRUE(shop->GetPanel("Fan")->IsLocked);
    EXPECT_FALSE(shop->GetPanel("Scratch Luck")->IsLocked);
    EXPECT_TRUE(shop->GetPanel("Trash Can")->AllBought);
    EXPECT_FALSE(shop->GetPanel("Fan")->AllBought);
    EXPECT_EQ(shop->GetPanel("Scratch Luck")->Data.panelIndex, 1);
    EXPECT_EQ(shop->GetPanel("Scratch Luck")->gameObject()->parent(), shop->secondaryShopPanelParent.Get());
}

// The price doubles per unit: 10 and then 20 leave 70 of the 100. The refused third attempt takes
// nothing.
TEST_F(UpgradeShopTest, BuyingCountsTheUnitAndTheLastUnitSellsTheRowOut) {
    AddUpgrade("Fan Speed", 2, 10, 2);
    UpgradeShop* shop = MakeShop(canvas);
    w.Step();
    ShopPanel* row = shop->GetPanel("Fan Speed");
    SetMoney(100);
    EXPECT_TRUE(row->TryBuy(-1));
    EXPECT_EQ(save->layerOne.upgradeDataDict["Fan Speed"].buyCount, 1);
    EXPECT_EQ(PriceText(row), "$ 20");
    EXPECT_TRUE(row->TryBuy(-1));
    EXPECT_TRUE(row->AllBought);
    EXPECT_EQ(row->levelLabel.Get()->label.Get()->text, "Maxed");
    EXPECT_FALSE(row->TryBuy(-1));
    EXPECT_DOUBLE_EQ(Money(), 70);
}

TEST_F(UpgradeShopTest, UnlockedMainRowsComeFirstInTableOrderAndLockedOnesFollowReversed) {
    AddUpgrade("A", 1, 1, 1);
    AddUpgrade("B", 1, 1, 1);
    AddUpgrade("C", 1, 1, 1);
    AddUpgrade("D", 1, 1, 1);
    UpgradeShop* shop = MakeShop(canvas);
    w.Step();
    for (const char* id : {"A", "B", "C", "D"}) shop->GetPanel(id)->SetLocked(true);
    // Unlocking C moves it to the top, while the locked A, B and D follow as D, B, A.
    shop->GetPanel("C")->SetLocked(false);
    EXPECT_EQ(Order(shop->shopPanelParent.Get()), (std::vector<std::string>{"C", "D", "B", "A"}));
}

}  // namespace
