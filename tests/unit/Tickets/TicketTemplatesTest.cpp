// The shipped card layouts: every ticket id finds its template, with the slot counts the economy's
// weights were solved for, and builds into a card that draws, scratches and pays.
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "General/GlobalEvents.h"
#include "General/StaticData.h"
#include "General/WristProtectionManager.h"
#include "Player/PlayerClickAndHoldScratch.h"
#include "Tickets/Scripts/SymbolSlotRenderer.h"
#include "Tickets/Scripts/TicketInfoPanel.h"
#include "Tickets/Scripts/TicketRewardInfoGroup.h"
#include "Tickets/Scripts/TicketTemplates.h"
#include "Tickets/Scripts/TicketView.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Label.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

// The slot counts the design sheets' weights assume.
const std::map<std::string, int> SLOT_COUNTS{
    {"Day Job", 1},      {"Pocket Change", 4}, {"Clover Patch", 6},       {"Cherry Drop", 6},
    {"Gold Vein", 8},    {"Diamond Dust", 9},  {"Pearl Diver", 6},        {"Star Map", 8},
    {"Royal Seal", 9},   {"Lava Flow", 9},     {"Sun Temple", 10},        {"Storm Front", 8},
    {"Iron Crown", 9},   {"Neon Nights", 10},  {"Deep Space", 10},        {"Time Vault", 12},
    {"Dragon Hoard", 9}, {"Void Gate", 10},    {"Planet Eater", 10},      {"Star Forge", 12},
    {"World Tree", 12},  {"Loan", 1},          {"Super Final Chance", 1}, {"Super Jackpot Chance", 3}};

// The scratch driver's step before the frame, as the player controller runs it.
struct Driver : eng::Component {
    // The fixture disables Player, so nothing else would run the scratching step. The null check
    // covers a world without a current scratcher.
    void Update() override {
        if (auto* s = PlayerScratching::Current()) s->UpdateScratching();
    }
    // The lower order runs this ahead of components with the default order, so they see the
    // scratches of the same frame.
    int ExecutionOrder() const override { return -1; }
};

// Replaces the hand-made ticket types with the real registry, brushes and templates from the
// source tree, so these tests depend on the shipped assets.
class ShippedCards : public TicketFixture {
protected:
    StaticData* registry = nullptr;
    void SetUp() override {
        TicketFixture::SetUp();
        registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
        // The base fixture made its save without a registry. This one is tied to the real one, so
        // the registry has to exist first, and the save has to be made current again.
        save = std::make_shared<SaveData>(registry);
        SaveData::SetCurrent(save);
        eng::GameObject::Create("Events")->AddComponent<GlobalEvents>();
        scratching->SetBrushLibrary(BrushLibrary::LoadFolder(std::string(ST_SOURCE_DIR) + "/assets/brushes"));
        // Templates are cached statically and outlive a test, so the cache is emptied to make each
        // test load them itself.
        TicketTemplates::ClearCache();
    }
};

}  // namespace

