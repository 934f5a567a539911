// The ticket code over the shipped design tables: every type draws, values and can be scratched.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "General/StaticData.h"
#include "General/WristProtectionManager.h"
#include "Player/PlayerClickAndHoldScratch.h"
#include "unit/Tickets/TicketFixture.h"

TEST_F(TicketFixture, EveryShippedTicketTypeDrawsValuesAndCanBeScratched) {
    auto* registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
    ASSERT_GT(registry->ticketData.size(), 0u);
    // The save is built from the registry, so the tables must be loaded first; the assertion above
    // shows that AddComponent has already filled them.
    save = std::make_shared<SaveData>(registry);
    SaveData::SetCurrent(save);
    scratching->SetBrushLibrary(BrushLibrary::LoadFolder(std::string(ST_SOURCE_DIR) + "/assets/brushes"));
    // Messages from the setup are dropped, so the checks at the end see only what the tickets and
    // brushes caused.
    w.log().Clear();
    // Each place on the coin ladder is worth 2 strength and the first is worth 0: nine coins give
    // 2 * (9 - 1) = 16.
    const int strongest = 2 * (static_cast<int>(tool->scratchTools.size()) - 1);
    for (auto& [id, data] : registry->ticketData) {
        SCOPED_TRACE(id);
        Ticket* ticket = Card(id == "Day Job" ? 1 : 9);  // the Day Job card has one window
        // The draw is random, so one card proves little. Each of the 40 must fill every window and
        // give a finite value.
        for (int card = 0; card < 40; ++card) {
            ticket->UpdateData(&data);
            for (SymbolSlot* s : ticket->Symbols()) ASSERT_NE(s->Data(), nullptr);
            const double v = ticket->GetValue(nullptr, true, false);
            EXPECT_TRUE(std::isfinite(v));
        }
        // The best coin, or the type's own brush, must be able to scratch it.
        scratching->CurrentTicket = ticket;
        // Set directly, without UpdateStats, which would work the strength out again from the
        // coins owned.
        tool->Strength = strongest;
        const BrushImage* brush = scratching->GetBrushTexture();
        ASSERT_NE(brush, nullptr);
        EXPECT_TRUE(scratching->canScratch) << "hardness " << data.hardness;
        // The ticket is let go before it is destroyed, so the scratcher does not keep pointing at
        // it.
        scratching->CurrentTicket = nullptr;
        eng::GameObject::Destroy(ticket->gameObject());
    }
    w.Step();
    // A ticket could log one of these and still pass the checks above, so the log is searched as
    // well.
    EXPECT_FALSE(w.log().Contains("No symbol fits"));
    EXPECT_FALSE(w.log().Contains("chance columns"));
    EXPECT_FALSE(w.log().Contains("Tried to generate"));
    EXPECT_FALSE(w.log().Contains("Could not find brush texture"));
}

namespace {
// The scratch driver's step before the frame, as the player controller runs it.
struct Driver : eng::Component {
    void Update() override {
        if (auto* s = PlayerScratching::Current()) s->UpdateScratching();
    }
    // Runs ahead of components with the default order 0, so the slots get this frame's scratch
    // point and not the last one's.
    int ExecutionOrder() const override { return -1; }
};
}  // namespace

TEST_F(TicketFixture, ADayJobCardScratchedByThePointerInEveryInputMode) {
    auto* registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
    save = std::make_shared<SaveData>(registry);
    SaveData::SetCurrent(save);
    scratching->SetBrushLibrary(BrushLibrary::LoadFolder(std::string(ST_SOURCE_DIR) + "/assets/brushes"));
    auto* automatic = player->gameObject()->AddComponent<PlayerClickAndHoldScratch>();
    scratching->clickAndHoldScratching = automatic;
    player->gameObject()->AddComponent<Driver>();
    const TicketData* dayJob = registry->GetTicketData("Day Job");
    ASSERT_NE(dayJob, nullptr);
    for (WristProtectionMode mode :
         {WristProtectionMode::Classic, WristProtectionMode::Hover, WristProtectionMode::ClickAndHold}) {
        SCOPED_TRACE(static_cast<int>(mode));
        WristProtectionManager::SetMode(mode);
        // Every mode gets a fresh covered card; a window revealed in one mode would pass at once
        // in the next.
        Ticket* ticket = Card(1);
        ticket->UpdateData(dayJob);
        scratching->CurrentTicket = ticket;
        // The slot makes its surface in this frame, before any scratching begins.
        w.Step();
        SymbolSlot* slot = ticket->Symbols()[0];
        ASSERT_EQ(slot->Data()->id, "Clean");
        // The slot sits at the middle of a 1920 x 1080 view of half-height 5: 108 pixels a unit.
        if (mode != WristProtectionMode::Hover) w.PointerDown({960, 540});
        // The limit of 600 frames turns a window that never opens into a failed check instead of
        // an endless loop.
        for (int frame = 0; frame < 600 && !slot->IsScratched(); ++frame) {
            const float phase = frame * 0.35f;
            // A fast sideways swing, about 18 frames long, with a slow drift up and down of about
            // 138 frames, so the lines spread over the window. 50 pixels are 50 / 108 = 0.46
            // units, which keeps the pointer just inside a window of half-width 0.5.
            const eng::Vec2 p{960 + 50 * std::sin(phase), 540 + 50 * std::cos(phase * 0.13f)};
            w.PointerMove(p);
            // The world position is set by hand, before the step that uses it.
            player->mouseWorldPos = scratching->ScreenToWorld(p);
            w.Step();
        }
        EXPECT_TRUE(slot->IsScratched());
        EXPECT_TRUE(ticket->AllScratched);
        // The card has one window, so its value is exactly that symbol's value.
        EXPECT_DOUBLE_EQ(ticket->GetValue(nullptr, false, false), slot->Data()->value);
        w.PointerUp({960, 540});
        w.Step();
        scratching->CurrentTicket = nullptr;
        eng::GameObject::Destroy(ticket->gameObject());
        // The destroyed card is gone before the next mode puts a new one in the same place.
        w.Step();
    }
}
