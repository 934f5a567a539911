#pragma once
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

// The other platform's sign-in manager. It has nothing to sign in to here: never initialised.
class AppleGameCenterManager : public eng::Singleton<AppleGameCenterManager> {
public:
    bool IsInitialized = false;
    eng::Routine Initialize() { return Noop(); }

private:
    static eng::Routine Noop() { co_return; }
};
