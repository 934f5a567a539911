#pragma once
#include "engine/core/SceneSingleton.h"

// The super jackpot sequence. Until it is built it never runs.
class SuperJackpotManager : public eng::SceneSingleton<SuperJackpotManager> {
public:
    bool isActive = false;
    static bool IsActive() {
        SuperJackpotManager* m = Current();
        return m && m->isActive;
    }
    void TriggerSuperJackpotFromSuperTicket() {}
};
