/*
 * Drives the coating of single ticket windows frame by frame and checks when they reveal, what
 * resets them and what they report. A test sets the scratch point and steps the world; the slot
 * turns the point into mask pixels, joins it to its last point while input stays active, and
 * reveals once the cleared share reaches its ratio. A surface is made in a slot's first step, so
 * position and flags must be set before it and the mask read after it. The tests share the pointer
 * state and the scratching object, so a pointer left down keeps scratching in every later step.
 */
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Challenges/ChallengeManager.h"
#include "General/WristProtectionManager.h"
#include "engine/platform/Prefs.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

std::shared_ptr<BrushLibrary> TestBrushes() {
    auto lib = std::make_shared<BrushLibrary>();
    // The alphas are fifths of 255. The Base Coin against hardness 0 uses the middle stamp, 153 /
    // 255 = 0.6, which passes the mask's clearing threshold of 0.5 in one go. One touch is
    // therefore enough to clear a pixel in these tests.
    for (uint8_t a : {51, 102, 153, 204, 255}) lib->Add("Size0", FlatBrush(20, 20, a));
    lib->Add("Ending", FlatBrush(20, 20, 255));
    lib->Add("Blank", FlatBrush(4, 4, 0));
    return lib;
}

// Gives each test a two-window card that is open, covered and ready to scratch, with a counter on
// the reveal events of both windows.
class SymbolSlotSurface : public TicketFixture {
protected:
    TicketData* type = nullptr;
    Ticket* ticket = nullptr;
    std::vector<SymbolSlot*> slots;
    int scratchedEvents = 0;
    eng::SubscriptionBag subs;

    void SetUp() override {
        TicketFixture::SetUp();
        scratching->SetBrushLibrary(TestBrushes());
        // The 0.5 is the share of cleared pixels at which this type's windows reveal.
        type = Type("Plain", 0, 0, 0.5f);
        // Duds: the card's own highlight of a revealed symbol stays out of the slot's flash.
        type->symbols = {Symbol("Plain", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Dud),
                         Symbol("Plain", "B", 2, 1, 0, std::vector<float>(7, 1), SymbolType::Dud)};
        // The windows stand 3 units apart, at x = 0 and x = 3, so a stroke on one cannot reach the
        // other.
        ticket = Card({SymbolSlotType::Default, SymbolSlotType::Default}, 3.0f);
        ticket->UpdateData(type);
        slots = ticket->Symbols();
        for (auto* s : slots) subs += s->OnScratched.Subscribe([this](SymbolSlot*) { ++scratchedEvents; });
        scratching->CurrentTicket = ticket;
        w.Step();  // slots make their surfaces
    }
    // The pointer's own position does not matter here, only that it is down; the place to scratch
    // comes from At.
    void Press() { w.PointerDown({10, 10}); }
    void Release() { w.PointerUp({10, 10}); }
    // One frame with the scratch point at `p` (world units).
    void At(eng::Vec2 p) {
        // Writes the point that UpdateScratching would otherwise work out from the pointer. These
        // tests do not run that update, so the value stays until the next call.
        scratching->CurrentScratchWorldPos = p;
        w.Step();
    }
};

}  // namespace

TEST_F(SymbolSlotSurface, RevealsTheFrameTheShareReachesTheRatio) {
    SymbolSlot* s = slots[0];
    ASSERT_TRUE(s->SurfaceReady());
    // The coating's rounded corners are transparent: the window starts partly cleared.
    EXPECT_GT(s->StartScratchPercentage, 0.0f);
    // The starting share is measured from the mask itself, after the transparent pixels were
    // cleared.
    EXPECT_FLOAT_EQ(s->StartScratchPercentage, s->Mask().Share());
    Press();
    bool wasRevealed = false;
    int frames = 0;
    // Rows lie 0.1 units, or 10 pixels, apart and the brush is 20 pixels high, so neighbouring
    // rows overlap and no strip stays covered.
    for (float y = -0.45f; y <= 0.45f && !wasRevealed; y += 0.1f) {
        for (float x = -0.5f; x <= 0.5f; x += 0.25f) {
            At({x, y});
            ++frames;
            const bool over = s->Mask().Share() >= 0.5f;
            // Compared on every frame, so a reveal that comes one frame early or late fails here.
            ASSERT_EQ(s->IsScratched(), over) << "frame " << frames;
            if (over) {
                wasRevealed = true;
                // Leaves only the inner loop; wasRevealed ends the outer one.
                break;
            }
        }
    }
    ASSERT_TRUE(wasRevealed);
    EXPECT_TRUE(s->revealed);
    EXPECT_FALSE(s->coatingVisible);
    EXPECT_EQ(scratchedEvents, 1);
    EXPECT_EQ(s->revealPopCount, 1);
    EXPECT_EQ(s->highlightColor, eng::Color::White());
    // A revealed window takes no more input.
    const int cleared = s->Mask().ClearedCount();
    // The pointer is still down, so only the reveal can stop these points from clearing more.
    At({0.3f, 0.3f});
    At({-0.3f, -0.3f});
    EXPECT_EQ(s->Mask().ClearedCount(), cleared);
    EXPECT_EQ(scratchedEvents, 1);
    // The other window, 3 units away, was never touched.
    EXPECT_FLOAT_EQ(slots[1]->Mask().Share(), slots[1]->StartScratchPercentage);
}

