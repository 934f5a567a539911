#pragma once
#include "engine/core/SceneSingleton.h"

class Ticket;

// The loans of the run. Tickets ask it how much their multiplier loses; without a panel (or without
// loans) nothing is lost.
class LoanPanel : public eng::SceneSingleton<LoanPanel> {
public:
    // Sum of the "Income reduction" loans as a fraction; the ticket is not used.
    static float GetTicketMultReduction(const Ticket& ticket);
};
