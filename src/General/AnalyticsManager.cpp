/*
 * Start launches a routine that waits for the analytics service, then applies the stored consent,
 * which counts as given when no value is saved.
 */
#include "General/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"

void AnalyticsManager::Start() { StartRoutine(InitializeRoutine(this)); }

eng::Routine AnalyticsManager::InitializeRoutine(eng::Weak<AnalyticsManager> self) {
    eng::Future<bool> init = eng::Services::Analytics().InitializeAsync();
    bool ok = co_await init;
    // The manager can be destroyed during the wait.
    if (!self) co_return;
    if (!ok) {
        eng::Log::Error("Analytics services failed to initialise");
        co_return;
    }
    // Must come before the call below, which returns early while this is false.
    self->initialized = true;
    self->SetAnalyticsEnabled(eng::Prefs::GetInt(CONSENT_KEY, 1) == 1);
}

void AnalyticsManager::SetAnalyticsEnabled(bool enabled) {
    if (!initialized) return;
    if (enabled)
        eng::Services::Analytics().StartDataCollection();
    else
        eng::Services::Analytics().StopDataCollection();
}
