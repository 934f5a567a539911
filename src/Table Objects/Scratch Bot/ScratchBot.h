#pragma once
#include <vector>

#include "Loans/LoanPanel.h"
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"

class TableItem;

// The scratch bot. Until it works tickets it takes none, and its list of finished tickets stays as
// the table puts it (a save's auto-scratched items).
class ScratchBot : public eng::SceneSingleton<ScratchBot> {
public:
    std::vector<eng::Weak<TableItem>> ScratchedTickets;
    // Tuned by the upgrades "Scratch Bot Capacity", "Scratch Bot Strength" and "Scratch Bot Speed".
    int capacity = 1;
    int strength = 0;
    float speedMult = 1;

    // The speed it works at: the upgrades' factor, slowed by the "Scratch bot slowed" loans.
    float SpeedMult() const { return speedMult * LoanPanel::GetSpeedReductionMult(); }

    static bool CheckHover(eng::Vec2) { return false; }
    bool TryAddTicket(TableItem*) { return false; }
    void ThrowTicket(TableItem*) {}
};
