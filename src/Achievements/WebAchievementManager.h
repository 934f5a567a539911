#pragma once
#include "Achievements/IAchievementManager.h"

// The browser build has no games service: achievements stay in the save document.
class WebAchievementManager : public IAchievementManager {
public:
    eng::Future<std::monostate> SyncAchievements() override {
        return eng::Future<std::monostate>::FromValue({});
    }
    void ResetAllAchievements() override {}
    void UnlockAchievement(const std::string&) override {}
};
