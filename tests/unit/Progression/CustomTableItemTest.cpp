/*
 * Covers the rewards that arrive as items on the player's table: act catalogs, the upgrade catalog
 * and the badge collection. Earned money claims a goal, the goal puts its item on the table, and
 * OnCustomTableItemOpened applies the effect, records the id in the save and says through its last
 * argument whether the item is used up. The reload cases rebuild the shops over the same save and
 * load the progression again, so a recorded catalog has to return as its effect and not as an
 * item. The closing cases run on TableFixture and go through real clicks instead.
 */
#include <algorithm>

#include "unit/Dialogue/CallDriver.h"
#include "unit/Progression/ProgressionFixture.h"
#include "unit/Player/TableFixture.h"

namespace {

class CustomTableItemTest : public ProgressionFixture {
protected:
    // The base part runs first because the calls below use the objects it makes. Shops come before
    // Load, so a claimed catalog finds its page to open.
    void SetUp() override {
        ProgressionFixture::SetUp();
        AddTicket("Day Job", 0, 0);
        BuildShops(4);
        // The list has to be in place before Load, which picks the current goal from it.
        Goals({ProgressionGoalData(10, {Reward("Custom Table Item", "Act 2 Catalog")}),
               ProgressionGoalData(20, {Reward("Custom Table Item", "Upgrade Catalog")}),
               ProgressionGoalData(30, {Reward("Custom Table Item", "Badge Collection")})});
        Load();
    }
    // An entry's Get() may give null, so dead entries are skipped. Returns the first live match,
    // or nullptr when the item is not on the table.
    TableItem* Item(const std::string& id) {
        for (auto& item : player->TableItems())
            if (TableItem* live = item.Get(); live && live->Id() == id) return live;
        return nullptr;
    }
    // Exactly one entry counts as claimed. A second opening that added a duplicate would make the
    // count 2 and turn this false, which is how the tests notice double recording.
    bool Claimed(const std::string& id) {
        const auto& claimed = save->layerOne.claimedCustomTableItems;
        return std::count(claimed.begin(), claimed.end(), id) == 1;
    }
    // A fresh shop as a new scene would build it, then the progression's load.
    void Reload() {
        w.StepSeconds(3);  // the last popup has ended
        // Calling OnCustomTableItemOpened directly only sets the remove flag, so the item is still
        // on the table and has to be taken off here. Left in place, it would look as if the load
        // had brought it back.
        if (TableItem* item = Item("Act 2 Catalog")) player->RemoveTableItem(item);
        eng::GameObject::Destroy(ticketShop->gameObject());
        upgradeTab->SetActive(false);
        // Emptied before the rebuild, so ids found afterwards come from the new shop and the load
        // alone.
        unlockedCatalogs.clear();
        BuildShops(4);
        Load();
    }
};

TEST_F(CustomTableItemTest, AnOpenedActCatalogShowsItsPageAndAfterAReloadComesBackAsThePageOnly) {
    progression->OnMoneyEarned(10);
    ASSERT_EQ(ItemIDs(), (std::vector<std::string>{"Act 2 Catalog"}));
    EXPECT_FALSE(Claimed("Act 2 Catalog"));
    EXPECT_FALSE(ticketShop->catalogs[1].Get()->activeSelf());

    // Starts as the opposite of the expected answer, so the check below proves that the call wrote
    // it.
    bool remove = false;
    progression->OnCustomTableItemOpened("Act 2 Catalog", true, remove);
    EXPECT_TRUE(remove);
    EXPECT_TRUE(Claimed("Act 2 Catalog"));
    EXPECT_TRUE(ticketShop->catalogs[1].Get()->activeSelf());
    EXPECT_EQ(unlockedCatalogs, (std::vector<int>{2}));
    EXPECT_EQ(PopupText(), "Unlocked!\nCatalog 2");
    EXPECT_EQ(popup->icon.Get()->sprite->name, "Act 2 Catalog");
    // Opened twice (a catalog put back by the trash can), it is still recorded once.
    progression->OnCustomTableItemOpened("Act 2 Catalog", false, remove);
    EXPECT_TRUE(Claimed("Act 2 Catalog"));

    // Marks only the goal at 10 as reached; the load re-claims that one and leaves those at 20 and
    // 30 alone.
    save->layerOne.lastUnlockedProgressionGoal = 10;
    Reload();
    EXPECT_TRUE(ticketShop->catalogs[1].Get()->activeSelf());
    // Shown again through the re-claim, which the music hears.
    EXPECT_EQ(unlockedCatalogs, (std::vector<int>{2}));
    EXPECT_EQ(Item("Act 2 Catalog"), nullptr);
    EXPECT_FALSE(popup->isPlaying);
}

TEST_F(CustomTableItemTest, TheUpgradeCatalogOpensTheUpgradeShopAndAReloadOpensItAgain) {
    // Two separate earnings are needed: one earning completes one goal at most, so 30 in a single
    // call would stop after the first.
    progression->OnMoneyEarned(10);
    progression->OnMoneyEarned(20);
    TableItem* catalog = Item("Upgrade Catalog");
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Data.sprite->name, "Upgrade Catalog");
    EXPECT_FALSE(upgradeTab->activeSelf());

