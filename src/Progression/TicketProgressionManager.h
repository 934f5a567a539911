#pragma once
#include "engine/core/SceneSingleton.h"

struct TicketData;

// Ticket levels. Until experience is counted, a cashed or trashed ticket adds nothing.
class TicketProgressionManager : public eng::SceneSingleton<TicketProgressionManager> {
public:
    static constexpr int EXECUTION_ORDER = 100;
    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void AddXPToTicket(const TicketData*, bool /*wasTrashed*/, bool /*autoScratched*/,
                       bool /*instantLevelUp*/) {}
};
