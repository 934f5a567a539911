#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Achievements/IAchievementManager.h"
#include "engine/services/GamesService.h"

class SaveData;

// The games-service back end. Mirrors achievements between the save document and the service while
// the player is signed in; signed out, every call returns at once without a word. The service's
// answers (a loaded list, each unlock result) may come in any order and are handled on the main
// thread by Poll.
class AndroidAchievementManager : public IAchievementManager {
public:
    // Achievement key to the service's identifier, in registration order. Keys missing here stay in
    // the save document only.
    std::vector<std::pair<std::string, std::string>> achievementStringToId;

    AndroidAchievementManager();

    eng::Future<std::monostate> SyncAchievements() override;
    // Deliberately a no-op: neither the save document nor the service is touched.
    void ResetAllAchievements() override {}
    void UnlockAchievement(const std::string& id) override;
    void Poll() override;

    // The identifier of a key; null when the service does not know it.
    const std::string* FindId(const std::string& key) const;
    // Answers still awaited from the service.
    size_t PendingAnswers() const { return pending.size(); }

private:
    struct Pending {
        enum class Kind { Unlock, SyncUnlock, Load } kind = Kind::Unlock;
        std::string key;
        eng::Future<bool> result;
        eng::Future<std::vector<eng::GamesAchievement>> list;
    };
    std::vector<Pending> pending;
    std::vector<Pending> ready;  // reused by Poll

    static bool SignedIn();
    void HandleLoadedList(const std::vector<eng::GamesAchievement>& list);
    void HandleAnswer(const Pending& answer);
};
