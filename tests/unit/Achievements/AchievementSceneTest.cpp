// The tracker in the booted game: it lives in the persistent scene, mirrors the service at every
// load of the save document, and what it granted survives a save and a reload.
#include <gtest/gtest.h>

#include "Achievements/AchievementManager.h"
#include "Achievements/AndroidAchievementManager.h"
#include "General/Platforms/GooglePlayManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/services/Services.h"

namespace {

class AchievementScene : public ::testing::Test {
protected:
    eng::TestWorld w;
    std::shared_ptr<eng::FakeGamesService> games = std::make_shared<eng::FakeGamesService>();

    void SetUp() override {
        eng::Services::SetGamesService(games);
        GooglePlayManager::SetCurrent(nullptr);
        GooglePlayManager::Current().IsInitialized = true;
        AndroidAchievementManager table;
        for (const auto& entry : table.achievementStringToId)
            games->achievements.push_back({entry.second, entry.first == "Big win"});
        RegisterGameScenes(w.scenes());
        Load();
    }
    void TearDown() override {
        SaveData::SetCurrent(nullptr);
        GooglePlayManager::SetCurrent(nullptr);
    }
    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil(
            [] {
                SaveManager* saves = SaveManager::Current();
                return saves && !saves->IsRebuilding();
            },
            5));
        w.Step(2);
    }
    const std::vector<std::string>& Gotten() { return SaveData::Current()->achievementsGotten; }
};

TEST_F(AchievementScene, GrantsSurviveASaveAndAReloadAndEachLoadMirrorsTheService) {
    AchievementManager* tracker = AchievementManager::Current();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->gameObject()->scene(), &w.scenes().KeepAliveScene());
    EXPECT_EQ(Gotten(), std::vector<std::string>{"Big win"});  // from the service, at the load
    EXPECT_TRUE(tracker->popupQueue.empty());
    const int loadsBefore = games->loads;

    AchievementManager::TriggerAchievement("Take Loan");
    w.StepSeconds(4);
    ASSERT_EQ(games->reports.size(), 1u);
    SaveManager::Current()->Save();
    Load();
    EXPECT_EQ(AchievementManager::Current(), tracker);
    EXPECT_GT(games->loads, loadsBefore);
    EXPECT_EQ(Gotten(), (std::vector<std::string>{"Big win", "Take Loan"}));
    EXPECT_EQ(games->reports.size(), 1u);  // already completed on the service: not sent again
}

}  // namespace
