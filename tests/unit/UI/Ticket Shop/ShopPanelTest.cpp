/*
 * Tests a single shop row, built without a shop around it: its price, its purchases and its looks.
 * CalculatePrice returns the price and also refreshes the label's text and colour, so tests call
 * it again after changing money or count. A purchase runs through TryBuy, where -1 takes the count
 * from the selector and a positive number buys exactly that many units. A successful one takes the
 * money and raises OnBought once per unit, while a refused one leaves the money alone and raises
 * nothing.
 */
#include <limits>

#include "Player/Player.h"
#include "UI/ProgressBar.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"
#include "unit/UI/Ticket Shop/ShopFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

using ShopPanelTest = ShopFixture;

TEST_F(ShopPanelTest, UpgradePricesGrowPerBoughtUnitAndSoldOutCostsNothing) {
    struct Case {
        int count;
        double base;
        float increase;
        int bought;
        double price;
    };
    // With 4 of 5 bought the price is 10 x 2^4 = 160. With 5 of 5 the formula would give 320, but
    // a sold-out upgrade costs 0. A count of 1 follows neither rule and stays at 300. The last
    // case is 100 x 1.15^2 = 132.25, which becomes 132.
    const Case cases[] = {
        {10, 100, 1.5f, 2, 225},   // 100 x 1.5^2
        {5, 10, 2, 4, 160},        // the last unit
        {5, 10, 2, 5, 0},          // nothing left
        {1, 300, 3, 0, 300},       // single purchase
        {1, 300, 3, 1, 300},       // still its base price once owned
        {10, 100, 1.15f, 2, 132},  // rounded
    };
    for (const Case& c : cases) {
        // The first and the last case both get the id Up10_2. That works because AddUpgrade writes
        // the definition and the save record again before the new row is built.
        const std::string id = "Up" + std::to_string(c.count) + "_" + std::to_string(c.bought);
        AddUpgrade(id, c.count, c.base, c.increase, c.bought);
        EXPECT_DOUBLE_EQ(Row(id)->CalculatePrice(), c.price) << id;
    }
}

TEST_F(ShopPanelTest, TicketPriceIsForTheSelectedCountAndTheLabelTurnsRedWhenUnaffordable) {
    AddTicket("Lucky", 100, 0);
    MultiBuyPanel* selector = Selector({1, 5});
    ShopPanel* row = Row("Lucky");
    // One short of 5 x 100, though enough for four units, so the colour must depend on the whole
    // price.
    SetMoney(499);
    selector->multiBuyCount = 5;
    EXPECT_DOUBLE_EQ(row->CalculatePrice(), 500);
    EXPECT_EQ(PriceText(row), "$ 500");
    // Green is 0 in the red of an unaffordable price and 1 otherwise. Having exactly the price,
    // 500 of 500, counts as affordable.
    EXPECT_EQ(row->priceLabel.Get()->color.g, 0);
    SetMoney(500);
    row->CalculatePrice();
    EXPECT_EQ(row->priceLabel.Get()->color.g, 1);
}

TEST_F(ShopPanelTest, MultiBuyPurePricesAndCounts) {
    MultiBuyPanel* selector = Selector({1, 5});
    selector->multiBuyCount = 5;
    // The form with four arguments takes bought, count, base and increase. 3 of 3 is sold out and
    // costs 0, and 2 of 3 costs 10 x 2^2 = 40 whatever the selector says. The form with one
    // argument multiplies by the selected count without rounding: 12.5 x 5 = 62.5.
    EXPECT_DOUBLE_EQ(MultiBuyPanel::GetPrice(3, 3, 10, 2), 0);
    EXPECT_DOUBLE_EQ(MultiBuyPanel::GetPrice(2, 3, 10, 2), 40);
    EXPECT_DOUBLE_EQ(MultiBuyPanel::GetPrice(12.5), 62.5);
    EXPECT_EQ(MultiBuyPanel::GetBuyCount(true, 0, 10), 1);  // upgrades never multi-buy
    EXPECT_EQ(MultiBuyPanel::GetBuyCount(false, 0, 0), 5);  // no cap
    EXPECT_EQ(MultiBuyPanel::GetBuyCount(false, 0, 10), 5);
    // 10 - 7 leaves 3, which is less than the selected 5.
    EXPECT_EQ(MultiBuyPanel::GetBuyCount(false, 7, 10), 3);  // capped by what is left
}

