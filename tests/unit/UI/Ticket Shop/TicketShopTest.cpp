/*
 * Tests the ticket shop as a whole: which tickets get a row, where the rows go, and how they
 * follow the save, the wallet and the language. Tickets, act and progress are written first,
 * because the shop reads them when it is filled. Tests of the listing call PopulateShop
 * themselves. Tests of pages, money events, purchases or language step the world instead, so that
 * the shop's own first frame fills it and connects it. LoadData comes after the rows exist, since
 * it locks and levels them.
 */
#include <algorithm>

#include "Localization/LocalizationManager.h"
#include "Progression/ProgressionManager.h"
#include "UI/Ticket Shop/Scripts/Catalog.h"
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"
#include "unit/UI/Ticket Shop/ShopFixture.h"

namespace {

using TicketShopTest = ShopFixture;

// Keeps the order of shopPanelList, so comparing the result checks order and missing rows as well
// as content.
std::vector<std::string> RowIDs(TicketShop* shop) {
    std::vector<std::string> ids;
    for (auto& r : shop->shopPanelList) ids.push_back(r.Get()->Data.id);
    return ids;
}

TEST_F(TicketShopTest, RowsFollowTheActAndFinalChancesOfEarlierCatalogsAreNotListed) {
    AddTicket("Day Job", 0, 0);
    AddTicket("Hidden", 5, -1);
    AddTicket("One", 10, 1);
    AddTicket("Final Chance_1", 10, 1);
    AddTicket("Two", 20, 2);
    AddTicket("Final Chance_2", 20, 2);
    AddTicket("Three", 30, 3);
    AddTicket("Final Chance_4", 40, 4);
    AddTicket("Five", 50, 5);
    struct Case {
        int act;
        std::vector<std::string> ids;
    };
    // Ordinary tickets of earlier catalogs stay, but in act 2 Final Chance_1 is gone because its
    // catalog is behind the act. Catalog 4 is the exception: Final Chance_4 is still listed in act
    // 5. "Hidden", with catalog -1, appears in no act.
    const Case cases[] = {
        {1, {"Day Job", "One", "Final Chance_1"}},
        {2, {"Day Job", "One", "Two", "Final Chance_2"}},
        {4, {"Day Job", "One", "Two", "Three", "Final Chance_4"}},
        {5, {"Day Job", "One", "Two", "Three", "Final Chance_4", "Five"}},
    };
    for (const Case& c : cases) {
        save->currentAct = c.act;
        TicketShop* shop = Shop(4);
        shop->PopulateShop();
        EXPECT_EQ(RowIDs(shop), c.ids) << "act " << c.act;
        // Each act gets a shop of its own, and the step gives the world a frame to drop the old
        // one before the next is built.
        eng::GameObject::Destroy(shop->gameObject());
        w.Step();
    }
}

TEST_F(TicketShopTest, RowsGoToTheirPageTheLastPageTakesLaterCatalogsAndBaseRowsComeFirst) {
    save->currentAct = 5;
    AddTicket("Day Job", 0, 0);
    AddTicket("One", 10, 1);
    AddTicket("Five", 50, 5);
    AddTicket("Snack", 1, 0);
    TicketShop* shop = Shop(4);
    shop->PopulateShop();
    EXPECT_EQ(shop->GetPanel("One")->gameObject()->parent(), shop->catalogs[0].Get());
    // Catalog n goes to catalogs[n - 1]. Catalog 5 has no page among four, so its row lands on the
    // last one, catalogs[3].
    EXPECT_EQ(shop->GetPanel("Five")->gameObject()->parent(), shop->catalogs[3].Get());
    eng::GameObject* list = shop->shopPanelParent.Get();
    EXPECT_EQ(shop->GetPanel("Snack")->gameObject()->parent(), list);
    const auto& children = list->children();
    // Shop() put the pages into the list before any row existed, so the base rows must be inserted
    // ahead of them. "Snack" comes second although it was added to the table after "Five".
    EXPECT_EQ(children[0].get(), shop->GetPanel("Day Job")->gameObject());
    EXPECT_EQ(children[1].get(), shop->GetPanel("Snack")->gameObject());
    EXPECT_EQ(children[2].get(), shop->catalogs[0].Get());
}

TEST_F(TicketShopTest, WithoutPagesEveryRowGoesToTheBaseList) {
    AddTicket("Day Job", 0, 0);
    AddTicket("One", 10, 1);
    TicketShop* shop = Shop(0);
    shop->PopulateShop();
    // Catalog 1 has no page here, so the row falls back to the base list and the empty vector is
    // not indexed.
    EXPECT_EQ(shop->GetPanel("One")->gameObject()->parent(), shop->shopPanelParent.Get());
}

TEST_F(TicketShopTest, FirstFrameShowsOnlyClaimedPagesWithoutRaisingAndShowCatalogRaisesLater) {
    AddTicket("Day Job", 0, 0);
    // "Act 2 Catalog" stands for page 2, which is catalogs[1]. The other claimed item opens no
    // page.
    save->layerOne.claimedCustomTableItems = {"Act 2 Catalog", "Upgrade Catalog"};
    TicketShop* shop = Shop(4);
    std::vector<int> raised;
    // Subscribed before the first frame, so an event raised while the claimed pages are restored
    // would be caught.
    auto sub = events->OnCatalogUnlocked.Subscribe([&](int n) { raised.push_back(n); });
    w.Step();
    std::vector<bool> shown;
    for (auto& p : shop->catalogs) shown.push_back(p.Get()->activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(shop->ActiveCatalogs(), 1);
    EXPECT_TRUE(raised.empty());
    shop->ShowCatalog(3, false);
    EXPECT_EQ(raised, (std::vector<int>{3}));
    EXPECT_EQ(shop->ActiveCatalogs(), 2);
    // A page re-claimed after a load raises again: the music picks its catalog up from it.
    shop->ShowCatalog(2, false);
    EXPECT_EQ(raised, (std::vector<int>{3, 2}));
    // Page 2 was already shown, so the event is raised again but the number of shown pages stays
    // 2.
    EXPECT_EQ(shop->ActiveCatalogs(), 2);
}

TEST_F(TicketShopTest, LoadLocksAllButTheFirstRowAndFillsTheLevelBars) {
    AddTicket("Day Job", 0, 0, 4, 2.0f);  // level 1: needs 8
    AddTicket("One", 10, 0, 0, 1.0f);     // a need of 0 shows full
    AddTicket("Two", 20, 0, 10, 1.0f);    // at the cap
    save->layerOne.ticketProgressionDict["Day Job"].level = 1;
    // Level 1 needs 4 x 2^1 = 8 xp, so 2 xp fill the bar to 0.25.
    save->layerOne.ticketProgressionDict["Day Job"].xp = 2;
    save->layerOne.ticketProgressionDict["Two"].level = 10;
    TicketShop* shop = Shop(0);
    w.Step();
    // The step before this has built the rows. All three tickets share catalog 0, so the lock
    // depends on the place in the list and not on the catalog.
    shop->LoadData();
    EXPECT_FALSE(shop->GetPanel("Day Job")->IsLocked);
    EXPECT_TRUE(shop->GetPanel("One")->IsLocked);
    EXPECT_TRUE(shop->GetPanel("Two")->IsLocked);
    EXPECT_FLOAT_EQ(shop->GetPanel("Day Job")->LevelProgress(), 0.25f);
    EXPECT_FLOAT_EQ(shop->GetPanel("One")->LevelProgress(), 1);
    EXPECT_FLOAT_EQ(shop->GetPanel("Two")->LevelProgress(), 1);
    EXPECT_EQ(shop->GetPanel("Two")->levelLabel.Get()->label.Get()->text, "Max");
    EXPECT_EQ(shop->GetPanel("Day Job")->levelLabel.Get()->label.Get()->text, "Lv. 1");
}

TEST_F(TicketShopTest, LastTicketUnlockedIsTheDearestUnlockedRowTheEarlierOnTies) {
    AddTicket("Day Job", 0, 0);
    AddTicket("A", 50, 0);
    AddTicket("B", 50, 0);
    AddTicket("C", 90, 0);
    TicketShop* shop = Shop(0);
    shop->PopulateShop();
    for (auto& r : shop->shopPanelList) r.Get()->SetLocked(true);
    // Cleared so that the check below sees just what GetLastTicketUnlocked logs. Having no
    // unlocked row is a normal answer, null without a message.
    w.log().Clear();
    EXPECT_EQ(shop->GetLastTicketUnlocked(), nullptr);
    EXPECT_FALSE(w.log().Contains("Could not find"));
    // B is unlocked before A and costs the same 50, yet A is returned: a tie goes to the earlier
    // row, not to the earlier unlock.
    shop->GetPanel("B")->SetLocked(false);
    shop->GetPanel("A")->SetLocked(false);
    EXPECT_EQ(shop->GetLastTicketUnlocked()->id, "A");
    shop->GetPanel("C")->SetLocked(false);
    EXPECT_EQ(shop->GetLastTicketUnlocked()->id, "C");
}

TEST_F(TicketShopTest, EveryUnitOfAPressIsDeliveredAndAFinalChanceMarksTheRun) {
    // The plain Final Chance belongs to catalog 4, so the act has to be 4 for it to get a row.
    save->currentAct = 4;
    AddTicket("Day Job", 0, 0);
    AddTicket("Final Chance", 10, 4);
    auto* progression = eng::GameObject::Create("Progression")->AddComponent<ProgressionManager>();
    MultiBuyPanel* selector = Selector({1, 3});
    TicketShop* shop = Shop(4);
    w.Step();
    std::vector<std::string> bought;
    auto sub = shop->OnTicketBought.Subscribe([&](const std::string& id) { bought.push_back(id); });
    // Set after the step, because the selector's first frame puts the count back to 1. Three units
    // at 10 then leave 70 of 100.
    selector->multiBuyCount = 3;
    SetMoney(100);
    EXPECT_TRUE(shop->GetPanel("Final Chance")->TryBuy(-1));
    // The win roll fails without the machine: the delivered id stays the plain Final Chance.
    EXPECT_EQ(bought, (std::vector<std::string>(3, "Final Chance")));
    EXPECT_TRUE(progression->boughtFinalChance);
    EXPECT_DOUBLE_EQ(Money(), 70);
}

TEST_F(TicketShopTest, RowsRepriceOnEveryMoneyChange) {
    AddTicket("Day Job", 0, 0);
    AddTicket("One", 10, 0);
    TicketShop* shop = Shop(0);
    w.Step();
    ShopPanel* one = shop->GetPanel("One");
    EXPECT_EQ(one->priceLabel.Get()->color.g, 0);
    SetMoney(100);
    // SetMoney changes just the save. This event makes the rows price themselves again, and the
    // step above has to come first so that the shop is listening.
    RaiseMoneyUpdated();
    EXPECT_EQ(one->priceLabel.Get()->color.g, 1);
}

TEST_F(TicketShopTest, CatalogPagesThatCanHoldAFinalChanceAreTall) {
    save->currentAct = 2;
    // The saved act stays 2 for the whole loop, so the different answers come from the argument.
    const std::pair<int, bool> cases[] = {{1, false}, {2, true}, {3, false}, {4, true}, {5, true}};
    for (auto [act, tall] : cases) EXPECT_EQ(Catalog::ContainsFinalChance(act), tall) << act;
}


TEST_F(TicketShopTest, LevelLabelsFollowTheLanguage) {
    auto* loc = eng::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    AddTicket("Day Job", 0, 0);
    save->layerOne.ticketProgressionDict["Day Job"].level = 3;
    TicketShop* shop = Shop(0);
    w.Step(2);
    ShopPanelLevelLabel* label = shop->GetPanel("Day Job")->levelLabel.Get();
    EXPECT_EQ(label->label.Get()->text, "Lv. 3");
    // The test does not touch the row again, so the label must rewrite itself on the change of
    // language. The level stays 3 and just the prefix changes.
    loc->SetLocale("de");
    w.Step(3);
    EXPECT_EQ(label->label.Get()->text, "St. 3");
}

}  // namespace
