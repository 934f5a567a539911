#include "engine/services/GamesService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::InternalError: return "InternalError";
        case SignInStatus::NetworkError: return "NetworkError";
        case SignInStatus::DeveloperError: return "DeveloperError";
    }
    return "Unknown";
}

}  // namespace eng

// ---- local achievements --------------------------------------------------------------------------

namespace eng {

void LocalGamesService::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    if (folder_.empty()) return;
    const std::string path = Files::Join(folder_, ACHIEVEMENTS_FILE);
    std::optional<std::string> text = Files::ReadText(path);
    if (!text) return;  // nothing stored yet
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*text, nullptr, /*allow_exceptions*/ false);
    if (!doc.is_object() || !doc.contains("achievements") || !doc["achievements"].is_array()) {
        Log::Error("Local games service: " + path + " is damaged; achievements start empty");
        return;
    }
    for (const auto& entry : doc["achievements"]) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        GamesAchievement a;
        a.id = entry["id"].get<std::string>();
        a.completed =
            entry.contains("completed") && entry["completed"].is_boolean() && entry["completed"].get<bool>();
        bool known = false;
        for (const auto& existing : achievements_) known = known || existing.id == a.id;
        if (!known) achievements_.push_back(std::move(a));
    }
}

bool LocalGamesService::Store() {
    if (folder_.empty()) return true;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& a : achievements_) list.push_back({{"id", a.id}, {"completed", a.completed}});
    nlohmann::ordered_json doc = {{"achievements", list}};
    std::string error;
    Files::CreateDirectories(folder_);
    if (Files::WriteAtomic(Files::Join(folder_, ACHIEVEMENTS_FILE), doc.dump(2), &error)) return true;
    Log::Error("Local games service: could not store achievements: " + error);
    return false;
}

void LocalGamesService::DeclareAchievements(const std::vector<std::string>& ids) {
    EnsureLoaded();
    bool changed = false;
    for (const auto& id : ids) {
        bool known = false;
        for (const auto& a : achievements_) known = known || a.id == id;
        if (!known) {
            achievements_.push_back({id, false});
            changed = true;
        }
    }
    if (changed) Store();
}

Future<bool> LocalGamesService::ReportProgress(const std::string& id, double progress) {
    EnsureLoaded();
    GamesAchievement* found = nullptr;
    for (auto& a : achievements_)
        if (a.id == id) found = &a;
    // Like a hosted service, only registered achievements take progress.
    if (!found) return Future<bool>::FromValue(false);
    if (progress < 100 || found->completed) return Future<bool>::FromValue(true);
    found->completed = true;
    if (Store()) return Future<bool>::FromValue(true);
    found->completed = false;  // not stored: the next synchronisation tries again
    return Future<bool>::FromValue(false);
}

Future<std::vector<GamesAchievement>> LocalGamesService::LoadAchievements() {
    EnsureLoaded();
    return Future<std::vector<GamesAchievement>>::FromValue(achievements_);
}

}  // namespace eng
