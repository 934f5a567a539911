#pragma once
#include "engine/core/SceneSingleton.h"

// Achievement tracking. For now only the synchronisation the save manager asks for after a load.
class AchievementManager : public eng::SceneSingleton<AchievementManager> {
public:
    void SyncAchievements();
};