TEST_F(ShopPanelTest, PressPaysTheShownPriceAndRaisesOneBoughtPerUnit) {
    AddTicket("Lucky", 100, 0);
    Selector({1, 3})->multiBuyCount = 3;
    ShopPanel* row = Row("Lucky");
    int units = 0;
    auto sub = row->OnBought.Subscribe([&](ShopPanel*, const ShopItemData& d) {
        EXPECT_EQ(d.id, "Lucky");
        ++units;
    });
    SetMoney(1000);
    row->button.Get()->Press();
    EXPECT_EQ(units, 3);
    EXPECT_DOUBLE_EQ(Money(), 700);
    // The sound belongs to the press, so three units still play it once.
    EXPECT_EQ(Played(), (std::vector<std::string>{"buy"}));
}

TEST_F(ShopPanelTest, MultiBuyNeverTouchesAnUpgradeRow) {
    AddUpgrade("Fan Speed", 10, 50, 2);
    Selector({1, 5})->multiBuyCount = 5;
    ShopPanel* row = Row("Fan Speed");
    int units = 0;
    auto sub = row->OnBought.Subscribe([&](ShopPanel*, const ShopItemData&) { ++units; });
    SetMoney(1000);
    // A selected count of 5 would make this 250 if it applied to upgrades.
    EXPECT_DOUBLE_EQ(row->CalculatePrice(), 50);
    EXPECT_TRUE(row->TryBuy(-1));
    EXPECT_EQ(units, 1);
    EXPECT_DOUBLE_EQ(Money(), 950);
}

TEST_F(ShopPanelTest, RefusalsAnswerFalseAndOnlyAnUnpaidOrFullTablePlaysTheError) {
    AddTicket("Lucky", 100, 0);
    ShopPanel* row = Row("Lucky");
    int units = 0;
    auto sub = row->OnBought.Subscribe([&](ShopPanel*, const ShopItemData&) { ++units; });
    // Far more than the price, so the first two refusals cannot come from a lack of money.
    SetMoney(1000);

    row->SetLocked(true);
    EXPECT_FALSE(row->TryBuy(-1));
    EXPECT_TRUE(Played().empty());  // a locked row is silent
    row->SetLocked(false);

    row->UpdateAllBought(true, false);
    EXPECT_FALSE(row->TryBuy(-1));
    EXPECT_TRUE(Played().empty());
    // Clears the sold-out state. Otherwise the next TryBuy would be refused silently and never
    // reach the money check.
    row->UpdateAllBought(false, true);

    SetMoney(99);
    EXPECT_FALSE(row->TryBuy(-1));
    // Nothing clears the recorder in this test, so a single entry also shows that the earlier
    // refusals made no sound.
    EXPECT_EQ(Played(), (std::vector<std::string>{"error"}));
    EXPECT_DOUBLE_EQ(Money(), 99);
    EXPECT_EQ(units, 0);
}

TEST_F(ShopPanelTest, AFullTableRefusesWithoutTakingMoney) {
    AddTicket("Lucky", 10, 0);
    auto* player = eng::GameObject::Create("Player")->AddComponent<Player>();
    // 198 + 5 = 203 items are too many, while 198 + 2 = 200 are still accepted below. A purchase
    // that does not fit is refused whole and not cut down to what fits.
    for (int i = 0; i < 198; ++i)
        player->TableItems().emplace_back(eng::GameObject::Create("Item")->AddComponent<TableItem>());
    auto* fullLabel = eng::GameObject::Create("Full", canvas)->AddComponent<eng::Label>();
    // Hidden first, so finding it active later shows that the refusal turned it on.
    fullLabel->gameObject()->SetActive(false);
    player->tableFullLabel = fullLabel;
    Selector({1, 5})->multiBuyCount = 5;
    ShopPanel* row = Row("Lucky");
    int units = 0;
    auto sub = row->OnBought.Subscribe([&](ShopPanel*, const ShopItemData&) { ++units; });
    SetMoney(1000);
    EXPECT_FALSE(row->TryBuy(-1));
    EXPECT_EQ(units, 0);
    EXPECT_DOUBLE_EQ(Money(), 1000);
    EXPECT_EQ(Played(), (std::vector<std::string>{"error"}));
    EXPECT_TRUE(fullLabel->gameObject()->activeSelf());
    // Two more still fit.
    EXPECT_TRUE(row->TryBuy(2));
    EXPECT_EQ(units, 2);
}

