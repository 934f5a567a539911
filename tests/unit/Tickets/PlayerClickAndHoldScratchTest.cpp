/*
 * Tests the automatic scratching that moves a stroke around the slot nearest the pointer, and how
 * a slot's mask shows in its visible coating. The fixture links the automatic component to the
 * scratching object and builds a two-slot ticket. Tests must set CurrentTicket themselves, since
 * without it there is no slot to find.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "General/WristProtectionManager.h"
#include "Player/PlayerClickAndHoldScratch.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

class ClickAndHold : public TicketFixture {
protected:
    PlayerClickAndHoldScratch* automatic = nullptr;
    Ticket* ticket = nullptr;
    // The base SetUp must run first, because the lines after it use the player and scratching
    // objects.
    void SetUp() override {
        TicketFixture::SetUp();
        auto lib = std::make_shared<BrushLibrary>();
        for (int k = 0; k < 5; ++k) lib->Add("Size0", FlatBrush(24, 24, 255));
        scratching->SetBrushLibrary(lib);
        automatic = player->gameObject()->AddComponent<PlayerClickAndHoldScratch>();
        scratching->clickAndHoldScratching = automatic;
        TicketData* t = Type("T", 0, 0, 0.5f);
        t->symbols = {Symbol("T", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small)};
        ticket = Card({SymbolSlotType::Default, SymbolSlotType::Default}, 3.0f);
        ticket->UpdateData(t);
    }
};

}  // namespace

TEST_F(ClickAndHold, NearestSlotMotionAndRestart) {
    EXPECT_EQ(automatic->GetScratchWorldPos(), PlayerClickAndHoldScratch::NO_SLOT_POS);  // no ticket open
    scratching->CurrentTicket = ticket;
    // The pointer is 0.5 from the slot at (3, 0), which makes that one the nearest.
    player->mouseWorldPos = {2.5f, 0};
    eng::Vec2 pos;
    float radius = 0;
    ASSERT_TRUE(automatic->TryGetClosestSlot(pos, radius));
    EXPECT_EQ(pos, eng::Vec2(3, 0));
    EXPECT_FLOAT_EQ(radius, 0.5f);
    // A newly chosen slot starts its time at PI / 15, not at zero.
    EXPECT_FLOAT_EQ(automatic->elapsedTime, eng::math::PI / 15);
    // Time runs only while the pointer is held.
    w.Step(10);
    EXPECT_FLOAT_EQ(automatic->elapsedTime, eng::math::PI / 15);
    w.PointerDown({1, 1});
    // Eleven held steps of 1/60 s add about 0.183 to the starting 0.209, giving about 0.393.
    w.Step(11);
    EXPECT_NEAR(automatic->elapsedTime, eng::math::PI / 15 + 11 / 60.0f, 1e-4f);
    const eng::Vec2 p = automatic->GetScratchWorldPos();
    // On a circle of radius 0.5, |dx| + |dy| is at most 0.5 * sqrt(2), about 0.707; a further 0.5
    // is allowed on top.
    EXPECT_LE(std::fabs(p.x - 3) + std::fabs(p.y), 0.5f * std::sqrt(2.0f) * 1.001f + 0.5f);
    // Another slot becomes the nearest: the stroke starts over there.
    player->mouseWorldPos = {0.2f, 0};
    // Called for its side effect: it picks the slot again and restarts the time when the slot has
    // changed.
    automatic->GetScratchWorldPos();
    EXPECT_EQ(automatic->currentSlot.Get(), ticket->Symbols()[0]);
    EXPECT_FLOAT_EQ(automatic->elapsedTime, eng::math::PI / 15);
}

TEST_F(ClickAndHold, HoldingScratchesTheNearestSlotOpen) {
    WristProtectionManager::SetMode(WristProtectionMode::ClickAndHold);
    scratching->CurrentTicket = ticket;
    player->mouseWorldPos = {3.1f, 0.2f};
    w.Step();
    w.PointerDown({1, 1});
    SymbolSlot* target = ticket->Symbols()[1];
    // The limit of 600 frames makes a stroke that never opens the slot fail the test instead of
    // hanging it.
    for (int frame = 0; frame < 600 && !target->IsScratched(); ++frame) {
        scratching->UpdateScratching();
        w.Step();
    }
    EXPECT_TRUE(target->IsScratched());
    EXPECT_FALSE(ticket->Symbols()[0]->IsScratched());
    // The share must equal its starting value, so even a partial scratch on the other slot would
    // fail.
    EXPECT_FLOAT_EQ(ticket->Symbols()[0]->Mask().Share(), ticket->Symbols()[0]->StartScratchPercentage);
}

TEST_F(TicketFixture, VisibleCoatingFollowsTheMask) {
    auto* s = eng::GameObject::Create("Slot")->AddComponent<SymbolSlot>();
    s->coatingWidth = 20;
    s->coatingHeight = 10;
    s->InitSurface();
    s->MutableMask().Stamp({0.25f, 0.2f}, FlatBrush(4, 4, 255));  // rows 0..3, columns 3..6
    // The centre is at column 15, row 5, so the 2 x 2 brush covers columns 14..15 and rows 4..5.
    s->MutableMask().Stamp({0.75f, 0.5f}, FlatBrush(2, 2, 100));  // partly taken
    std::vector<uint8_t> texels(20 * 10 * 4);
    s->WriteVisibleCoating({0, 0, 20, 10}, texels.data(), 20 * 4);
    // The buffer holds its top row first while y counts from the bottom, hence 9 - y; the + 3
    // picks the alpha byte of a four-byte texel.
    auto alphaAt = [&](int x, int y) { return texels[(static_cast<size_t>(9 - y) * 20 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(4, 1), 0);
    EXPECT_EQ(alphaAt(10, 5), s->Coating().alpha[5 * 20 + 10]);
    // Taking 100 leaves 155 of 255. Adding 127 rounds to nearest: (39525 + 127) / 255 gives 155.
    EXPECT_EQ(alphaAt(14, 4), (255 * 155 + 127) / 255);
    EXPECT_EQ(alphaAt(0, 0), 0);  // the transparent corner
}
