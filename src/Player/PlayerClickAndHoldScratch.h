#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SymbolSlot;

// The automatic scratch motion of the click-and-hold input mode: while the pointer is held, the coin
// strokes fast along one diagonal of the nearest slot and sweeps slowly along the other.
class PlayerClickAndHoldScratch : public eng::Component {
public:
    float scratchSpeed = 15;
    float verticalSpeed = 0.3f;
    float elapsedTime = 0;
    eng::Weak<SymbolSlot> currentSlot;

    // Far off every ticket, so nothing is scratched.
    static constexpr eng::Vec2 NO_SLOT_POS{99999, 99999};

    void Update() override;

    eng::Vec2 GetScratchWorldPos();
    bool TryGetClosestSlot(eng::Vec2& pos, float& radius);
    void ResetElapsedTime();
};
