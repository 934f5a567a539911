// The table controller driven by scripted pointer input.
#include <vector>

#include <gtest/gtest.h>

#include "General/AudioManager.h"
#include "Prestige/PrestigeManager.h"
#include "engine/render/SortingGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFactory.h"
#include "unit/Player/TableFixture.h"

namespace {

using S = PlayerState;

// Follows one item through a drag, a drop, an opening and a closing. Each pointer change gets its
// own step, because the player reads input once per frame.
TEST_F(TableFixture, PickDragDropOpenAndPutBack) {
    TableItem* a = Put("Pocket Change", {0, 0});
    TableItem* b = Put("Clover Patch", {1, 0});
    std::vector<S> states;
    auto sub = player->OnStateChanged.Subscribe([&](S s) { states.push_back(s); });
    int opened = 0, closed = 0;
    auto o = player->OnTicketOpened.Subscribe([&](Ticket*) { ++opened; });
    auto c = player->OnTicketClosed.Subscribe([&](Ticket*) { ++closed; });

    // Pick the lower item and drag it over the other one: held above everything, the drag clamped.
    w.PointerMove(Screen({0, 0}));
    w.Step();
    EXPECT_EQ(player->currentHoveredTableItem.Get(), a);
    w.PointerDown(Screen({0, 0}));
    w.Step();
    ASSERT_EQ(player->State, S::HoldingItem);
    // While held, the item has no active collider and hangs under the overlay parent; the drop
    // must restore both, as checked further down.
    EXPECT_FALSE(a->col.enabled);
    EXPECT_GT(a->SortingOrder(), b->SortingOrder());
    EXPECT_EQ(a->gameObject()->parent(), player->overlayTableItemsParent.Get());
    // Inside the camera's view but beyond the table's limits, so the item stops at the limit
    // instead of following the pointer.
    w.PointerMove(Screen({3.9f, 2.2f}));
    w.Step();
    EXPECT_FLOAT_EQ(a->transform().position().x, Player::TABLE_MAX_X);
    EXPECT_FLOAT_EQ(a->transform().position().y, Player::TABLE_MAX_Y);
    w.PointerMove(Screen({-3.9f, -2.2f}));
    w.Step();
    EXPECT_FLOAT_EQ(a->transform().position().x, Player::TABLE_MIN_X);
    EXPECT_FLOAT_EQ(a->transform().position().y, Player::TABLE_MIN_Y);
    w.PointerMove(Screen({1, 0}));
    w.Step();
    w.PointerUp(Screen({1, 0}));
    w.Step();
    EXPECT_EQ(player->State, S::HoveringItems);
    EXPECT_TRUE(a->col.enabled);
    EXPECT_EQ(a->gameObject()->parent(), player->tableItemsParent.Get());
    // The release came far from the press, so it counts as a drop and not as a click.
    EXPECT_EQ(opened, 0);

    // The dropped item lies on top: a click there opens it, not the one below.
    Click({1, 0});
    ASSERT_EQ(player->State, S::Scratching);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Open()->Data()->id, "Pocket Change");
    EXPECT_EQ(player->CurrentActiveTableItem.Get(), a);
    // The item is hidden while its card is open and shown again when the card is put back.
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(opened, 1);

    // A click on the card does nothing; one that begins and ends outside it puts it back.
    Click({0.2f, 0.2f});
    EXPECT_EQ(player->State, S::Scratching);
    Click({2.5f, 1.5f});
    EXPECT_EQ(player->State, S::HoveringItems);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(Open(), nullptr);
    // The drag gives the first two entries, the opening click the next two and the click outside
    // the last. The click on the card adds none.
    EXPECT_EQ(states, (std::vector<S>{S::HoldingItem, S::HoveringItems, S::HoldingItem, S::Scratching,
                                      S::HoveringItems}));
}

// A press and release in one frame are spread over two: the first frame only picks the item up,
// and the second handles the release and opens the card. That same release must not then count as
// a click outside the card.
TEST_F(TableFixture, ATapWithinOneFrameOpensAndItsReleaseDoesNotClose) {
    Put("Pocket Change", {0, 0});
    w.PointerMove(Screen({0, 0}));
    w.Step();
    // Press and release reach the same frame's snapshot.
    w.PointerDown(Screen({0, 0}));
    w.PointerUp(Screen({0, 0}));
    w.Step();
    EXPECT_EQ(player->State, S::HoldingItem);
    w.Step();
    ASSERT_EQ(player->State, S::Scratching);
    // Extra frames, so that a leftover release closing the card late would be noticed.
    w.Step(3);
    EXPECT_EQ(player->State, S::Scratching);
    EXPECT_FALSE(player->TicketOpenedThisPress);
    // A tap outside within one frame closes it (its press and release arrive a frame apart).
    w.PointerDown(Screen({2.5f, 1.5f}));
    w.PointerUp(Screen({2.5f, 1.5f}));
    w.Step(2);
    EXPECT_EQ(player->State, S::HoveringItems);
}

TEST_F(TableFixture, AReleaseFartherThanTheThresholdDropsAndAHeldItemTakenAwayIsForgotten) {
    TableItem* a = Put("Pocket Change", {0, 0});
    w.PointerDown(Screen({0, 0}));
    w.Step();
    // One pixel is 2.25 * 2 / 1080 = 0.0042 units; five pixels are past 0.02.
    const eng::Vec2 near = Screen({0, 0}) + eng::Vec2{5, 0};
    w.PointerUp(near);
    w.Step();
    EXPECT_EQ(player->State, S::HoveringItems);
    EXPECT_EQ(Open(), nullptr);

    // The drop may have shifted the item, so the press aims at where it lies now.
    w.PointerDown(Screen({a->transform().position().x, a->transform().position().y}));
    w.Step();
    ASSERT_EQ(player->State, S::HoldingItem);
    // The item is taken away in mid-hold; on the next frame the player must drop back to hovering,
    // and the late release finds nothing to act on.
    player->DropTableItemInTrash(a, false);
    w.Step();
    EXPECT_EQ(player->State, S::HoveringItems);
    w.PointerUp(Screen({0, 0}));
    w.Step(2);
    EXPECT_EQ(player->TableItemCount(), 0);
}

