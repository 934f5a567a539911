/*
 * Exercises the money goals from earning to reward with small hand-made tables. OnMoneyEarned adds
 * to the running total, and when the current goal is met its rewards are handed out, at once or
 * after their phone call, and the next goal becomes current. LoadData walks the goals again from
 * the saved mark and gives back what was reached, quietly. The cases check the save fields, the
 * bar with its label, the shop rows, the popup and the queue of requested calls against each
 * other.
 */
#include "General/BigNumFormatter.h"
#include "unit/Dialogue/CallDriver.h"
#include "unit/Progression/ProgressionFixture.h"

namespace {

class ProgressionTest : public ProgressionFixture {
protected:
    // A call of one line in the hand-made dialogue table, so it rings and waits to be heard.
    void Say(const std::string& id) {
        // Calls without an entry in the table end at once, so a test that needs one to be under
        // way has to add it here before the call starts.
        DialogueLineData line;
        line.english = "Hello.";
        registry->dialogueData.Set(id, DialogueData(id, {line}));
    }
};

TEST_F(ProgressionTest, OneEarningCompletesOneGoalAndTheRestIsNotCarriedOver) {
    // Written out of order: the goals are walked by amount.
    Goals({ProgressionGoalData(1000, {Reward("Dialogue", "second")}),
           ProgressionGoalData(100, {Reward("Dialogue", "first")})});
    Load();
    EXPECT_EQ(CurrentGoal(), 100);
    EXPECT_EQ(BarText(), "0<space=4>/<space=4>100");

    // 1500 would cover both goals, yet only the one at 100 is completed and the other 1400 is
    // dropped: the total for the next goal starts at 0.
    progression->OnMoneyEarned(1500);
    EXPECT_EQ(save->layerOne.lastUnlockedProgressionGoal, 100);
    EXPECT_EQ(save->layerOne.totalMoneyEarnedThisProgressionGoal, 0);
    EXPECT_EQ(CurrentGoal(), 1000);
    EXPECT_EQ(calls::Requested(dialogue), (std::vector<std::string>{"first"}));
    // Built with the game's own formatter, so the check does not depend on how it writes 1000.
    EXPECT_EQ(BarText(), "0<space=4>/<space=4>" + BigNumFormatter::ToFormattedString(1000));
    EXPECT_FLOAT_EQ(BarValue(), 0);

    progression->OnMoneyEarned(249.5);  // the total stays whole
    EXPECT_EQ(save->layerOne.totalMoneyEarnedThisProgressionGoal, 250);
    // The stored 250 is what the bar shows: 250 of 1000 is 0.25.
    EXPECT_FLOAT_EQ(BarValue(), 0.25f);
    EXPECT_EQ(CurrentGoal(), 1000);

    // 250 + 750 is exactly 1000, so meeting the amount is enough and it need not be passed.
    progression->OnMoneyEarned(750);
    EXPECT_EQ(CurrentGoal(), -1);
    EXPECT_EQ(calls::Requested(dialogue), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(BarText(), "All goals reached");
    EXPECT_FLOAT_EQ(BarValue(), 1);

    // Nothing left to fill.
    progression->OnMoneyEarned(5);
    EXPECT_EQ(save->layerOne.totalMoneyEarnedThisProgressionGoal, 0);
}

TEST_F(ProgressionTest, TheSpacingAroundTheSlashFollowsTextSpacing) {
    Goals({ProgressionGoalData(50, {Reward("Dialogue", "a")})});
    // The value goes into both space tags around the slash; the other cases show the default of 4.
    progression->textSpacing = 2.5f;
    Load();
    progression->OnMoneyEarned(7);
    EXPECT_EQ(BarText(), "7<space=2.5>/<space=2.5>50");
}

TEST_F(ProgressionTest, RewardConditions) {
    save->boughtPrestigeUpgrades.Set("Night Market", 1);
    save->boughtPrestigeUpgrades.Set("Refund", 0);
    struct Case {
        std::string condition;
        // Indexed by act - 1, so the first entry stands for act 1.
        std::vector<bool> metInActs1To5;
    };
    // "Act 2+" holds from act 2 onwards and "Act 2" in that act alone, with spaces around the
    // parts ignored. Other text is looked up as a bought upgrade and needs a count above zero, in
    // whichever act. Text that starts like an act but has no number is never met and gets logged.
    const Case cases[] = {
        {"", {true, true, true, true, true}},
        {"Act 2+", {false, true, true, true, true}},
        {"Act 2", {false, true, false, false, false}},
        {" Act 4 + ", {false, false, false, true, true}},
        {"Night Market", {true, true, true, true, true}},
        {"Refund", {false, false, false, false, false}},  // in the list, never bought
        {"Magic", {false, false, false, false, false}},
        {"Act two", {false, false, false, false, false}},
    };
    for (const Case& c : cases)
        for (int act = 1; act <= 5; ++act) {
            // The static check takes only the condition text and reads the act from the save, so
            // the act is set there before each call.
            save->currentAct = act;
            EXPECT_EQ(ProgressionManager::RewardConditionMet(c.condition), c.metInActs1To5[act - 1])
                << '"' << c.condition << "\" in act " << act;
        }
    EXPECT_TRUE(w.log().Contains("Invalid progression reward condition: Act two"));
}

TEST_F(ProgressionTest, AGoalWhoseRewardsAllWaitForAnotherActIsSkipped) {
    save->currentAct = 1;
    Goals({ProgressionGoalData(100, {Reward("Dialogue", "later", "", "Act 2+")}),
           ProgressionGoalData(200, {Reward("Dialogue", "now"), Reward("Dialogue", "act2", "", "Act 2")})});
    Load();
    // In act 1 the goal at 100 has nothing to give, so 200 is the current goal from the start.
    EXPECT_EQ(CurrentGoal(), 200);
    // Passing 100 on the way triggers nothing, which shows that the skipped goal is not claimed in
    // passing.
    progression->OnMoneyEarned(150);
    EXPECT_TRUE(calls::Requested(dialogue).empty());
    // 150 + 50 reaches 200. Conditions are also applied reward by reward, so "act2" is left out
    // while "now" is given.
    progression->OnMoneyEarned(50);
    EXPECT_EQ(calls::Requested(dialogue), (std::vector<std::string>{"now"}));
}

TEST_F(ProgressionTest, AnInstantClaimGoalIsClaimedAtLoadQuietlyAndIsNeverCurrent) {
    AddTicket("Day Job", 0, 0);
    AddUpgrade("Scratch Bot", 1, 10, 1);
    AddUpgrade("Scratch Bot Speed", 5, 10, 1);
    BuildShops();
    // Only the first reward names Starter Kit, but the claim covers the whole goal: once the
    // upgrade is bought, the second reward's row opens as well.
    Goals({ProgressionGoalData(100, {Reward("Gadget", "Scratch Bot", "introScratchBot", "", "Starter Kit"),
                                     Reward("Gadget", "Scratch Bot Speed")}),
           ProgressionGoalData(200, {Reward("Dialogue", "next")})});
    Load();
    // Without Starter Kit bought, this is an ordinary goal that waits for its money.
    EXPECT_EQ(CurrentGoal(), 100);
    EXPECT_TRUE(Locked("Scratch Bot"));

    save->boughtPrestigeUpgrades.Set("Starter Kit", 1);
    // The shop loads its rows first and the progression then unlocks on top of them, the same
    // order as in BuildShops followed by Load.
    upgradeShop->LoadData();
    Load();
    EXPECT_FALSE(Locked("Scratch Bot"));
    EXPECT_FALSE(Locked("Scratch Bot Speed"));
    EXPECT_EQ(CurrentGoal(), 200);
    EXPECT_FALSE(popup->isPlaying);
    // Loading gives the reward without its call.
    EXPECT_TRUE(calls::Requested(dialogue).empty());
    // An instant claim leaves the reached mark alone; the mark only moves when money completes a
    // goal.
    EXPECT_EQ(save->layerOne.lastUnlockedProgressionGoal, 0);
}

TEST_F(ProgressionTest, ALoadReclaimsTheReachedGoalsInOrderWithoutPopupsOrTheirCalls) {
    AddTicket("Day Job", 0, 0);
    AddTicket("Pocket Change", 5, 0);
    AddTicket("Clover Patch", 50, 0);
    AddTicket("Cherry Drop", 500, 0);
    BuildShops();
    // Listed out of order on purpose of the check: with the mark at 1000, the goals at 10, 100 and
    // 1000 are re-claimed by rising amount and 5000 stays open.
    Goals({ProgressionGoalData(5000, {Reward("Ticket", "Cherry Drop")}),
           ProgressionGoalData(10, {Reward("Ticket", "Pocket Change", "introPocket")}),
           ProgressionGoalData(1000, {Reward("Ticket", "Clover Patch")}),
           ProgressionGoalData(100, {Reward("Dialogue", "story1")})});
    save->layerOne.lastUnlockedProgressionGoal = 1000;
    // Progress inside the unfinished goal has to survive the load, so the label later reads 30 of
    // 5000.
    save->layerOne.totalMoneyEarnedThisProgressionGoal = 30;
    Load();
    EXPECT_EQ(unlockedTickets, (std::vector<std::string>{"Pocket Change", "Clover Patch"}));
    EXPECT_FALSE(Locked("Pocket Change"));
    EXPECT_FALSE(Locked("Clover Patch"));
    EXPECT_TRUE(Locked("Cherry Drop"));
    // The call before a reward is skipped; a call that is the reward is queued again, play-once.
    EXPECT_EQ(calls::Requested(dialogue), (std::vector<std::string>{"story1"}));
    EXPECT_FALSE(popup->isPlaying);
    EXPECT_EQ(CurrentGoal(), 5000);
    EXPECT_EQ(BarText(), "30<space=4>/<space=4>" + BigNumFormatter::ToFormattedString(5000));

    // Heard once, the next load asks for it again and it is skipped without ringing.
    Say("story1");
    // The request was queued by the load and has not been played yet, so the table entry added
    // just above is in time to make it ring.
    EXPECT_EQ(calls::AnswerAll(w, dialogue), (std::vector<std::string>{"story1"}));
    Load();
    // The queue drops an already heard call when it is processed, not when it is requested, so a
    // frame has to pass. Load cleared the log, which ties the message to this frame.
    w.Step();
    EXPECT_TRUE(w.log().Contains("Skipping dialogue: story1"));
    EXPECT_FALSE(dialogue->currentDialogue);
    EXPECT_TRUE(calls::Requested(dialogue).empty());
}

TEST_F(ProgressionTest, ARewardWithACallComesWhenTheCallEndsAndOnlyTheFirstRewardShowsThePopup) {
    AddTicket("Day Job", 0, 0);
    AddTicket("Pocket Change", 5, 0);
    AddUpgrade("Trash Can", 1, 10, 1);
    BuildShops();
    // The popup belongs to the first place in the reward list, not to the reward that arrives
    // first. Trash Can is given earlier, while Pocket Change still waits for its call, and still
    // shows none.
    Goals({ProgressionGoalData(
               10, {Reward("Ticket", "Pocket Change", "introPocket"), Reward("Gadget", "Trash Can")}),
           ProgressionGoalData(20, {Reward("Dialogue", "next")})});
    Say("introPocket");
    Load();
    progression->OnMoneyEarned(12);
    // The goal counts as reached at once; the second reward has no call and comes without a popup.
    EXPECT_EQ(CurrentGoal(), 20);
    EXPECT_TRUE(Locked("Pocket Change"));
    EXPECT_FALSE(Locked("Trash Can"));
    EXPECT_FALSE(popup->isPlaying);
    EXPECT_TRUE(unlockedTickets.empty());
    // Still nothing while the call is under way.
    w.Step(2);
    // The call must really be running here; otherwise the lock check below would say nothing about
    // waiting for its end.
    ASSERT_TRUE(dialogue->currentDialogue);
    EXPECT_TRUE(Locked("Pocket Change"));

    EXPECT_EQ(calls::AnswerAll(w, dialogue), (std::vector<std::string>{"introPocket"}));
    EXPECT_FALSE(Locked("Pocket Change"));
    EXPECT_EQ(unlockedTickets, (std::vector<std::string>{"Pocket Change"}));
    ASSERT_TRUE(popup->isPlaying);
    // The title comes from the row's own data through the shop's resolver, so the popup has to use
    // the same wording as the shop.
    EXPECT_EQ(PopupText(),
              "Unlocked!\n" + ShopPanel::ResolveTitle(ticketShop->GetPanel("Pocket Change")->Data));
    ASSERT_NE(popup->icon.Get()->sprite, nullptr);
    // A ticket's popup icon carries the _Small suffix, unlike the catalogs, whose icon name equals
    // their id.
    EXPECT_EQ(popup->icon.Get()->sprite->name, "Pocket Change_Small");
}

TEST_F(ProgressionTest, AnUnknownRewardTypeIsLoggedAndTheOthersAreStillGiven) {
    auto* button = eng::GameObject::Create("Prestige Button");
    // Hidden beforehand, so that being active afterwards proves the reward was given.
    button->SetActive(false);
    progression->prestigeButton = button;
    // The bad entries come before good ones, so the later rewards only arrive if an unknown type
    // or name does not end the loop.
    Goals({ProgressionGoalData(10, {Reward("Bogus", "x"), Reward("Mechanic", "Prestige Button"),
                                    Reward("Mechanic", "Something Else"), Reward("Dialogue", "after")})});
    Load();
    progression->OnMoneyEarned(10);
    EXPECT_TRUE(w.log().Contains("Invalid progression reward type: Bogus"));
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(calls::Requested(dialogue), (std::vector<std::string>{"after"}));
}

TEST_F(ProgressionTest, ARowMissingFromTheShopIsLoggedAndNotAnnounced) {
    AddTicket("Day Job", 0, 0);
    BuildShops();
    // Only Day Job was added before the shops were built, so neither Pearl Diver nor Mundo has a
    // row. Each is logged, no unlock event is raised for the ticket, and the reward after them
    // still comes.
    Goals({ProgressionGoalData(
        10, {Reward("Ticket", "Pearl Diver"), Reward("Gadget", "Mundo"), Reward("Dialogue", "after")})});
    Load();
    progression->OnMoneyEarned(10);
    EXPECT_TRUE(w.log().Contains("the ticket shop has no row for Pearl Diver"));
    EXPECT_TRUE(w.log().Contains("the upgrade shop has no row for Mundo"));
    EXPECT_TRUE(unlockedTickets.empty());
    EXPECT_EQ(calls::Requested(dialogue), (std::vector<std::string>{"after"}));
}

TEST_F(ProgressionTest, CustomTableItemIds) {
    // Act catalogs are recognised by their shape with a number of one or more digits, the other
    // two by their full name. Half of the shape is not enough, and neither is a sprite name such
    // as the one with _Small.
    const std::pair<const char*, bool> cases[] = {
        {"Act 1 Catalog", true},
        {"Act 12 Catalog", true},
        {"Upgrade Catalog", true},
        {"Badge Collection", true},
        {"Act", false},
        {"Catalog", false},
        {"Day Job", false},
        {"Badge Collection_Small", false},
    };
    for (auto [id, custom] : cases) EXPECT_EQ(ProgressionManager::IsCustomTableItem(id), custom) << id;
}

}  // namespace
