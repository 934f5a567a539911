#pragma once
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

// Signs the player in to the games service, retrying every 30 s until it succeeds. A plain service
// created on first use of Current().
class GooglePlayManager : public eng::Singleton<GooglePlayManager> {
public:
    static constexpr float RETRY_SECONDS = 30.0f;

    bool IsInitialized = false;
    // Raised once, right after the player is signed in (IsInitialized is already true by then).
    eng::Event<> OnSignedIn;

    // The sign-in loop. It waits 30 s (real time) after every attempt, the successful one included,
    // and ends after the wait that follows the first success. Runs as a child of the caller's routine.
    eng::Routine Initialize();

private:
    static eng::Routine SignInLoop(GooglePlayManager* self);
};
