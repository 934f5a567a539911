#include "General/GameManager.h"

#include "General/AnalyticsManager.h"
#include "General/Platforms/GooglePlayManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

void GameManager::Awake() { StartRoutine(StartupTask(this)); }

eng::Routine GameManager::StartupTask(eng::Weak<GameManager> self) {
    self->versionNumberText = "v" + eng::Platform::Version();
    eng::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    while (true) {
        AnalyticsManager* analytics = AnalyticsManager::Current();
        if (analytics && analytics->initialized) break;
        co_await eng::WaitForSecondsRealtime(0.1f);
    }
    co_await GooglePlayManager::Current().Initialize();
    if (self) self->startupFinished = true;
}
