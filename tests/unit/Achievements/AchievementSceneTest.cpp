// The tracker in the booted game: it lives in the persistent scene, mirrors the service at every
// load of the save document, and what it granted survives a save and a reload.
#include <gtest/gtest.h>

#include "Achievements/AchievementManager.h"
#include "Achievements/AndroidAchievementManager.h"
#include "General/GlobalEvents.h"
#include "General/Platforms/GooglePlayManager.h"
#include "Prestige/PrestigePanel.h"
#include "Prestige/PrestigeUpgradePanel.h"
#include "Perks/PerkData.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/platform/Files.h"
#include "engine/services/Services.h"

#include <nlohmann/json.hpp>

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

// "Max out skill tree" asks for every node that can be bought, the ones still showing question
// marks included: a maxed root alone in a fresh tree is not a maxed tree.
TEST_F(AchievementScene, MaxOutSkillTreeNeedsEveryNodeWithAPerkMaxed) {
    PrestigePanel* tree = PrestigePanel::Current();
    ASSERT_NE(tree, nullptr);
    SaveData& save = *SaveData::Current();
    save.prestigeCurrency = 100000;
    tree->Show(true, true);
    w.Step();
    PrestigeUpgradePanel* root = nullptr;
    for (const auto& weak : tree->UpgradePanels())
        if (PrestigeUpgradePanel* n = weak.Get(); n && n->Data && n->IsShown() && !root) root = n;
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < root->Data->count; ++i) root->Buy();
    ASSERT_TRUE(root->IsMaxed());
    EXPECT_FALSE(AchievementManager::AchievementGotten("Max out skill tree"));

    for (const auto& weak : tree->UpgradePanels())
        if (PrestigeUpgradePanel* n = weak.Get(); n && n->Data)
            save.boughtPrestigeUpgrades.Set(n->Data->id, n->Data->count);
    GlobalEvents::Current()->OnPrestigeUpgradeBought.Invoke(root);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Max out skill tree"));
}

// The game as shipped, on the local games service: the save document is loaded (and synchronised)
// before the sign-in has finished, so the mirror must follow the sign-in. What the player had, and
// what is granted afterwards, ends up completed in the service's file.
TEST(AchievementMirror, ASignedOutBootMirrorsToTheLocalServiceAfterSignIn) {
    eng::TestWorld w;
    GooglePlayManager::SetCurrent(nullptr);
    ASSERT_TRUE(eng::Files::WriteText(eng::Files::Join(w.DataPath(), "save.json"),
                                      R"({"achievementsGotten": ["Take Loan"]})"));
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    const std::string file = eng::Files::Join(w.DataPath(), "Cloud/achievements.json");
    auto completed = [&file] {
        std::vector<std::string> ids;
        nlohmann::json doc = nlohmann::json::parse(eng::Files::ReadText(file).value_or(""), nullptr, false);
        if (doc.is_object() && doc["achievements"].is_array())
            for (const auto& a : doc["achievements"])
                if (a.value("completed", false)) ids.push_back(a.value("id", ""));
        return ids;
    };
    ASSERT_TRUE(w.StepUntil([] { return GooglePlayManager::Current().IsInitialized; }, 5));
    ASSERT_TRUE(w.StepUntil([&] { return !completed().empty(); }, 5));
    EXPECT_EQ(completed(), std::vector<std::string>{"ach_take_loan"});

    AchievementManager::TriggerAchievement("Big win");
    ASSERT_TRUE(w.StepUntil([&] { return completed().size() == 2; }, 5));
    EXPECT_EQ(completed(), (std::vector<std::string>{"ach_take_loan", "ach_big_win"}));
    EXPECT_FALSE(w.log().Contains(eng::LogType::Error, "doesn't exist"));
    SaveData::SetCurrent(nullptr);
    GooglePlayManager::SetCurrent(nullptr);
}

}  // namespace