// The price is above the achievement's limit, so only the way of buying can hold it back. At the
// selected count of 5 the price would be 1.5e15, more than the 1e15 at hand, so success also shows
// that the selector is ignored.
TEST_F(ShopPanelTest, MachinePurchasePaysTheBareBasePriceAndNeverGrantsTheAchievement) {
    AddTicket("Big", 3e14, 0);
    Selector({1, 5})->multiBuyCount = 5;
    ShopPanel* row = Row("Big");
    int units = 0;
    auto sub = row->OnBought.Subscribe([&](ShopPanel*, const ShopItemData&) { ++units; });
    SetMoney(1e15);
    EXPECT_TRUE(row->TryBuy(1));
    EXPECT_EQ(units, 1);
    EXPECT_DOUBLE_EQ(Money(), 1e15 - 3e14);
    EXPECT_FALSE(w.log().Contains("Spend all the worlds money"));
    EXPECT_TRUE(Played().empty());  // only a press plays "buy"
}

// The limit itself does not count: 2e14 grants nothing and 2e14 + 1 does, a difference a double
// still holds exactly. "Exact" has to be bought first, because the log is not cleared in between.
TEST_F(ShopPanelTest, SpendingAchievementNeedsAPressAboveTwoHundredTrillion) {
    AddTicket("Exact", 2e14, 0);
    AddTicket("Above", 2e14 + 1, 0);
    SetMoney(1e15);
    EXPECT_TRUE(Row("Exact")->TryBuy(-1));
    EXPECT_FALSE(w.log().Contains("Spend all the worlds money"));
    EXPECT_TRUE(Row("Above")->TryBuy(-1));
    EXPECT_TRUE(w.log().Contains("Spend all the worlds money"));
}

TEST_F(ShopPanelTest, SoldOutSingleUpgradeHidesItsPriceAndReadsOwned) {
    AddUpgrade("Trash Can", 1, 500, 1, 1);
    ShopPanel* row = Row("Trash Can");
    row->UpdateAllBought(true, false);
    // The returned price stays 500 for an owned single purchase. It is the label that gets hidden.
    EXPECT_DOUBLE_EQ(row->CalculatePrice(), 500);
    EXPECT_FALSE(row->priceLabel.Get()->gameObject()->activeSelf());
    EXPECT_FALSE(row->button.Get()->interactable);
    EXPECT_EQ(row->levelLabel.Get()->label.Get()->text, "Owned");

    // UpdateAllBought is not called for these rows, so the text comes from the bought number
    // against the count: 5 of 5 reads "Maxed" and 3 of 5 reads "Lv. 3".
    AddUpgrade("Fan Speed", 5, 10, 2, 5);
    EXPECT_EQ(Row("Fan Speed")->levelLabel.Get()->label.Get()->text, "Maxed");
    AddUpgrade("Fan Battery", 5, 10, 2, 3);
    EXPECT_EQ(Row("Fan Battery")->levelLabel.Get()->label.Get()->text, "Lv. 3");
}

