#pragma once

namespace eng {
class GameObject;
}
class LoanGroup;
class LoanPanel;

// Builds the loan screen of the game scene on its own canvas: the table button that opens it (top
// right, shown while the run has a loan), the wrong-delivery notice, and the panel itself, which
// slides in from the right edge over a dark backdrop with one row per possible loan.
class LoanPanelBuilder {
public:
    static constexpr int CANVAS_SORTING_ORDER = 100;  // over the table's HUD, under the reward popups

    static LoanPanel* Build();
    // One row: loan number, effect, debt and the hold-to-pay-off button.
    static LoanGroup* BuildRow(eng::GameObject* parent, int index);
};