// A numbered Final Chance id drops its number, while the winning card has a template of its own.
// Ids starting with "Super_" share the Super Jackpot Chance template, except the Final Chance win.
TEST(TicketTemplateNames, IdsMapToTheirTemplates) {
    const std::pair<const char*, const char*> cases[] = {
        {"Day Job", "Day Job"},
        {"Final Chance", "Final Chance"},
        {"Final Chance_3", "Final Chance"},
        {"Final Chance_Win", "Final Chance_Win"},
        {"Super_Final Chance_Win", "Super Final Chance"},
        {"Super_Gold Vein", "Super Jackpot Chance"},
        {"Loan", "Loan"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(Ticket::TemplateNameFor(id), name) << id;
}

TEST_F(ShippedCards, EveryTicketIdResolvesToATemplateThatBuilds) {
    ASSERT_GT(registry->ticketData.size(), 0u);
    // Clears what the setup logged, so the checks for missing warnings at the end speak for this
    // loop alone.
    w.log().Clear();
    for (auto& [id, data] : registry->ticketData) {
        SCOPED_TRACE(id);
        const std::string name = Ticket::TemplateNameFor(id);
        // The registry lists the template too (it is what the item spawner asks).
        EXPECT_NE(registry->GetTicketPrefab(name), nullptr);
        Ticket* ticket = TicketTemplates::SpawnTicket(&data);
        ASSERT_NE(ticket, nullptr);
        const auto slots = ticket->Symbols();
        // Templates without an entry in the table, such as Final Chance, skip the count check but
        // go through all the others.
        if (auto it = SLOT_COUNTS.find(name); it != SLOT_COUNTS.end()) {
            EXPECT_EQ(slots.size(), size_t(it->second));
        }
        // SpawnTicket hands back a card that has already drawn, so no UpdateData call is needed
        // here.
        for (SymbolSlot* s : slots) EXPECT_NE(s->Data(), nullptr);
        EXPECT_EQ(ticket->labelText, data.description);
        // Final Chance cards stand without an odds panel; the others have one row per symbol at least.
        TicketInfoPanel* panel = ticket->infoPanel.Get();
        ASSERT_NE(panel, nullptr);
        if (ticket->IsFinalChance()) {
            EXPECT_FALSE(panel->gameObject()->activeSelf());
            EXPECT_EQ(ticket->initialPosition.x, 0.0f);
        } else {
            EXPECT_GE(panel->rewardGroups.size(), data.symbols.size());
            EXPECT_FLOAT_EQ(ticket->initialPosition.x, -0.53f);
            EXPECT_EQ(panel->titleEntry, data.SharedID() + "_name");
        }
        // Each card is removed before the next is spawned, so they do not pile up in the scene.
        eng::GameObject::Destroy(ticket->gameObject());
    }
    w.Step();
    EXPECT_FALSE(w.log().Contains("Could not find ticket template"));
    EXPECT_FALSE(w.log().Contains("Broken ticket template"));
    EXPECT_FALSE(w.log().Contains("Unknown slot type"));
    EXPECT_FALSE(w.log().Contains("No symbol fits"));
}

// An unknown name is reported in the log, while a bad layout returns null with the reason in the
// error string. The two layouts fail on different checks: one has no slots, the other has a slot
// but a width of 0.
TEST_F(ShippedCards, AMissingOrBrokenTemplateIsLoggedAndGivesNothing) {
    EXPECT_EQ(TicketTemplates::Instantiate("No Such Card"), nullptr);
    EXPECT_TRUE(w.log().Contains("Could not find ticket template with ID: No Such Card"));
    std::string error;
    EXPECT_EQ(TicketTemplates::BuildFromJson(nlohmann::ordered_json::parse(R"({"card":{"size":[3,4]}})"),
                                             "Bad", nullptr, &error),
              nullptr);
    EXPECT_EQ(error, "no slots");
    EXPECT_EQ(TicketTemplates::BuildFromJson(
                  nlohmann::ordered_json::parse(R"({"card":{"size":[0,4]},"slots":[{"pos":[0,0]}]})"), "Bad",
                  nullptr, &error),
              nullptr);
    EXPECT_EQ(error, "card size must be positive");
}

// A Day Job card from its template, scratched by scripted pointer moves in every input mode: it
// reveals, flashes, and its value shows on the cash-out button.
TEST_F(ShippedCards, ADayJobCardIsScratchedRevealedAndOffersItsValueInEveryInputMode) {
    auto* automatic = player->gameObject()->AddComponent<PlayerClickAndHoldScratch>();
    scratching->clickAndHoldScratching = automatic;
    player->gameObject()->AddComponent<Driver>();
    TicketData* dayJob = registry->GetTicketData("Day Job");
    ASSERT_NE(dayJob, nullptr);
    for (WristProtectionMode mode :
         {WristProtectionMode::Classic, WristProtectionMode::Hover, WristProtectionMode::ClickAndHold}) {
        SCOPED_TRACE(static_cast<int>(mode));
        WristProtectionManager::SetMode(mode);
        Ticket* ticket = TicketTemplates::SpawnTicket(dayJob);
        ASSERT_NE(ticket, nullptr);
        ASSERT_EQ(ticket->Symbols().size(), 1u);
        // Counts events for this card only. The subscription is local to the loop body, so it ends
        // with the mode it belongs to and the next one starts from zero.
        int revealedEvents = 0;
        eng::Subscription sub = GlobalEvents::Current()->OnSymbolSlotRevealed.Subscribe(
            [&](SymbolSlot*, Ticket* t) { revealedEvents += t == ticket; });
        // The scratcher works on its current ticket, so without this the pointer moves would have
        // no card to act on.
        scratching->CurrentTicket = ticket;
        w.Step();
        SymbolSlot* slot = ticket->Symbols()[0];
        ASSERT_EQ(slot->Data()->id, "Clean");  // level 0 always washes clean
        EXPECT_FALSE(ticket->CanCashOut());
        auto* view = ticket->gameObject()->GetComponent<TicketView>();
        ASSERT_TRUE(view->cashOutButton);
        EXPECT_FALSE(view->cashOutButton->activeSelf());

        const eng::Vec2 centre = scratching->WorldToScreen(slot->transform().position().xy());
        // Hover mode has to scratch without a button held; the other two start from a press on the
        // window.
        if (mode != WristProtectionMode::Hover) w.PointerDown(centre);
        bool flashed = false;
        // The pointer sweeps 80 pixels to each side, about 18 frames per cycle (2 pi / 0.35),
        // while its height drifts much more slowly, so the strokes spread over the window. The
        // limit of 900 frames ends the loop if the window is not cleared, and the assertion after
        // it then fails.
        for (int frame = 0; frame < 900 && !slot->IsScratched(); ++frame) {
            const float phase = frame * 0.35f;
            const eng::Vec2 p{centre.x + 80 * std::sin(phase), centre.y + 80 * std::cos(phase * 0.13f)};
            w.PointerMove(p);
            // Player would normally keep this position up to date, but it is disabled, so the test
            // sets it to match the pointer.
            player->mouseWorldPos = scratching->ScreenToWorld(p);
            w.Step();
        }
        ASSERT_TRUE(slot->IsScratched());
        // Read before any further step: the first flash starts with the reveal itself, so the
        // colour must already be visible.
        flashed = slot->highlightColor.a > 0;
        EXPECT_TRUE(flashed);
        EXPECT_TRUE(ticket->AllScratched);
        EXPECT_EQ(revealedEvents, 1);
        EXPECT_TRUE(ticket->CanCashOut());
        EXPECT_EQ(ticket->cashOutButtonText, "$<space=2>2");
        w.Step();  // the view puts it on the button
        EXPECT_TRUE(view->cashOutButton->activeSelf());
        ASSERT_TRUE(view->cashOutButtonLabel);
        EXPECT_EQ(view->cashOutButtonLabel->text, "$<space=2>2");
        // The button's press asks for the cash-out.
        int requests = 0;
        // The press is only a request. The card raises the event and leaves the payout to whoever
        // listens, which is why counting it is enough here.
        eng::Subscription req = ticket->OnCashOutRequested.Subscribe([&](Ticket*) { ++requests; });
        view->cashOutButton->GetComponentInChildren<eng::Button>()->Press();
        EXPECT_EQ(requests, 1);

        w.PointerUp(centre);
        w.Step();
        // The scratcher lets go of the card before it is destroyed, so the step below does not run
        // on a card that is going away.
        scratching->CurrentTicket = nullptr;
        eng::GameObject::Destroy(ticket->gameObject());
        w.Step();
    }
}

// The mask gathers changes in a dirty rectangle, SyncCoating sends that to the texture and empties
// it. The upload counter shows whether a sync did any work, since the return value is true either
// way.
TEST_F(ShippedCards, TheCoatingTextureTakesOnlyTheDirtyRectangle) {
    Ticket* ticket = TicketTemplates::SpawnTicket(registry->GetTicketData("Pocket Change"));
    ASSERT_NE(ticket, nullptr);
    w.Step();
    SymbolSlot* slot = ticket->Symbols()[0];
    auto* r = slot->gameObject()->GetComponent<SymbolSlotRenderer>();
    ASSERT_TRUE(r->SyncCoating());
    ASSERT_NE(r->CoatingTexture(), nullptr);
    EXPECT_TRUE(r->CoatingTexture()->IsStreaming());
    // The first sync may have uploaded the whole coating, so later counts are compared with this
    // one and not with zero.
    const int first = r->Uploads();
    EXPECT_TRUE(r->SyncCoating());
    EXPECT_EQ(r->Uploads(), first);  // nothing changed: nothing uploaded
    slot->ScratchAt(slot->transform().position().xy(), FlatBrush(10, 10, 255));
    EXPECT_FALSE(slot->Mask().Dirty().Empty());
    EXPECT_TRUE(r->SyncCoating());
    EXPECT_EQ(r->Uploads(), first + 1);
    EXPECT_TRUE(slot->Mask().Dirty().Empty());
}

// An ortho size of 3 makes the view 6 units high and 6 x 16 / 9 = 10.67 wide. The card may use 75
// percent of each, 8 by 4.5 units, and the tighter side sets the scale.
TEST_F(ShippedCards, TheCardFitsTheZoomedView) {
    Ticket* ticket = TicketTemplates::SpawnTicket(registry->GetTicketData("Gold Vein"));
    ASSERT_NE(ticket, nullptr);
    const eng::Rect b = ticket->GetWorldBounds();
    ASSERT_GT(b.w, 0);
    ticket->ScaleToFitCamera(3.0f, 16.0f / 9.0f);
    const float expected = std::min(0.75f * 6 * 16 / 9 / b.w, 0.75f * 6 / b.h);
    EXPECT_NEAR(ticket->transform().localScale.x, expected, 1e-5);
    // The resting offset is scaled too; left at -0.53, the card would be off its place at any
    // scale but 1.
    EXPECT_NEAR(ticket->transform().localPosition.x, -0.53f * expected, 1e-5);
    // The pointer outline moved and grew with the card.
    EXPECT_NEAR(ticket->boundsRect.w, 4.0f * expected, 1e-4);
    // Measured once: the scaled card keeps its first bounds.
    EXPECT_EQ(ticket->GetWorldBounds().w, b.w);
    EXPECT_TRUE(w.log().Contains("Target ortho: "));
}

TEST_F(ShippedCards, AFinalChanceCardHidesItsWinChanceWithoutOneAndSortsAsAWhole) {
    Ticket* ticket = TicketTemplates::SpawnTicket(registry->GetTicketData("Final Chance"));
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(ticket->hasFinalChanceWinChancePanel);
    // The card works out the panel's visibility and the view copies it to the label, so frames
    // have to pass before the label is checked.
    w.Step(2);
    EXPECT_FALSE(ticket->finalChanceWinChancePanelVisible);
    auto* view = ticket->gameObject()->GetComponent<TicketView>();
    ASSERT_TRUE(view->finalChanceWinChanceLabel);
    EXPECT_FALSE(view->finalChanceWinChanceLabel->gameObject()->activeSelf());
    ticket->SetSortingOrder(40);
    EXPECT_EQ(ticket->sortingGroup->sortingOrder, 40);
    // The canvas sits one above the sorting group, so the card's text and buttons draw over its
    // sprites. Code that stacks cards has to leave room for both orders.
    EXPECT_EQ(ticket->canvas->sortingOrder, 41);
    ticket->HideTicketMultLabel(true);
    // Hiding the label changes nothing on screen by itself; the view applies it on the next step.
    w.Step();
    EXPECT_FALSE(view->multLabel->gameObject()->activeSelf());
}

// This card has its own fit: 88 percent of the view in place of 75, a larger panel, and an extra
// shift of -0.4 across and 0.1 up, both multiplied by the final scale.
TEST_F(ShippedCards, TheDayJobCardFillsMoreOfTheViewWithABiggerPanel) {
    Ticket* ticket = TicketTemplates::SpawnTicket(registry->GetTicketData("Day Job"));
    ASSERT_NE(ticket, nullptr);
    ticket->ScaleToFitCamera(3.0f, 16.0f / 9.0f);
    ASSERT_TRUE(ticket->infoPanelObject);
    auto* panel = ticket->infoPanelObject->GetComponent<eng::RectTransform>();
    ASSERT_NE(panel, nullptr);
    // 1.5 times the world canvas's own unit.
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.015f);
    EXPECT_NEAR(panel->transform().localPosition.x, panel->sizeDelta.x * 0.022f, 1e-5);
    // Reading the bounds after the fit is fine because they keep their unscaled size, which is
    // what the formula needs.
    const eng::Rect b = ticket->GetWorldBounds();
    const float expected = std::min(0.88f * 6 * 16 / 9 / b.w, 0.88f * 6 / b.h);
    // Card, panel and button measure a few world units, so the card is shown big.
    EXPECT_LT(b.w, 12);
    EXPECT_LT(b.h, 6.5);
    // The size limits above already imply this: 0.88 x 10.67 / 12 is about 0.78 and 0.88 x 6 / 6.5
    // about 0.81, both well over 0.4. A layout that grows much larger breaks those limits first.
    EXPECT_GT(expected, 0.4f);
    EXPECT_NEAR(ticket->transform().localScale.x, expected, 1e-5);
    EXPECT_NEAR(ticket->transform().localPosition.x, (-0.53f - 0.4f) * expected, 1e-5);
    EXPECT_NEAR(ticket->transform().localPosition.y, 0.1f * expected, 1e-5);
}
