#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/services/SavedGame.h"

namespace eng {

enum class SignInStatus { Success, Canceled, InternalError, NetworkError, DeveloperError };

const char* SignInStatusName(SignInStatus status);

// One of the player's achievements as the games service knows it.
struct GamesAchievement {
    std::string id;
    bool completed = false;
};

// The games service: sign-in and achievements; saved games are added with their feature.
class IGamesService {
public:
    virtual ~IGamesService() = default;
    virtual void Activate() {}
    virtual Future<SignInStatus> Authenticate() = 0;
    virtual bool IsAuthenticated() const = 0;

    // The achievements the game has registered. A hosted service has its list from its own
    // configuration and ignores this; the local one keeps an entry for each.
    virtual void DeclareAchievements(const std::vector<std::string>& /*ids*/) {}
    // Progress in percent; 100 or more completes the achievement. The answer: accepted or not.
    virtual Future<bool> ReportProgress(const std::string& id, double progress) = 0;
    // The player's achievements, in the service's order (empty when the service cannot answer).
    virtual Future<std::vector<GamesAchievement>> LoadAchievements() = 0;

    // Saved games. Every answer comes as a Future that a routine picks up on the main thread; a
    // service without saved games answers InternalError.
    // Every saved game of the player.
    virtual Future<SavedGameResult<std::vector<SavedGameMetadata>>> FetchAllSavedGames();
    // Opens (creating when missing) the saved game of that name, ready to read and commit.
    virtual Future<SavedGameResult<SavedGameMetadata>> OpenSavedGame(const std::string& fileName);
    // The bytes of an opened saved game (empty for a new one).
    virtual Future<SavedGameResult<std::string>> ReadSavedGameData(const SavedGameMetadata& opened);
    // Replaces an opened saved game's bytes and description.
    virtual Future<SavedGameStatus> CommitSavedGame(const SavedGameMetadata& opened,
                                                    const std::string& description, const std::string& bytes);
};

class ServiceWorker;

// What ships: a service kept in a local folder (which the player may point at a synced folder).
// Signing in always succeeds at once. Achievements live in "achievements.json" there; without a
// folder they are kept in memory only. Each saved game is one file "<name>.savedgame" in the same
// folder, read and written on a background thread; a commit is a temporary file, synced, renamed.
class LocalGamesService : public IGamesService {
public:
    static constexpr const char* ACHIEVEMENTS_FILE = "achievements.json";
    // The folder: this preference when set (the --cloud-folder option sets it), else
    // CLOUD_FOLDER_NAME inside the data folder.
    static constexpr const char* CLOUD_FOLDER_PREF = "CloudSaveFolder";
    static constexpr const char* CLOUD_FOLDER_NAME = "Cloud";
    static constexpr const char* SAVED_GAME_EXTENSION = ".savedgame";
    // A saved game larger than this is refused unread.
    static constexpr int64_t MAX_SAVED_GAME_BYTES = 16 * 1024 * 1024;

    explicit LocalGamesService(std::string folder = "");
    ~LocalGamesService() override;
    Future<SignInStatus> Authenticate() override {
        authenticated_ = true;
        return Future<SignInStatus>::FromValue(SignInStatus::Success);
    }
    bool IsAuthenticated() const override { return authenticated_; }
    const std::string& Folder() const { return folder_; }

    void DeclareAchievements(const std::vector<std::string>& ids) override;
    Future<bool> ReportProgress(const std::string& id, double progress) override;
    Future<std::vector<GamesAchievement>> LoadAchievements() override;

    Future<SavedGameResult<std::vector<SavedGameMetadata>>> FetchAllSavedGames() override;
    Future<SavedGameResult<SavedGameMetadata>> OpenSavedGame(const std::string& fileName) override;
    Future<SavedGameResult<std::string>> ReadSavedGameData(const SavedGameMetadata& opened) override;
    Future<SavedGameStatus> CommitSavedGame(const SavedGameMetadata& opened, const std::string& description,
                                            const std::string& bytes) override;

    // A saved game's name is a plain file name of letters, digits, blanks, "-", "_" and "." that
    // does not begin with "."; anything else is refused (BadInputError) before it nears the disk.
    static bool IsValidSavedGameName(const std::string& fileName);
    // The stored form of a saved game: a header with the byte count and the description, then the
    // bytes. Parse gives false for a file that is not whole (a torn copy from a sync tool).
    static std::string EncodeSavedGame(const std::string& description, const std::string& bytes);
    static bool DecodeSavedGame(const std::string& file, std::string& description, std::string& bytes);
    // Waits for the background file work given so far (tests).
    void WaitForFileWork();

    // The folder the shipped service uses for this data folder (see CLOUD_FOLDER_PREF).
    static std::string DefaultFolder();

private:
    // The file is read on first use and written after every change.
    void EnsureLoaded();
    bool Store();
    ServiceWorker& Worker();
    std::string folder_;
    std::shared_ptr<ServiceWorker> worker_;
    bool authenticated_ = false;
    bool loaded_ = false;
    std::vector<GamesAchievement> achievements_;
};

// For tests: fails the first `failuresBeforeSuccess` attempts with `failureStatus`.
class FakeGamesService : public IGamesService {
public:
    explicit FakeGamesService(int failuresBeforeSuccess = 0, SignInStatus failureStatus = SignInStatus::Canceled)
        : failuresLeft(failuresBeforeSuccess), failure(failureStatus) {}
    void Activate() override { ++activations; }
    Future<SignInStatus> Authenticate() override {
        ++attempts;
        if (failuresLeft > 0) {
            --failuresLeft;
            return Future<SignInStatus>::FromValue(failure);
        }
        authenticated = true;
        return Future<SignInStatus>::FromValue(SignInStatus::Success);
    }
    bool IsAuthenticated() const override { return authenticated; }