TEST_F(SymbolSlotSurface, ReleasingBreaksTheStrokeAndHoverScratchesWithoutAPress) {
    SymbolSlot* s = slots[0];
    Press();
    // A window is 1 unit and 100 pixels wide, so pixel = position * 100 + 50: x = -0.35 is column
    // 15 and y = 0 is row 50.
    At({-0.35f, 0});
    Release();
    At({0, 0.4f});  // moved while up: nothing
    Press();
    At({0.35f, 0});
    // Both ends were stamped, the middle of the line between them was not.
    EXPECT_TRUE(s->Mask().IsCleared(15, 50));
    EXPECT_TRUE(s->Mask().IsCleared(85, 50));
    // Column 50 lies halfway from 15 to 85. It would be cleared if the new press had been joined
    // to the point before the release.
    EXPECT_FALSE(s->Mask().IsCleared(50, 50));
    // Row 90 is where the point was moved while the pointer was up.
    EXPECT_FALSE(s->Mask().IsCleared(50, 90));

    Release();
    At({0, -0.3f});
    // The pointer is up in Classic mode, so row 20 stays covered. The same point clears it below
    // once the mode is Hover.
    EXPECT_FALSE(s->Mask().IsCleared(50, 20));
    WristProtectionManager::SetMode(WristProtectionMode::Hover);
    At({0, -0.3f});
    EXPECT_TRUE(s->Mask().IsCleared(50, 20));
}

TEST_F(SymbolSlotSurface, APanelOverlayStopsScratchingAndForgetsTheStroke) {
    SymbolSlot* s = slots[0];
    Press();
    At({-0.35f, -0.2f});
    // The pointer stays down all the while, so only the overlay can interrupt the stroke.
    player->panelOverlayActive = true;
    At({0, -0.2f});
    EXPECT_FALSE(s->lastScratchUV.has_value());
    player->panelOverlayActive = false;
    At({0.35f, -0.2f});
    // This pixel guards two things: the point moved across it under the panel, and a line from
    // column 15 to 85 would have crossed it.
    EXPECT_FALSE(s->Mask().IsCleared(50, 30));  // no line joined across the panel
    EXPECT_TRUE(s->Mask().IsCleared(85, 30));
}

TEST_F(SymbolSlotSurface, ReplayKeepsMatchingSlotsAndResetsChangedOnes) {
    const SymbolData* a = type->symbols[0];
    const SymbolData* b = type->symbols[1];
    // Takes one symbol for each window, in slot order.
    ticket->GenerateCustom({a, a});
    w.Step();
    slots[0]->Reveal();
    ASSERT_EQ(scratchedEvents, 1);
    // Fetching the card again with the same symbols changes nothing and reveals nothing again.
    ticket->GenerateCustom({a, a});
    // Several frames, so that a reveal which came back late would still be counted.
    w.Step(3);
    EXPECT_TRUE(slots[0]->IsScratched());
    EXPECT_FALSE(slots[0]->coatingVisible);
    EXPECT_EQ(scratchedEvents, 1);
    EXPECT_EQ(slots[0]->revealPopCount, 1);

    // A changed symbol makes that window a fresh covered one; the other stays revealed.
    Press();
    // x = 3 is the middle of the second window, which is partly scratched here so that the reset
    // has something to wipe.
    At({3.0f, 0});
    ASSERT_GT(slots[1]->Mask().Share(), slots[1]->StartScratchPercentage);
    ticket->GenerateCustom({a, b});
    // -1 marks a surface that is still to be made; the next step builds it and measures the real
    // share.
    EXPECT_EQ(slots[1]->StartScratchPercentage, -1);
    EXPECT_FALSE(slots[1]->revealed);
    EXPECT_EQ(slots[1]->Data(), b);
    EXPECT_TRUE(slots[0]->IsScratched());
    // The scratch point still rests on the second window. Without the release the next step would
    // scratch the fresh coating, and its share would no longer equal the starting one.
    Release();
    w.Step();
    EXPECT_FLOAT_EQ(slots[1]->StartScratchPercentage, slots[1]->Mask().Share());
    // Only the transparent corners are clear; the earlier scratch is gone.
    EXPECT_LT(slots[1]->Mask().Share(), 0.1f);

    // Changing the revealed window's symbol covers it as a new window: it does not pop open again.
    ticket->GenerateCustom({b, b});
    // If the old, fully revealed state were left behind, these frames would open the window again
    // and raise the event count.
    w.Step(3);
    EXPECT_FALSE(slots[0]->IsScratched());
    EXPECT_FALSE(slots[0]->revealed);
    EXPECT_TRUE(slots[0]->coatingVisible);
    EXPECT_EQ(scratchedEvents, 1);
}

