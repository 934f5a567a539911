#include "General/Platforms/GooglePlayManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

eng::Routine GooglePlayManager::Initialize() { return SignInLoop(this); }

eng::Routine GooglePlayManager::SignInLoop(GooglePlayManager* self) {
    while (!self->IsInitialized) {
        eng::IGamesService& service = eng::Services::GamesService();
        service.Activate();
        eng::Future<eng::SignInStatus> attempt = service.Authenticate();
        eng::SignInStatus status = co_await attempt;
        bool success = status == eng::SignInStatus::Success;
        if (success) {
            eng::Log::Info(std::string("[GooglePlay] Authenticated: ") + (self->IsInitialized ? "True" : "False"));
        } else {
            eng::Log::Error(std::string("[GooglePlay] Authentication failed: ") + eng::SignInStatusName(status));
        }
        self->IsInitialized = success;
        co_await eng::WaitForSecondsRealtime(RETRY_SECONDS);
    }
}