TEST_F(TableFixture, ACustomItemIsUniqueAndOpensWithoutACard) {
    TableItem* catalog = Put("Upgrade Catalog", {0, 0});
    ASSERT_NE(catalog, nullptr);
    // Null is the answer to a second spawn while the first catalog lies on the table.
    EXPECT_EQ(spawner->SpawnTableItem("Upgrade Catalog", nullptr, false), nullptr);
    Click({0, 0});
    EXPECT_EQ(player->State, S::HoveringItems);
    EXPECT_EQ(Open(), nullptr);
    // Opened, the catalog is used up.
    EXPECT_EQ(player->TableItemCount(), 0);
}

// No release is ever sent: for a finished item the press alone opens the card, skipping the
// holding state.
TEST_F(TableFixture, AnAutoScratchedItemOpensFullyRevealedWithoutADrag) {
    TableItem* item = Put("Pocket Change", {0, 0});
    item->AutoScratched = true;
    w.PointerDown(Screen({0, 0}));
    w.Step();
    ASSERT_EQ(player->State, S::Scratching);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Open()->AutoScratched);
    EXPECT_TRUE(Open()->AllScratched);
    // Finished cards are pooled under their own key, so they never share a card with unscratched
    // items of the same id.
    EXPECT_EQ(player->ticketInstanceDict.count("Pocket Change_Scratched"), 1u);
}

// The pointer position keeps updating under the overlay, but a press right on the item does not
// pick it up.
TEST_F(TableFixture, APanelOverlayFreezesTheTableButNotThePointer) {
    Put("Pocket Change", {0, 0});
    player->panelOverlayActive = true;
    w.PointerMove(Screen({1, 1}));
    w.Step();
    EXPECT_NEAR(player->mouseWorldPos.x, 1, 0.01f);
    w.PointerDown(Screen({0, 0}));
    w.Step();
    EXPECT_EQ(player->State, S::HoveringItems);
    EXPECT_NEAR(player->mouseWorldPos.x, 0, 0.01f);
}

TEST_F(TableFixture, TheTableLimitAndHeldItemQueries) {
    // The limit is 200 items: with 199 on the table one more fits, and with 200 none does.
    for (int i = 0; i < 199; ++i) Put("Pocket Change", {0, 0});
    EXPECT_TRUE(player->CanBuyTickets(1));
    Put("Pocket Change", {0, 0});
    EXPECT_FALSE(player->CanBuyTickets(1));
    TableItem* held = nullptr;
    EXPECT_FALSE(player->TryGetHeldTableItem(held));
    EXPECT_EQ(held, nullptr);
}

TEST_F(TableFixture, HoveringAnItemAgainFlipsItsTilt) {
    TableItem* a = Put("Pocket Change", {0, 0});
    // Starts from a tilt that is neither 5 nor -5. Each hover takes the opposite sign of the
    // current tilt, so 3 leads to -5, then 5, then -5.
    a->sortingGroup.Get()->transform().localRotation = 3;
    std::vector<float> tilts;
    for (int i = 0; i < 3; ++i) {
        w.PointerMove(Screen({0, 0}));
        // Long enough for the tilt to reach its end value, which is why the list can be compared
        // exactly.
        w.StepSeconds(0.2f);
        tilts.push_back(a->sortingGroup.Get()->transform().localRotation);
        // An empty spot, so the next pass counts as a new hover.
        w.PointerMove(Screen({2.8f, -1.5f}));
        w.StepSeconds(0.2f);
    }
    EXPECT_EQ(tilts, (std::vector<float>{-5, 5, -5}));
}

}  // namespace

namespace {

TEST_F(TableFixture, APressThatStartsOnTheInterfaceLeavesTheTableAlone) {
    TableItem* item = Put("Pocket Change", {0, 0});
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("Panel");
    eng::UIFactory::CreateButton(canvas->gameObject(), "Button", "OK", "Button_Green", {}, {600, 600});
    w.Step();
    w.PointerMove(Screen({0, 0}));
    w.Step();
    w.PointerDown(Screen({0, 0}));
    w.Step();
    EXPECT_EQ(player->State, PlayerState::HoveringItems);
    w.PointerUp(Screen({0, 0}));
    w.Step();
    EXPECT_EQ(Open(), nullptr);
    // Picking an item up switches its collider off, so an enabled one fits with the item never
    // having been held.
    EXPECT_TRUE(item->col.enabled);
}

}  // namespace

namespace {

TEST_F(TableFixture, AClickDuringADeathEndsTheHoldWithoutOpening) {
    auto* prestige = eng::GameObject::Create("Prestige")->AddComponent<PrestigeManager>();
    prestige->isDying = true;
    Put("Pocket Change", {0, 0});
    Click({0, 0});
    EXPECT_EQ(player->State, PlayerState::HoveringItems);
    EXPECT_EQ(Open(), nullptr);
    // An opening can follow its release by a frame, so a few more frames are checked before
    // concluding that none comes.
    w.Step(3);
    EXPECT_EQ(player->State, PlayerState::HoveringItems);
}

}  // namespace