TEST_F(SymbolSlotSurface, AutoScratchedRevealsSilentlyAndStillTells) {
    // Has to be set before Scratch, as it decides how the windows open: no pop and no flash, while
    // the events and the cash-out offer still come.
    ticket->AutoScratched = true;
    ticket->Scratch();
    // One event for each of the two windows.
    EXPECT_EQ(scratchedEvents, 2);
    EXPECT_TRUE(ticket->AllScratched);
    EXPECT_TRUE(ticket->cashOutButtonVisible);
    for (auto* s : slots) {
        EXPECT_EQ(s->revealPopCount, 0);
        EXPECT_EQ(s->highlightColor.a, 0.0f);
    }
}

TEST_F(SymbolSlotSurface, HighlightFadesOverItsDuration) {
    slots[0]->Highlight(eng::Color(1, 0, 0, 1));
    w.StepSeconds(0.2f);
    EXPECT_GT(slots[0]->highlightColor.a, 0.0f);
    EXPECT_LT(slots[0]->highlightColor.a, 1.0f);
    // 0.5 seconds in all, which is past the end of the fade. Only alpha runs down; the red stays
    // at 1.
    w.StepSeconds(0.3f);
    EXPECT_EQ(slots[0]->highlightColor.a, 0.0f);
    EXPECT_EQ(slots[0]->highlightColor.r, 1.0f);
}

TEST_F(SymbolSlotSurface, FlakesComeOneFrameLaterWithTheCoatingsColour) {
    std::vector<std::pair<eng::Color, eng::Vec2>> flakes;
    // The hook is static and the lambda refers to the local list, so it is set back to null before
    // the list goes out of scope.
    SymbolSlot::SpawnScratchParticle = [&](eng::Color c, eng::Vec2 p) { flakes.emplace_back(c, p); };
    Press();
    At({0, 0});
    EXPECT_TRUE(flakes.empty());
    // The list holds the pixels cleared by the latest frame. Its size is noted now because the
    // next frame turns them into flakes and starts a new list.
    const size_t cleared = slots[0]->Mask().NewlyCleared().size();
    ASSERT_GT(cleared, 0u);
    At({0, 0});  // the same point again clears nothing new; last frame's pixels fly now
    ASSERT_EQ(flakes.size(), cleared);
    for (auto& [colour, pos] : flakes) {
        // Turns the flake's world position back into its mask pixel: 0.25 * 100 + 50 = 75.
        // Rounding is needed because the float product may land just below the whole number, and a
        // plain cast would then pick the neighbouring pixel.
        const int x = static_cast<int>(std::lround(pos.x * 100)) + 50;
        const int y = static_cast<int>(std::lround(pos.y * 100)) + 50;
        EXPECT_EQ(colour, slots[0]->Coating().ColorAt(x, y));
    }
    // Skipping: one flake, then three pixels left out.
    flakes.clear();
    slots[0]->particleSkipCount = 3;
    At({0.2f, 0.2f});
    const size_t more = slots[0]->Mask().NewlyCleared().size();
    At({0.2f, 0.2f});
    // One flake in four, rounded up: with 10 pixels, numbers 0, 4 and 8 fly, and (10 + 3) / 4 = 3.
    EXPECT_EQ(flakes.size(), (more + 3) / 4);
    SymbolSlot::SpawnScratchParticle = nullptr;
}

