/*
 * Turns a held pointer into a moving scratch point around the nearest symbol slot.
 * GetScratchWorldPos gets a centre and radius from TryGetClosestSlot on each call, then offsets
 * the centre by two waves driven by elapsedTime. Update advances that clock, and a change of slot
 * rewinds it.
 */
#include "Player/PlayerClickAndHoldScratch.h"

#include <algorithm>
#include <cmath>

#include "Ending/EndingManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratching.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void PlayerClickAndHoldScratch::Update() {
    // Game time, and only while held: the motion pauses while the pointer is up.
    if (PlayerInputHelper::IsMousePressed()) elapsedTime += eng::Time::deltaTime();
}

void PlayerClickAndHoldScratch::ResetElapsedTime() {
    // With a horizontal multiplier of 1 the sine starts at sin(PI) = 0, so the fast stroke begins
    // on its centre line.
    elapsedTime = eng::math::PI / scratchSpeed;
}

bool PlayerClickAndHoldScratch::TryGetClosestSlot(eng::Vec2& pos, float& radius) {
    PlayerScratching* scratching = PlayerScratching::Current();
    Ticket* ticket = scratching ? scratching->CurrentTicket.Get() : nullptr;
    const eng::Vec2 pointer = Player::MouseWorldPos();
    SymbolSlot* best = nullptr;
    float bestDistance = 0;
    // In the finale the horizon window being scratched is the only aim, with no card open.
    SymbolSlot* horizon = EndingManager::IsEnding() ? EndingManager::ActiveSlot() : nullptr;
    // Past this check ticket is non-null whenever horizon is null, which the loop relies on.
    if (!ticket && !horizon) return false;
    for (SymbolSlot* slot : horizon ? std::vector<SymbolSlot*>{horizon} : ticket->Symbols()) {
        const float d = eng::Vec2::Distance(slot->transform().position().xy(), pointer);
        if (!best || d < bestDistance) {
            best = slot;
            bestDistance = d;
        }
    }
    if (!best) return false;
    pos = best->transform().position().xy();
    // Half the longer side, divided by 100: a 200 by 100 coating gives 1.0 before the multiplier.
    radius =
        std::max(best->coatingWidth, best->coatingHeight) * 0.5f / 100.0f * best->clickAndHoldModeRadiusMult;
    if (currentSlot.Get() != best) ResetElapsedTime();  // a new slot: the stroke restarts
    currentSlot = best;
    return true;
}

eng::Vec2 PlayerClickAndHoldScratch::GetScratchWorldPos() {
    eng::Vec2 pos;
    float radius = 0;
    if (!TryGetClosestSlot(pos, radius)) return NO_SLOT_POS;
    SymbolSlot* slot = currentSlot.Get();
    const float h = slot ? slot->clickAndHoldModeHorizontalSpeedMult : 1.0f;
    const float v = slot ? slot->clickAndHoldModeVerticalSpeedMult : 1.0f;
    const float u = radius * std::sin(h * elapsedTime * scratchSpeed);
    const float t = std::fmod(v * elapsedTime * verticalSpeed, 2.0f);
    // Triangle wave: t of 0, 1, 2 gives p of 0, 1, 0, so wv glides from +radius to -radius and
    // back without a jump.
    const float p = 1.0f - std::fabs(t - 1.0f);
    const float wv = radius * (1.0f - 2.0f * p);
    return {pos.x + (u - wv) * 0.70710677f, pos.y + (u + wv) * 0.70710677f};
}