TEST_F(ShopPanelTest, LevelBarIsClampedAndIgnoredOnASoldOutRow) {
    AddTicket("Lucky", 10, 0);
    ShopPanel* row = Row("Lucky");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN has its own case because every ordered comparison with it is false, so a plain clamp
    // could let it through.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.7f, 1}, {-0.5f, 0}, {nan, 0}};
    for (auto [in, out] : cases) {
        row->SetLevelProgress(1, in, false);
        EXPECT_FLOAT_EQ(row->LevelProgress(), out) << in;
        EXPECT_FLOAT_EQ(row->levelBar.Get()->Current, out);
    }
    // The last argument marks the top level and fills the bar whatever the given progress is, so
    // 0.1 shows as 1.
    row->SetLevelProgress(3, 0.1f, true);
    EXPECT_FLOAT_EQ(row->LevelProgress(), 1);
    row->UpdateAllBought(true, false);
    row->SetLevelProgress(3, 0.1f, false);
    EXPECT_FLOAT_EQ(row->LevelProgress(), 1);
}

TEST_F(ShopPanelTest, JackpotBadgesAndTitleColour) {
    AddTicket("Lucky", 10, 0);
    save->layerOne.jackpotsGotten.push_back("Lucky");
    ShopPanel* row = Row("Lucky");
    EXPECT_TRUE(row->jackpotIcon.Get()->gameObject()->activeSelf());
    EXPECT_FALSE(row->superJackpotIcon.Get()->gameObject()->activeSelf());
    EXPECT_EQ(row->titleLabel.Get()->color.b, row->jackpotTextcolor.b);
    // The ticket is now in both lists and the super jackpot decides the title colour. The row
    // already exists, so the test has to call UpdateJackpotIcon to make it look again.
    save->layerOne.superJackpotsGotten.push_back("Lucky");
    row->UpdateJackpotIcon();
    EXPECT_TRUE(row->superJackpotIcon.Get()->gameObject()->activeSelf());
    EXPECT_EQ(row->titleLabel.Get()->color.b, row->superJackpotTextcolor.b);
}

TEST_F(ShopPanelTest, LockingShowsTheCoverAndRaisesTheEvent) {
    AddTicket("Lucky", 10, 0);
    ShopPanel* row = Row("Lucky");
    int raised = 0;
    auto sub = row->OnLockedUpdated.Subscribe([&](ShopPanel*) { ++raised; });
    row->SetLocked(true);
    EXPECT_TRUE(row->lockedObjects[0].Get()->activeSelf());
    EXPECT_FALSE(row->nonlockedObjects[0].Get()->activeSelf());
    row->SetLocked(false);
    EXPECT_FALSE(row->lockedObjects[0].Get()->activeSelf());
    // Locking and unlocking raise the event once each.
    EXPECT_EQ(raised, 2);
}

TEST_F(ShopPanelTest, LevelUpEffectRisesFadesAndHides) {
    AddTicket("Lucky", 10, 0);
    ShopPanel* row = Row("Lucky");
    eng::Label* label = row->levelUpLabel.Get();
    // Read before the effect starts, because the effect moves the label.
    const float startY = label->rectTransform()->anchoredPosition.y;
    row->PlayLevelUpEffect();
    EXPECT_EQ(Played(), (std::vector<std::string>{"levelUp"}));
    EXPECT_TRUE(label->gameObject()->activeSelf());
    w.StepSeconds(0.25f);
    EXPECT_GT(label->rectTransform()->anchoredPosition.y, startY);
    EXPECT_LT(label->color.a, 1);
    // A second level-up mid-way starts over from the bottom.
    row->PlayLevelUpEffect();
    // No frame has run since the second call, so the call itself must reset position and alpha.
    EXPECT_FLOAT_EQ(label->rectTransform()->anchoredPosition.y, startY);
    EXPECT_FLOAT_EQ(label->color.a, 1);
    w.StepSeconds(0.7f);
    EXPECT_FALSE(label->gameObject()->activeSelf());
    // The end point is measured from startY, not from the height at which the first run was cut
    // off.
    EXPECT_FLOAT_EQ(label->rectTransform()->anchoredPosition.y, startY + row->levelUpLabelMoveYAmount);
}

TEST_F(ShopPanelTest, FinalChanceRowHidesItsLevelGroup) {
    AddTicket("Final Chance", 10, 4);
    ShopPanel* row = Row("Final Chance");
    // Nothing but Row() has run, so filling the row with its data must already hide the group.
    EXPECT_FALSE(row->levelLabelBarGroup.Get()->activeSelf());
}

}  // namespace
