// Perks in the booted game scene with the shipped tables: the nodes bought in the skill tree are
// switched on when the scene loads, hand out their gadgets and counts, and the allowance is paid
// once per run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Perks/PerkManager.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

namespace {

class PerkScene : public ::testing::Test {
protected:
    eng::TestWorld w;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
    }
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(
            w.StepUntil([] { return SaveManager::Current() && !SaveManager::Current()->IsRebuilding(); }, 5));
        w.Step();
    }
    // The skill tree's purchases written into the save, then the scene loaded again from it.
    void ReloadWith(const std::vector<std::pair<std::string, int>>& bought) {
        SaveData* save = SaveData::Current();
        save->boughtPrestigeUpgrades.clear();
        for (const auto& [id, times] : bought) save->boughtPrestigeUpgrades.Set(id, times);
        SaveManager::Current()->Save();
        Load();
    }
    static SaveData& Save() { return *SaveData::Current(); }
    static int Bought(const std::string& id) {
        const UpgradeSaveData* record = Save().layerOne.upgradeDataDict.Find(id);
        return record ? record->buyCount : -1;
    }
};

TEST_F(PerkScene, BoughtNodesAreSwitchedOnAtLoadAndTheirGadgetsComeOut) {
    ASSERT_NE(PerkManager::Current(), nullptr);
    EXPECT_TRUE(PerkManager::Current()->activePerks.empty());
    ASSERT_NE(ScratchBot::Current(), nullptr);
    EXPECT_FALSE(ScratchBot::Current()->gameObject()->activeSelf());
    const int capacity = ScratchBot::Current()->capacity;

    ReloadWith({{"Hotkeys", 1}, {"Starter Kit", 1}, {"Booster Kit", 2}, {"Forgotten Perk", 3}, {"Magic", 0}});
    EXPECT_TRUE(w.log().Contains("Could not find perk data with ID: Forgotten Perk"));
    for (PerkType type : {PerkType::Hotkeys, PerkType::StarterKit, PerkType::BoosterKit})
        EXPECT_TRUE(PerkManager::TryGetActivePerk(type)) << static_cast<int>(type);
    EXPECT_FALSE(PerkManager::TryGetActivePerk(PerkType::ShoppingSpree));
    // An entry of a node never bought switches nothing on.
    EXPECT_FALSE(PerkManager::TryGetActivePerk(PerkType::Magic));
    EXPECT_EQ(Bought("Spell Book"), 0);

    // The bot is out and counted bought; its tunings start at the booster's strength (1 x 2) and the
    // upgrade replay turned the counts into their steps.
    EXPECT_TRUE(ScratchBot::Current()->gameObject()->activeSelf());
    EXPECT_EQ(Bought("Scratch Bot"), 1);
    EXPECT_EQ(Bought("Scratch Bot Speed"), 2);
    EXPECT_EQ(Bought("Scratch Bot Capacity"), 2);
    EXPECT_EQ(Bought("Scratch Bot Strength"), 2);
    EXPECT_EQ(ScratchBot::Current()->capacity, capacity + 2);
}

TEST_F(PerkScene, AChallengeRunPlaysWithTheChallengesNodeAlone) {
    Save().activeChallenge = "Hard mode";
    ReloadWith({{"Hotkeys", 1}, {"Challenges", 1}, {"Starter Kit", 1}});
    EXPECT_FALSE(PerkManager::TryGetActivePerk(PerkType::Hotkeys));
    EXPECT_FALSE(PerkManager::TryGetActivePerk(PerkType::StarterKit));
    EXPECT_TRUE(PerkManager::TryGetActivePerk(PerkType::Challenges));
    EXPECT_EQ(Bought("Scratch Bot"), 0);

    // An empty challenge id is no challenge.
    Save().activeChallenge = "";
    ReloadWith({{"Hotkeys", 1}, {"Challenges", 1}});
    EXPECT_TRUE(PerkManager::TryGetActivePerk(PerkType::Hotkeys));
}

TEST_F(PerkScene, TheAllowanceTopsUpOncePerRun) {
    // The first load of a run has marked it already.
    EXPECT_TRUE(Save().layerOne.initializedPerks);

    // A new run with little money.
    Save().layerOne.initializedPerks = false;
    PlayerWallet::Current()->SetMoney(3);
    ReloadWith({{"Allowance", 1}});
    EXPECT_TRUE(Save().layerOne.initializedPerks);
    EXPECT_EQ(PlayerWallet::Current()->Money(), 100);
    // Reward money fills no money goal.
    EXPECT_EQ(Save().layerOne.totalMoneyEarnedThisProgressionGoal, 0);

    // Later in the same run nothing more is given.
    PlayerWallet::Current()->SetMoney(5);
    ReloadWith({{"Allowance", 1}});
    EXPECT_EQ(PlayerWallet::Current()->Money(), 5);

    // A run that starts with more keeps what it has.
    Save().layerOne.initializedPerks = false;
    PlayerWallet::Current()->SetMoney(250);
    ReloadWith({{"Allowance", 1}});
    EXPECT_EQ(PlayerWallet::Current()->Money(), 250);
}

}  // namespace