    bool remove = false;
    progression->OnCustomTableItemOpened("Upgrade Catalog", true, remove);
    EXPECT_TRUE(remove);
    EXPECT_TRUE(upgradeTab->activeSelf());
    EXPECT_EQ(PopupText(), "Unlocked!\nUpgrades");
    EXPECT_EQ(popup->icon.Get()->sprite->name, "Upgrade Catalog");

    // Reload only takes the Act 2 catalog off the table, so the opened upgrade catalog is removed
    // by hand.
    player->RemoveTableItem(catalog);
    save->layerOne.lastUnlockedProgressionGoal = 20;
    Reload();
    EXPECT_TRUE(upgradeTab->activeSelf());
    EXPECT_EQ(Item("Upgrade Catalog"), nullptr);
    EXPECT_FALSE(popup->isPlaying);
}

TEST_F(CustomTableItemTest, TheBadgeCollectionStaysOnTheTableAndIsNeverRecorded) {
    // With 20 marked as reached, the load makes 30 the current goal and a single earning of 30
    // completes it.
    save->layerOne.lastUnlockedProgressionGoal = 20;
    Load();
    progression->OnMoneyEarned(30);
    TableItem* badges = Item("Badge Collection");
    ASSERT_NE(badges, nullptr);
    EXPECT_EQ(badges->Data.sprite->name, "Badge Collection_Small");
    bool remove = true;
    progression->OnCustomTableItemOpened("Badge Collection", true, remove);
    EXPECT_FALSE(remove);
    EXPECT_FALSE(Claimed("Badge Collection"));
    // Re-claimed at a load while it lies on the table, it is not doubled.
    save->layerOne.lastUnlockedProgressionGoal = 30;
    Load();
    // Item() stops at the first match and could not show a double, hence the count over the full
    // list.
    const std::vector<std::string> ids = ItemIDs();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "Badge Collection"), 1);
}

TEST_F(CustomTableItemTest, ACatalogWithoutAnActNumberStaysAndIsNotRecorded) {
    bool remove = true;
    // No such item has to lie on the table, as the method works from the id alone. Load emptied
    // the log in SetUp, so the message checked below stems from this call.
    progression->OnCustomTableItemOpened("Act X Catalog", true, remove);
    EXPECT_FALSE(remove);
    EXPECT_TRUE(save->layerOne.claimedCustomTableItems.empty());
    EXPECT_TRUE(w.log().Contains("no act number in the catalog Act X Catalog"));
}

// Opening one on the real table, through the player's click.
TEST_F(TableFixture, OpeningACatalogOnTheTableUsesItUp) {
    TableItem* catalog = Put("Act 1 Catalog", {0, 0});
    ASSERT_NE(catalog, nullptr);
    // The click lands where the catalog was put and must do both halves: record the id and take
    // the item off the table.
    Click({0, 0});
    EXPECT_EQ(player->TableItemCount(), 0);
    const auto& claimed = save->layerOne.claimedCustomTableItems;
    EXPECT_NE(std::find(claimed.begin(), claimed.end(), "Act 1 Catalog"), claimed.end());
}

TEST_F(TableFixture, TheTrashCanLessonComesOnceForAnOrdinaryOpenTicket) {
    // No ticket open: nothing to learn from.
    ProgressionManager::OnBadSymbolScratched();
    EXPECT_TRUE(calls::Requested(dialogue).empty());
    Put("Pocket Change", {0, 0});
    Click({0, 0});
    // Makes sure that a ticket really is open; the two calls that follow then have to lead to a
    // single request between them.
    ASSERT_NE(Open(), nullptr);
    ProgressionManager::OnBadSymbolScratched();
    ProgressionManager::OnBadSymbolScratched();
    EXPECT_EQ(calls::Requested(dialogue), (std::vector<std::string>{"trashCanTutorial"}));
    // Heard once, it is never asked for again.
    calls::AnswerAll(w, dialogue);
    ProgressionManager::OnBadSymbolScratched();
    EXPECT_TRUE(calls::Requested(dialogue).empty());
}

}  // namespace
