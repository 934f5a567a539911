#pragma once
#include <string>

#include "engine/core/SceneSingleton.h"

class Ticket;

// The loans of the run. Tickets ask it how much their multiplier loses; without a panel (or without
// loans) nothing is lost.
class LoanPanel : public eng::SceneSingleton<LoanPanel> {
public:
    // Sum of the "Income reduction" loans as a fraction; the ticket is not used.
    static float GetTicketMultReduction(const Ticket& ticket);
    // The factor on every ticket row's price: 1 without "Ticket price increase" loans.
    static double GetTicketPriceMult() { return 1.0; }
    // The wrong-delivery swap of a ticket about to be delivered: unchanged without "Wrong delivery" loans.
    static std::string CheckModifyBoughtTicketID(const std::string& id) { return id; }
    bool isActive = false;
    // The full-screen loan panel is open.
    static bool IsActive() {
        LoanPanel* p = Current();
        return p && p->isActive;
    }
};