TEST_F(TicketFixture, EndingWindowUsesItsOwnRatioAndHiddenIconsRespectLoan) {
    scratching->SetBrushLibrary(TestBrushes());
    auto* obj = eng::GameObject::Create("Horizon");
    auto* s = obj->AddComponent<SymbolSlot>();
    // Without a ticket there is no type to give a ratio, so the window falls back on its own, 0.6.
    s->UpdateData(nullptr, nullptr);  // horizon windows carry no symbol
    w.Step();
    EXPECT_FLOAT_EQ(s->customScratchRatio, 0.6f);
    w.PointerDown({1, 1});
    // Each pass draws a line from edge to edge. No ticket is open, so the fully opaque Ending
    // brush does the clearing.
    for (float y = -0.45f; y <= 0.45f && !s->IsScratched(); y += 0.1f) {
        scratching->CurrentScratchWorldPos = {-0.5f, y};
        w.Step();
        scratching->CurrentScratchWorldPos = {0.5f, y};
        w.Step();
        if (!s->IsScratched()) {
            // While the window is closed its share must be below the ratio; together with the
            // check after the loop this pins the reveal to 0.6.
            EXPECT_LT(s->Mask().Share(), 0.6f);
        }
    }
    EXPECT_TRUE(s->IsScratched());
    EXPECT_GE(s->Mask().Share(), 0.6f);

    // A super-jackpot symbol hides behind a question mark, except on a loan card.
    TicketData* loan = Type("Loan");
    TicketData* other = Type("Other");
    const SymbolData* loanSjp = Symbol("Loan", "Cash_SJP", 1, 1, 0, {1}, SymbolType::SuperJackpot);
    const SymbolData* otherSjp = Symbol("Other", "Crown_SJP", 1, 1, 0, {1}, SymbolType::SuperJackpot);
    (void)loan;
    (void)other;
    auto* a = eng::GameObject::Create("A")->AddComponent<SymbolSlot>();
    a->UpdateData(loanSjp, nullptr);
    // The icon name is the symbol id without its _SJP ending.
    EXPECT_EQ(a->iconSpriteName, "Cash");
    auto* b = eng::GameObject::Create("B")->AddComponent<SymbolSlot>();
    b->UpdateData(otherSjp, nullptr);
    EXPECT_EQ(b->iconSpriteName, ChallengeManager::QuestionMarkSprite());
    // Revealing swaps the question mark for the real icon.
    b->Reveal();
    EXPECT_EQ(b->iconSpriteName, "Crown");
}

TEST(WristProtectionMode, StoredValuesComeIntoRangeByATrueModulo) {
    EXPECT_EQ(WristProtectionManager::FromStored(-1), WristProtectionMode::ClickAndHold);
    EXPECT_EQ(WristProtectionManager::FromStored(3), WristProtectionMode::Classic);
    // -4 + 6 = 2, so values more than one full round below zero come into range too.
    EXPECT_EQ(WristProtectionManager::FromStored(-4), WristProtectionMode::ClickAndHold);
    eng::TestWorld w;
    // With nothing stored the mode is 0, Classic.
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::Classic);
    // False steps backward, from 0 round to 2, and the new value is in the prefs at once.
    WristProtectionManager::CycleMode(false);
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::ClickAndHold);
    EXPECT_EQ(eng::Prefs::GetInt("WristProtectionMode"), 2);
    WristProtectionManager::CycleMode(true);
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::Classic);
}

TEST_F(TicketFixture, PixelsOffScreenCanStartCleared) {
    // A 1920 x 1080 view of half-height 5 reaches x = +-8.9: a slot at x 8.9 is half off screen.
    auto* obj = eng::GameObject::Create("Edge");
    // The view's half-width is 5 * 1920 / 1080 = 8.89, so the window's centre lies on the right
    // edge of the screen and its right half is outside. The place and the flag are set before the
    // first step, which makes the surface.
    obj->transform().localPosition = {8.89f, 0, 0};
    auto* s = obj->AddComponent<SymbolSlot>();
    s->clearPixelsOutsideScreen = true;
    // The same place without the flag, as a comparison: only its transparent corners start clear.
    auto* plain = eng::GameObject::Create("Plain")->AddComponent<SymbolSlot>();
    plain->transform().localPosition = {8.89f, 0, 0};
    w.Step();
    // About half the window is off screen, and the corners on the visible side add a little, hence
    // the range around 0.5.
    EXPECT_GT(s->StartScratchPercentage, 0.45f);
    EXPECT_LT(s->StartScratchPercentage, 0.6f);
    EXPECT_LT(plain->StartScratchPercentage, 0.05f);
    // Column 90 is 0.4 right of the centre, at x = 9.29 and off screen; column 10 is at 8.49 and
    // still visible.
    EXPECT_TRUE(s->Mask().IsCleared(90, 50));
    EXPECT_FALSE(s->Mask().IsCleared(10, 50));
}
