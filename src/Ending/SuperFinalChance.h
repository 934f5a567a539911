#pragma once
#include "engine/core/Component.h"

// The super final chance ticket's own part (its eye, its window, the claim and soul labels). The
// super jackpot sequence tells it the outcome once the window is revealed. Until it is built the
// outcome only switches which labels the button would show.
class SuperFinalChance : public eng::Component {
public:
    bool cashOutButtonWin = false;
    // Shows the claim label on a win, the "-1" soul labels on a loss.
    void SetCashOutButtonWin(bool win) { cashOutButtonWin = win; }
    // A lost super final chance costs a soul, or the run.
    void Claim() {}
};
