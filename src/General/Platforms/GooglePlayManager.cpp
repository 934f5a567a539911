/*
 * Runs sign-in as a coroutine: a pass activates the service, awaits one authentication and stores
 * the outcome in IsInitialized, which is also the loop's exit test.
 */
#include "General/Platforms/GooglePlayManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

eng::Routine GooglePlayManager::Initialize() {
    return SignInLoop(this);
}

// The coroutine keeps a raw pointer across its waits, so the manager must outlive it. If
// IsInitialized is already true on entry, nothing is attempted and OnSignedIn stays quiet.
eng::Routine GooglePlayManager::SignInLoop(GooglePlayManager* self) {
    while (!self->IsInitialized) {
        eng::IGamesService& service = eng::Services::GamesService();
        service.Activate();
        eng::Future<eng::SignInStatus> attempt = service.Authenticate();
        eng::SignInStatus status = co_await attempt;
        bool success = status == eng::SignInStatus::Success;
        self->IsInitialized = success;
        // Logged after the flag is set, so a bug report shows what the game now believes.
        if (success) {
            eng::Log::Info(std::string("[GooglePlay] Authenticated: ") +
                           (self->IsInitialized ? "True" : "False"));
            self->OnSignedIn.Invoke();
        } else {
            eng::Log::Error(std::string("[GooglePlay] Authentication failed: ") +
                            eng::SignInStatusName(status));
        }
        co_await eng::WaitForSecondsRealtime(RETRY_SECONDS);
    }
}
