// Challenge runs in the booted game scene with the shipped tables: goals and unlocks as tables, the
// "Hard mode" handicaps (loans once per run, one luck less in every scene of it), the lasting rewards
// of completed challenges (once per ordinary run, never in a challenge run), completion at a lost
// Final Chance, and the skill tree's challenges tab (locked until its node, no start in view mode).
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Achievements/AchievementManager.h"
#include "Challenges/ChallengeData.h"
#include "Challenges/ChallengeInfoPanel.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengePanel.h"
#include "Challenges/ChallengesPanel.h"
#include "General/GlobalEvents.h"
#include "General/GoogleSheetsImporter.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigePanel.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Table Objects/Fan/Fan.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ButtonProgressBar.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

using Ids = std::vector<std::string>;

// ---- goals and unlocks, as tables ------------------------------------------------------------------

TEST(ChallengeGoals, TheActIsWhatIsLeftOfTheGoalWithoutActAndOneWhenThatIsNoNumber) {
    // Only a goal that starts with lower-case "act" has an act at all: "level3", "Act3" and the
    // empty goal give none. Every "act" is then taken out, so "actact2" leaves "2", and a leading
    // space does no harm, so "act 5" gives 5. What is left must be a number to its end; "3b", "x"
    // and nothing at all fall back to 1.
    const struct {
        const char* goal;
        std::optional<int> act;
    } cases[] = {{"act3", 3}, {"act 5", 5}, {"act10", 10}, {"actact2", 2}, {"act", 1}, {"actx", 1},
                 {"act3b", 1}, {"level3", std::nullopt}, {"", std::nullopt}, {"Act3", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ChallengeManager::GoalAct(c.goal), c.act) << c.goal;
}

// The static questions of ChallengeManager need no booted game: a StaticData for the tables and a
// current save document are enough, so this fixture builds just those in an empty scene.
class ChallengeUnlocks : public ::testing::Test {
protected:
    eng::TestWorld w;
    StaticData* registry = nullptr;
    // Shared with the game code through SaveData::SetCurrent, so a change made here is what the
    // next static call sees.
    std::shared_ptr<SaveData> save;
    void SetUp() override {
        w.EmptyScene();
        registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
        save = std::make_shared<SaveData>(registry);
        SaveData::SetCurrent(save);
    }
    // The current document is global and would otherwise carry over into the next test.
    void TearDown() override { SaveData::SetCurrent(nullptr); }
    // Asks about a made-up challenge that has only the condition under test. The completed list is
    // replaced on each call, so the cases do not build on one another.
    bool Unlocked(const std::string& condition, const Ids& completed) {
        save->completedChallenges = completed;
        return ChallengeManager::IsChallengeUnlocked(ChallengeData("Test", "", "act2", "", condition));
    }
};

// The condition is a comma-separated list whose names are trimmed and whose empty parts are
// dropped: " Zero waste ,, " asks for one challenge. The order of completion does not matter. A
// name missing from the table counts as met, but the known names beside it must still be
// completed.
TEST_F(ChallengeUnlocks, EveryNamedChallengeMustBeCompletedAndUnknownNamesAreIgnored) {
    const struct {
        const char* condition;
        Ids completed;
        bool unlocked;
    } cases[] = {
        {"", {}, true},
        {"Zero waste", {}, false},
        {"Zero waste", {"Zero waste"}, true},
        {"Zero waste, Hard mode", {"Zero waste"}, false},
        {"Zero waste, Hard mode", {"Hard mode", "Zero waste"}, true},
        {" Zero waste ,, ", {"Zero waste"}, true},
        {"No such challenge", {}, true},
        {"No such challenge,Zero waste", {}, false},
        {"No such challenge,Zero waste", {"Zero waste"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unlocked(c.condition, c.completed), c.unlocked) << "\"" << c.condition << "\"";
    EXPECT_TRUE(w.log().Contains("Could not find challenge data with ID: No such challenge"));
}

TEST_F(ChallengeUnlocks, AnActiveIdTheTableLacksIsNoChallengeAndIsLoggedOnce) {
    save->activeChallenge = "Retired challenge";
    EXPECT_FALSE(ChallengeManager::IsSymbolHiddenUntilScratched());
    EXPECT_FALSE(ChallengeManager::CantUseTrashCan());
    EXPECT_FALSE(ChallengeManager::IsSymbolHiddenUntilScratched());
    // Three questions were asked about the missing id, yet the log holds one line: these are asked
    // often in play and must not flood it.
    EXPECT_EQ(w.log().Count("Could not find challenge data with ID: Retired challenge"), 1u);
    save->activeChallenge = "Zero waste";
    EXPECT_TRUE(ChallengeManager::IsSymbolHiddenUntilScratched());
    EXPECT_TRUE(ChallengeManager::CantUseTrashCan());
    // The two handicaps belong to the single challenge and not to challenges as such: this one is
    // in the table and still allows the trash can.
    save->activeChallenge = "Second wind";
    EXPECT_FALSE(ChallengeManager::CantUseTrashCan());
}

// ---- the booted game -------------------------------------------------------------------------------

class ChallengeScene : public ::testing::Test {
protected:
    eng::TestWorld w;
    // Ids in the order their completion was announced, with an empty string if the event came
    // without a challenge.
    std::vector<std::string> completedHeard;
    eng::Subscription listener;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
    }
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    void Load() {
        // The subscription belongs to the GlobalEvents of the scene about to go, so it is dropped
        // first and made anew on the next scene's object. As that happens after the rebuild and
        // another half second, completedHeard records what is announced from then on.
        listener = {};
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil([] { return SaveManager::Current() && !SaveManager::Current()->IsRebuilding(); }, 5));
        w.StepSeconds(0.5f);
        listener = GlobalEvents::Current()->OnChallengeCompleted.Subscribe(
            [this](const ChallengeData* c) { completedHeard.push_back(c ? c->id : ""); });
    }
    // Looked up on every call, so no reference to a document from before a reload is kept.
    static SaveData& Doc() { return *SaveData::Current(); }
    // Stores the document as it is and starts the game scene again, as the next start would.
    void StoreAndReload() {
        // The save must come first: the scene starts from what is stored, and changes made through
        // Doc() would not be there yet.
        SaveManager::Current()->Save();
        Load();
    }
    // A fresh run (as a prestige leaves it), with or without a challenge.
    void NewRun(std::optional<std::string> challenge) {
        // The reset goes first so that the two fields set after it hold whatever the reset does to
        // them. Fields set by a test beforehand, such as currentAct or completedChallenges, are
        // expected to live through it.
        SaveManager::Current()->ResetLayerOne();
        Doc().isPrestiging = false;
        Doc().activeChallenge = std::move(challenge);
        StoreAndReload();
    }
    static int FanCount() { return Doc().GetUpgradeSaveData("Fan")->buyCount; }
    static bool FanShown() {
        Fan* fan = Fan::Current();
        return fan && fan->gameObject()->activeInHierarchy();
    }
    // Puts a "Final Chance" ticket on the table, opens it and reveals each slot directly, with no
    // scratching. The loss is dealt with inside the last reveal, which is why callers can check
    // the completion without a step.
    void LoseFinalChance() {
        TableItem* item = ItemSpawner::Current()->SpawnTableItem("Final Chance", nullptr, false);
        ASSERT_NE(item, nullptr);
        Player::Current()->OpenTicket(item, false);
        Ticket* ticket = Player::Current()->Scratching()->CurrentTicket.Get();
        ASSERT_NE(ticket, nullptr);
        for (auto& slot : ticket->symbolSlots)
            if (SymbolSlot* s = slot.Get()) s->Reveal();
    }
    // Finds a challenge's entry in the tab, or null if there is none. The tree has to be shown and
    // stepped first, as the tests do.
    static ChallengePanel* Entry(const std::string& id) {
        for (const auto& weak : ChallengesPanel::Current()->panels)
            if (ChallengePanel* p = weak.Get(); p && p->Data && p->Data->id == id) return p;
        return nullptr;
    }
    // Reads the exported save rather than Doc(), so the checks show what a restart would find and
    // not just what is in memory.
    static nlohmann::json Stored() { return nlohmann::json::parse(*SaveManager::Current()->Export()); }
};

TEST_F(ChallengeScene, TheGameSceneHasTheManagerItsPanelAndOneTabEntryPerChallenge) {
    ASSERT_NE(ChallengeManager::Current(), nullptr);
    // No challenge is active on a fresh save, so the panel naming the running one stays off.
    EXPECT_FALSE(ChallengeManager::Current()->activeChallengePanel.Get()->activeSelf());
    ASSERT_NE(ChallengesPanel::Current(), nullptr);
    PrestigePanel::Current()->Show(false, true);
    w.Step();
    Ids ids;
    for (const auto& weak : ChallengesPanel::Current()->panels) ids.push_back(weak.Get()->Data->id);
    // The comparison covers order as well as content: entries follow the challenge table.
    EXPECT_EQ(ids, (Ids{"Zero waste", "Hard mode", "Second wind", "Long haul"}));
}

TEST_F(ChallengeScene, HardModeOpensItsLoansOnceWithASaveThatKeepsTheTableAndTakesALuckInEveryScene) {
    SaveManager::Current()->ResetLayerOne();
    Doc().activeChallenge = "Hard mode";
    Doc().layerOne.tableItemSaves = {TableItemSave(), TableItemSave()};
    Doc().layerOne.tableItemSaves[0].id = "Day Job";
    Doc().layerOne.tableItemSaves[1].id = "Pocket Change";
    // Written straight to storage so that the document goes out as it stands, with the two items
    // made by hand above.
    SaveManager::Current()->Storage().Save("save", Doc());
    // Load() is not used here, as it steps until the rebuild is over and the state of interest is
    // that of the first frame.
    w.LoadScene("Game");
    w.Step();
    // The loans' save on the first frame, before the table is back, still holds the two items.
    nlohmann::json stored = Stored();
    EXPECT_EQ(stored["layerOne"]["loans"].size(), 3u);
    ASSERT_EQ(stored["layerOne"]["tableItemSaves"].size(), 2u);
    EXPECT_EQ(stored["layerOne"]["tableItemSaves"][1]["id"], "Pocket Change");
    ASSERT_TRUE(w.StepUntil([] { return !SaveManager::Current()->IsRebuilding(); }, 5));

    // Returns the loans' kinds in order and checks the severity and amount of each on the way, so
    // every call tests all three. The amount goes through the same parser as the tables, which
    // makes an exact comparison of doubles possible.
    auto loans = [] {
        Ids kinds;
        for (const auto& l : Doc().layerOne.loans) {
            EXPECT_EQ(l.severity, 3);
            EXPECT_EQ(l.amount, GoogleSheetsImporter::ParseDouble("999.99T"));
            kinds.push_back(l.id);
        }
        return kinds;
    };
    const Ids expected{"Income reduction", "Ticket price increase", "Wrong delivery"};
    EXPECT_EQ(loans(), expected);
    EXPECT_EQ(PlayerScratching::Current()->LuckReduction, 1);
    EXPECT_EQ(Player::Current()->TableItemCount(), 2);
    StoreAndReload();
    // Still three loans after a reload; handing them out in each scene would make six.
    EXPECT_EQ(loans(), expected);
    // Unlike the loans, the lost luck is set up again in each scene, and it must come to 1 there,
    // not 2.
    EXPECT_EQ(PlayerScratching::Current()->LuckReduction, 1);
    EXPECT_TRUE(ChallengeManager::Current()->activeChallengePanel.Get()->activeInHierarchy());
    EXPECT_EQ(ChallengeManager::Current()->activeChallengePanelChallengeLabel.Get()->text, "Hard mode");

    // An ordinary run shows that both handicaps end with the challenge.
    NewRun(std::nullopt);
    EXPECT_TRUE(Doc().layerOne.loans.empty());
    EXPECT_EQ(PlayerScratching::Current()->LuckReduction, 0);
}

TEST_F(ChallengeScene, CompletedChallengesRewardEachOrdinaryRunOnceAndNoChallengeRun) {
    Doc().completedChallenges = {"Zero waste", "Hard mode"};
    NewRun(std::nullopt);
    EXPECT_TRUE(FanShown());
    EXPECT_GE(FanCount(), 1);
    // The money reward lifts the start of an ordinary run to 100.
    EXPECT_EQ(PlayerWallet::Current()->Money(), 100);

    // Once per run: money spent stays spent across a reload.
    PlayerWallet::Current()->SetMoney(5);
    StoreAndReload();
    // 5 is well below 100, but this run has had its reward, so the reload does not top it up
    // again.
    EXPECT_EQ(PlayerWallet::Current()->Money(), 5);
    EXPECT_TRUE(FanShown());

    // A run that starts richer keeps what it has.
    SaveManager::Current()->ResetLayerOne();
    // The reset makes this a new run that is due its reward. 250 must stay 250: neither lowered to
    // 100 nor raised to 350.
    Doc().layerOne.money = 250;
    StoreAndReload();
    EXPECT_EQ(PlayerWallet::Current()->Money(), 250);

    // The same two challenges are still completed, but a challenge run gets nothing from them: no
    // fan, and 1 as its starting money.
    NewRun("Second wind");
    EXPECT_FALSE(FanShown());
    EXPECT_EQ(FanCount(), 0);
    EXPECT_EQ(PlayerWallet::Current()->Money(), 1);
}

TEST_F(ChallengeScene, ALostFinalChanceInTheGoalsActCompletesItAndAResumedDeathAddsNothing) {
    // Act 2 is enough for the goal of "Zero waste", so the lost ticket below completes it instead
    // of just ending the run.
    Doc().currentAct = 2;
    NewRun("Zero waste");
    LoseFinalChance();
    // Checked with no step in between: the completion is announced and recorded while the slots
    // are being revealed.
    EXPECT_EQ(completedHeard, Ids{"Zero waste"});
    EXPECT_EQ(Doc().completedChallenges, Ids{"Zero waste"});
    EXPECT_FALSE(Doc().activeChallenge.has_value());
    ASSERT_TRUE(w.StepUntil([] { return SaveData::Current()->isPrestiging; }, 5));
    // The death's save already holds the completion and its achievement.
    nlohmann::json stored = Stored();
    EXPECT_EQ(stored["completedChallenges"], nlohmann::json::array({"Zero waste"}));
    const auto& gotten = stored["achievementsGotten"];
    EXPECT_NE(std::find(gotten.begin(), gotten.end(), "Challenge Completed_Zero waste"), gotten.end());

    // Both are copies, since the load below replaces the document they are compared with.
    const auto keys = Doc().achievementsGotten;
    const int deaths = Doc().deathCount;
    completedHeard.clear();
    Load();  // a quit during the death comes back into the tree
    ASSERT_TRUE(w.StepUntil([] { return PrestigePanel::IsActive(); }, 3));
    // Gives a late second completion time to show up before the checks that there is none.
    w.StepSeconds(1);
    EXPECT_TRUE(completedHeard.empty());
    EXPECT_EQ(Doc().achievementsGotten, keys);
    EXPECT_EQ(Doc().deathCount, deaths);
    EXPECT_EQ(Doc().completedChallenges, Ids{"Zero waste"});
}

// Leaving the ending is the other way to meet a goal; its save, right away, keeps the completion
// and the achievement.
TEST_F(ChallengeScene, ThePrestigeAfterTheEndingCompletesAChallengeWhoseActIsReached) {
    Doc().currentAct = 5;
    NewRun("Long haul");
    PrestigeManager::Current()->PrestigeAfterEnding();
    EXPECT_EQ(completedHeard, Ids{"Long haul"});
    // Read with no step after the prestige, so the completion must be in the save made within that
    // call.
    nlohmann::json stored = Stored();
    EXPECT_EQ(stored["completedChallenges"], nlohmann::json::array({"Long haul"}));
    EXPECT_TRUE(stored["activeChallenge"].is_null());
    const auto& gotten = stored["achievementsGotten"];
    EXPECT_NE(std::find(gotten.begin(), gotten.end(), "Challenge Completed_Long haul"), gotten.end());
}

TEST_F(ChallengeScene, ADeathBeforeTheGoalsActOrAnAbandonEndsTheChallengeUncompleted) {
    // One act short of the goal, so the same lost ticket that completes "Zero waste" at act 2
    // completes nothing here.
    Doc().currentAct = 2;
    NewRun("Hard mode");  // goal: act 3
    LoseFinalChance();
    EXPECT_TRUE(completedHeard.empty());
    ASSERT_TRUE(w.StepUntil([] { return SaveData::Current()->isPrestiging; }, 5));
    Load();  // past the death call: the resumed death opens the tree at once
    ASSERT_TRUE(w.StepUntil([] { return PrestigePanel::IsActive(); }, 3));
    EXPECT_FALSE(Doc().activeChallenge.has_value());  // the tree in prestige mode ends it
    EXPECT_TRUE(Doc().completedChallenges.empty());

    // Now the goal's act is reached, so it is the abandoning alone that keeps the challenge from
    // being completed.
    Doc().currentAct = 3;
    NewRun("Hard mode");
    ChallengeManager::Current()->abandonChallengeButton.Get()->OnAction.Invoke();
    ASSERT_TRUE(w.StepUntil([] { return PrestigePanel::IsActive(); }, 5));
    // An abandon runs through a death too, and this flag is what sets it apart from a lost Final
    // Chance.
    EXPECT_FALSE(Doc().deathByFinalChance);
    EXPECT_TRUE(completedHeard.empty());
    EXPECT_FALSE(Doc().activeChallenge.has_value());
    EXPECT_TRUE(Doc().completedChallenges.empty());
}

TEST_F(ChallengeScene, TheTabWaitsForItsNodeAndAStartNeedsPrestigeModeAndAnUnlockedChallenge) {
    PrestigePanel* tree = PrestigePanel::Current();
    ChallengesPanel* tab = ChallengesPanel::Current();
    Doc().prestigeCount = 1;
    tree->Show(false, true);
    w.Step();
    EXPECT_FALSE(tree->challengesTabButton.Get()->IsInteractable());
    // Buying the node is played by hand in two parts: the document's record of it, and the perk
    // switched on in the running scene. The tab's button must open at once, without a reload.
    Doc().boughtPrestigeUpgrades.Set("Challenges", 1);
    PerkManager::Current()->ActivatePerk(PerkType::Challenges, 1);
    EXPECT_TRUE(tree->challengesTabButton.Get()->IsInteractable());

    // View mode, in a running ordinary run: a selection reads, but nothing starts.
    tab->OnPanelPressed(Entry("Zero waste"));
    EXPECT_FALSE(tab->startChallengeButton.Get()->gameObject()->activeSelf());
    // Called directly, since a hidden button alone would not prove that StartChallenge itself
    // refuses in view mode.
    tab->StartChallenge();
    EXPECT_FALSE(Doc().activeChallenge.has_value());
    EXPECT_FALSE(PrestigeManager::Current()->isPrestiging);
    tree->Hide();
    w.StepSeconds(1);

    // Prestige mode after a death: a locked one is refused, an open one starts the next run.
    PrestigeManager::Current()->Death(false, false, false, nullptr, false);
    // Both conditions are needed: the tree can also be open in view mode, where nothing may start.
    ASSERT_TRUE(w.StepUntil([] { return PrestigePanel::IsActive() && SaveData::Current()->isPrestiging; }, 5));
    tab->OnPanelPressed(Entry("Hard mode"));
    EXPECT_TRUE(Entry("Hard mode")->Hidden);
    EXPECT_FALSE(tab->startChallengeButton.Get()->gameObject()->activeSelf());
    // A locked challenge is refused by the call itself as well, so no active challenge may be set.
    tab->StartChallenge();
    EXPECT_FALSE(Doc().activeChallenge.has_value());
    tab->OnPanelPressed(Entry("Zero waste"));
    EXPECT_TRUE(tab->startChallengeButton.Get()->gameObject()->activeSelf());
    tab->startChallengeButton.Get()->OnAction.Invoke();
    EXPECT_EQ(Doc().activeChallenge, std::optional<std::string>("Zero waste"));
    // The running scene already has a SaveManager that is not rebuilding, so waiting for that
    // alone would succeed at once. The weak reference turns null when the old scene's manager is
    // gone, which proves that the next run's scene has taken over.
    eng::Weak<PrestigeManager> old(PrestigeManager::Current());
    ASSERT_TRUE(w.StepUntil([&] { return !old.Get() && SaveManager::Current() && !SaveManager::Current()->IsRebuilding(); }, 6));
    w.Step(2);
    // Set to 1 at the start of the test; the single prestige on the way to the new run makes it 2,
    // and view mode added nothing.
    EXPECT_EQ(Doc().prestigeCount, 2);
    EXPECT_TRUE(ChallengeManager::Current()->activeChallengePanel.Get()->activeInHierarchy());
    EXPECT_TRUE(ChallengeManager::IsSymbolHiddenUntilScratched());
}

}  // namespace