    // Achievements: `achievements` is the registered list with its completed flags. Every report is
    // recorded; with `holdAnswers` the answers wait in `heldReports` / `heldLoads` until the test
    // gives them (in any order), otherwise they come at once.
    Future<bool> ReportProgress(const std::string& id, double progress) override {
        reports.emplace_back(id, progress);
        Future<bool> answer;
        if (holdAnswers) {
            heldReports.push_back({id, answer});
            return answer;
        }
        answer.SetValue(Complete(id, progress));
        return answer;
    }
    Future<std::vector<GamesAchievement>> LoadAchievements() override {
        ++loads;
        if (throwOnLoad) throw std::runtime_error("the games service is unreachable");
        Future<std::vector<GamesAchievement>> answer;
        if (holdAnswers)
            heldLoads.push_back(answer);
        else
            answer.SetValue(achievements);
        return answer;
    }
    // Answers a held report: accepted (completing the achievement) or refused.
    void AnswerReport(size_t index, bool accept) {
        auto& held = heldReports.at(index);
        held.second.SetValue(accept && Complete(held.first, 100));
    }
    void AnswerLoad(size_t index) { heldLoads.at(index).SetValue(achievements); }
    bool IsCompleted(const std::string& id) const {
        for (const auto& a : achievements)
            if (a.id == id) return a.completed;
        return false;
    }

    int failuresLeft;
    SignInStatus failure;
    int attempts = 0;
    int activations = 0;
    bool authenticated = false;

    std::vector<GamesAchievement> achievements;
    bool refuseReports = false;
    bool holdAnswers = false;
    bool throwOnLoad = false;
    int loads = 0;
    std::vector<std::pair<std::string, double>> reports;
    std::vector<std::pair<std::string, Future<bool>>> heldReports;
    std::vector<Future<std::vector<GamesAchievement>>> heldLoads;

    // Saved games: name -> bytes and description. Each request is recorded in `savedGameCalls`
    // ("fetch", "open save", "read save", "commit save"); a status other than Success makes that kind
    // of request fail; with `holdSavedGames` the answers wait in `heldSavedGameAnswers` until
    // ReleaseSavedGameAnswers (in order), otherwise they come at once.
    std::map<std::string, std::string> savedGames;
    std::map<std::string, std::string> savedGameDescriptions;
    SavedGameStatus fetchStatus = SavedGameStatus::Success;
    SavedGameStatus openStatus = SavedGameStatus::Success;
    SavedGameStatus readStatus = SavedGameStatus::Success;
    SavedGameStatus commitStatus = SavedGameStatus::Success;
    bool holdSavedGames = false;
    std::vector<std::string> savedGameCalls;
    std::vector<std::function<void()>> heldSavedGameAnswers;
    int commits = 0;

    Future<SavedGameResult<std::vector<SavedGameMetadata>>> FetchAllSavedGames() override {
        savedGameCalls.push_back("fetch");
        Future<SavedGameResult<std::vector<SavedGameMetadata>>> answer;
        Answer([this, answer]() mutable {
            SavedGameResult<std::vector<SavedGameMetadata>> r{fetchStatus, {}};
            if (fetchStatus == SavedGameStatus::Success)
                for (const auto& [name, bytes] : savedGames)
                    r.value.push_back({name, savedGameDescriptions[name], 0, false});
            answer.SetValue(std::move(r));
        });
        return answer;
    }
    Future<SavedGameResult<SavedGameMetadata>> OpenSavedGame(const std::string& fileName) override {
        savedGameCalls.push_back("open " + fileName);
        Future<SavedGameResult<SavedGameMetadata>> answer;
        Answer([this, answer, fileName]() mutable {
            answer.SetValue({openStatus, {fileName, savedGameDescriptions[fileName], 0, true}});
        });
        return answer;
    }
    Future<SavedGameResult<std::string>> ReadSavedGameData(const SavedGameMetadata& opened) override {
        savedGameCalls.push_back("read " + opened.fileName);
        Future<SavedGameResult<std::string>> answer;
        std::string name = opened.fileName;
        Answer([this, answer, name]() mutable {
            auto it = savedGames.find(name);
            answer.SetValue({readStatus, readStatus == SavedGameStatus::Success && it != savedGames.end()
                                             ? it->second
                                             : std::string()});
        });
        return answer;
    }
    Future<SavedGameStatus> CommitSavedGame(const SavedGameMetadata& opened, const std::string& description,
                                            const std::string& bytes) override {
        savedGameCalls.push_back("commit " + opened.fileName);
        Future<SavedGameStatus> answer;
        std::string name = opened.fileName;
        Answer([this, answer, name, description, bytes]() mutable {
            if (commitStatus == SavedGameStatus::Success) {
                savedGames[name] = bytes;
                savedGameDescriptions[name] = description;
                ++commits;
            }
            answer.SetValue(commitStatus);
        });
        return answer;
    }
    void ReleaseSavedGameAnswers() {
        auto held = std::move(heldSavedGameAnswers);
        heldSavedGameAnswers.clear();
        for (auto& a : held) a();
    }

private:
    void Answer(std::function<void()> give) {
        if (holdSavedGames)
            heldSavedGameAnswers.push_back(std::move(give));
        else
            give();
    }

    bool Complete(const std::string& id, double progress) {
        if (refuseReports) return false;
        for (auto& a : achievements)
            if (a.id == id) {
                if (progress >= 100) a.completed = true;
                return true;
            }
        return false;  // not registered
    }
};

}  // namespace eng
