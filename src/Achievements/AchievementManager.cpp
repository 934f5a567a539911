#include "Achievements/AchievementManager.h"

void AchievementManager::SyncAchievements() {}
