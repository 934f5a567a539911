#pragma once
#include <string>
#include <variant>

#include "engine/core/Routine.h"

// The achievement back end the tracker talks to: a games service, or nothing at all.
class IAchievementManager {
public:
    virtual ~IAchievementManager() = default;
    // Two-way mirror between the save document and the service. Returns at once; the answers are
    // handled as they arrive (see Poll). Nobody needs to wait for the result.
    virtual eng::Future<std::monostate> SyncAchievements() = 0;
    virtual void ResetAllAchievements() = 0;
    virtual void UnlockAchievement(const std::string& id) = 0;
    // Handles the service's answers that have come in; the tracker calls it every frame.
    virtual void Poll() {}
};
