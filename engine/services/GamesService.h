#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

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
};

// What ships: a service kept in a local folder (which the player may point at a synced folder).
// Signing in always succeeds at once. Achievements live in "achievements.json" there; without a
// folder they are kept in memory only.
class LocalGamesService : public IGamesService {
public:
    static constexpr const char* ACHIEVEMENTS_FILE = "achievements.json";

    explicit LocalGamesService(std::string folder = "") : folder_(std::move(folder)) {}
    Future<SignInStatus> Authenticate() override {
        authenticated_ = true;
        return Future<SignInStatus>::FromValue(SignInStatus::Success);
    }
    bool IsAuthenticated() const override { return authenticated_; }
    const std::string& Folder() const { return folder_; }

    void DeclareAchievements(const std::vector<std::string>& ids) override;
    Future<bool> ReportProgress(const std::string& id, double progress) override;
    Future<std::vector<GamesAchievement>> LoadAchievements() override;

private:
    // The file is read on first use and written after every change.
    void EnsureLoaded();
    bool Store();
    std::string folder_;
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

private:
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
