#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

struct TicketData;
class TicketShop;

// Ticket levels: every cashed ticket gives its type experience, enough experience raises the
// type's level. Levels and experience live in the run layer of the save; the ticket shop's rows
// show them. Runs after every other object of the game scene.
class TicketProgressionManager : public eng::SceneSingleton<TicketProgressionManager> {
public:
    static constexpr int EXECUTION_ORDER = 100;
    int ExecutionOrder() const override { return EXECUTION_ORDER; }

    // The shop whose rows show the levels; the scene's ticket shop when not wired.
    eng::Weak<TicketShop> ticketShop;

    // The one entry for ticket experience. `instantLevelUp` fills the current level at once.
    void AddXPToTicket(const TicketData* data, bool wasTrashed, bool autoScratched, bool instantLevelUp);
    // The type is at its level cap.
    static bool IsMaxed(const std::string& ticketID);
    // The experience a type needs to leave `level`: floor(xpIncreaseMult^level x xpNeeded) in single
    // precision, cut by the BuiltDifferent perk. Never below 0.
    static int GetXPNeeded(const TicketData& data, int level);

private:
    TicketShop* Shop() const;
};
