#pragma once
#include "Achievements/IAchievementManager.h"

// A store build without a games service of its own: keeps everything in the save document.
class SteamAchievementManager : public IAchievementManager {
public:
    eng::Future<std::monostate> SyncAchievements() override {
        return eng::Future<std::monostate>::FromValue({});
    }
    void ResetAllAchievements() override {}
    void UnlockAchievement(const std::string&) override {}
    bool IsAchievementUnlocked(const std::string&) const { return false; }
};
