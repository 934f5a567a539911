#pragma once
#include "engine/core/SceneSingleton.h"

// The ticket shop. For now only what the save manager calls after a load.
class TicketShop : public eng::SceneSingleton<TicketShop> {
public:
    void LoadData();
};
