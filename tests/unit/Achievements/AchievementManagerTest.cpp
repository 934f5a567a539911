// The tracker: what each event grants, one popup at a time, a key granted once, the back end told
// when the popup starts, and the idle rule.
#include <functional>

#include "Challenges/ChallengeData.h"
#include "General/DesignTables.h"
#include "General/GameManager.h"
#include "General/StaticData.h"
#include "Perks/PerkManager.h"
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "unit/Achievements/AchievementFixture.h"

namespace {

using Keys = std::vector<std::string>;

// Drives the tracker through its handlers, the global events or the static grant call, then reads
// three places: the save's list for what was granted, the popup queue for what still waits, and
// the fake service's reports for what was sent. The helpers cover steps that several cases share.
class AchievementTracker : public AchievementFixture {
public:
    // Four open catalog pages, and the progression's goals all done: every ticket is offered.
    void OpenAllCatalogs() {
        auto* shop = eng::GameObject::Create("TicketShop")->AddComponent<TicketShop>();
        // One frame passes before the pages are added, so whatever the new shop does on its first
        // frame comes first.
        w.Step();
        for (int i = 0; i < 4; ++i) shop->catalogs.push_back(eng::GameObject::Create("Catalog"));
    }
    // Goes straight to the handler, so a case can pick any amount without scratching a card that
    // pays it.
    void Cash(Ticket* t, double amount) { tracker->OnTicketCashedOut(t, amount, false); }
};

// Declared ahead because the two types need each other: a case's function takes the fixture, and
// the fixture derives from an interface templated on the case.
class ConditionTable;
// One row of the table: act runs on a fresh fixture, and granted is the complete list expected
// afterwards, in the order of granting.
struct ConditionCase {
    const char* name;
    std::function<void(ConditionTable&)> act;
    Keys granted;
};
class ConditionTable : public AchievementTracker, public ::testing::WithParamInterface<ConditionCase> {};
using F = ConditionTable;

// Comparing the whole list means that an extra key, a repeated key or another order fails just as
// a missing key does; an empty list asks that nothing at all was granted.
TEST_P(ConditionTable, GrantsExactlyTheseKeys) {
    GetParam().act(*this);
    EXPECT_EQ(Gotten(), GetParam().granted);
}

// The win rows rest on a Pocket Change price of 5. A win of 5000 is exactly 1000 times that and
// grants nothing, 5001 is above it, 50001 is above 10000 times and 500001 above 100000 times. Each
// higher step keeps the keys of the lower ones. The loan row pays 1e12 to show that a price of
// zero does not make every amount a huge multiple.
const ConditionCase CONDITIONS[] = {
    {"LoanCashOutIsTakeLoanAndNeverAMultipleOfAFreePrice",
     [](F& f) { f.Cash(f.Card("Loan", {}), 1e12); },
     {"Take Loan"}},
    {"ExactlyAThousandTimesThePriceIsNotLucky", [](F& f) { f.Cash(f.Card("Pocket Change", {}), 5000); }, {}},
    {"AboveAThousandTimesIsLucky", [](F& f) { f.Cash(f.Card("Pocket Change", {}), 5001); }, {"Lucky ticket"}},
    {"AboveTenThousandTimesIsAlsoABigWin",
     [](F& f) { f.Cash(f.Card("Pocket Change", {}), 50001); },
     {"Lucky ticket", "Big win"}},
    {"AboveAHundredThousandTimesIsAllThree",
     [](F& f) { f.Cash(f.Card("Pocket Change", {}), 500001); },
     {"Lucky ticket", "Big win", "High level gambling"}},
    {"HonestWorkAboveTwoThousandWithoutAnyCatalogTicket",
     [](F& f) {
         // The limit is on the money in the wallet, not on the amount cashed: 2001 is just above
         // 2000 while the ticket itself pays 1.
         f.wallet->SetMoney(2001);
         f.Cash(f.Card("Day Job", {}), 1);
     },
     {"Honest work"}},
    {"WorkaholicAboveTwentyMillion",
     [](F& f) {
         // One above twenty million passes both limits in a single cash-out, so both keys are
         // expected, the lower one first.
         f.wallet->SetMoney(20000001);
         f.Cash(f.Card("Day Job", {}), 1);
     },
     {"Honest work", "Workaholic"}},
    {"ACatalogTicketOnTheTableThisRunSpoilsHonestWork",
     [](F& f) {
         // The ticket must be on the table before the cash-out. The 3e7 that follows is above both
         // money limits, so only this ticket can be what holds the two keys back.
         f.Put("Pocket Change");
         f.wallet->SetMoney(3e7);
         f.Cash(f.Card("Day Job", {}), 1);
     },
     {}},
    {"ACatalogTrashedInAnyCase",
     [](F& f) { f.tracker->OnTableItemTrashed(f.Put("Act 2 Catalog")); },
     {"Trash Catalog"}},
    {"ALoanOfferTrashed", [](F& f) { f.tracker->OnTableItemTrashed(f.Put("Loan")); }, {"Trash Loan"}},
    {"TrashedTicketWithARevealedJackpot",
     [](F& f) {
         // Cards start covered, so the reveal has to come before the trashing. The next case uses
         // the same symbols without that step and gets nothing.
         Ticket* t = f.Card("Pocket Change", {"Piggy Bank_Pocket Change", "Piggy Bank_Pocket Change"});
         f.RevealAll(t);
         f.tracker->OnTicketTrashed(t);
     },
     {"Trash Jackpot"}},
    {"TrashedTicketWhoseJackpotIsStillCovered",
     [](F& f) {
         f.tracker->OnTicketTrashed(
             f.Card("Pocket Change", {"Piggy Bank_Pocket Change", "Piggy Bank_Pocket Change"}));
     },
     {}},
    {"TrashedDayJobJackpotDoesNotCount",
     [](F& f) {
         Ticket* t = f.Card("Day Job", {"Gold Ring_DJ"});
         f.RevealAll(t);
         f.tracker->OnTicketTrashed(t);
     },
     {"Win your job"}},  // the reveal's own jackpot, not the trash
    {"FirstDeathByFinalChanceIsDeathOneOnly", [](F& f) { f.tracker->OnDeathByFinalChance(); }, {"Death_1"}},
    {"ALoadedDeathCountOfFiveGrantsAllFour",
     [](F& f) {
         // The count jumps past several steps at once, as it can in a loaded save. One call must
         // then grant every step already passed, not just the latest.
         f.save->deathCount = 5;
         f.tracker->OnDeathByFinalChance();
     },
     {"Death_1", "Death_2", "Death_3", "Death_4"}},
    {"LostFinalChanceWithACatalogOnTheTable",
     [](F& f) {
         f.Put("Act 1 Catalog");
         f.tracker->OnFinalChanceScratched(true);
     },
     {"Skip a catalogue"}},
    {"WonFinalChanceWithACatalogOnTheTable",
     [](F& f) {
         f.Put("Upgrade Catalog");
         f.tracker->OnFinalChanceScratched(false);
     },
     {"Skip a catalogue"}},
    {"FinalChanceWithoutACatalog",
     [](F& f) {
         // An item that is no catalog lies on the table, so the case shows that the rule asks for
         // a catalog and not for just anything left there.
         f.Put("Loan");
         f.tracker->OnFinalChanceScratched(true);
     },
     {}},
    {"JackpotOnTheFirstTicketOfThePrestige",
     [](F& f) {
         Ticket* t = f.Card("Pocket Change", {});
         // Set by hand before the jackpot is reported, because the handler judges the ticket by
         // this flag.
         t->IsFirstTicketOpenedThisPrestige = true;
         f.tracker->OnJackpot(t);
     },
     {"Jackpot on First Ticket"}},
    {"DayJobJackpot", [](F& f) { f.tracker->OnJackpot(f.Card("Day Job", {})); }, {"Win your job"}},
    {"WinningStreakNeedsEveryTicketOfferedAndEveryJackpot",
     [](F& f) {
         // Records a jackpot for every ticket with a catalog number of 0 or more, final chance
         // tickets left out. With the jackpots complete, the closed catalogs are the one thing
         // still missing at the first call below.
         for (const auto& [id, type] : f.registry->ticketData)
             if (type.catalog >= 0 && !Ticket::IsFinalChanceTicket(id))
                 f.save->layerOne.jackpotsGotten.push_back(id);
         f.tracker->OnJackpot(f.Card("Clover Patch", {}));  // catalogs still closed
         f.OpenAllCatalogs();
         f.tracker->OnJackpot(f.Card("Clover Patch", {}));
     },
     {"Winning streak"}},
    {"OneOfEachOnceEveryCatalogTicketLiesOnTheTable",
     [](F& f) {
         f.OpenAllCatalogs();
         std::vector<std::string> ids;
         // Stricter than the winning streak case: tickets with catalog number 0 are not part of
         // this set.
         for (const auto& [id, type] : f.registry->ticketData)
             if (type.catalog > 0 && !Ticket::IsFinalChanceTicket(id)) ids.push_back(id);
         // Stops one short of the end: with three ids, the first two are put down here. The check
         // that follows then proves that neither opening the catalogs nor an incomplete set grants
         // the key.
         for (size_t i = 0; i + 1 < ids.size(); ++i) f.Put(ids[i]);
         EXPECT_TRUE(f.save->achievementsGotten.empty());
         f.Put(ids.back());
     },
     {"One of each please"}},
    {"AllFiveAutomationPerksAtTheSceneLoad",
     [](F& f) {
         // The perks are judged when the scene load is handled, so the handler is called once with
         // four of the five active and again after the fifth.
         auto* perks = eng::GameObject::Create("PerkManager")->AddComponent<PerkManager>();
         for (PerkType p :
              {PerkType::StarterKit, PerkType::AirCondition, PerkType::PetLover, PerkType::FullyAutomated})
             perks->ActivatePerk(p, 1);
         f.tracker->OnGameSceneLoaded();
         EXPECT_TRUE(f.save->achievementsGotten.empty());
         perks->ActivatePerk(PerkType::TimeTravel, 1);
         f.tracker->OnGameSceneLoaded();
     },
     {"Idle game"}},
    {"SkillTreePurchaseWithoutAScreenToCount", [](F& f) { f.tracker->OnPrestigeUpgradeBought(nullptr); }, {}},
    {"UnknownKeyIsIgnored", [](F&) { AchievementManager::TriggerAchievement("No such achievement"); }, {}},
    {"TheShopsGrantThroughTheirLink",
     [](F&) { ShopTableLink::TriggerAchievement("Spend all the worlds money"); },
     {"Spend all the worlds money"}},
};

// Names each test after its row instead of its index. GoogleTest accepts only letters, digits and
// underscores here, and two rows must not share a name.
INSTANTIATE_TEST_SUITE_P(Conditions, ConditionTable, ::testing::ValuesIn(CONDITIONS),
                         [](const auto& info) { return std::string(info.param.name); });

// The row of broken plates goes 1, back to 0 at the clean one, 1 again, still 1 after the Pocket
// Change, then 2, which grants the key.
TEST_F(AchievementTracker, BrokenPlatesNeedsTwoBrokenInARowOnDayJobsAndOtherTicketsDoNotBreakTheRow) {
    // Each call builds a new card with one window, so every reveal counts as a separate ticket.
    auto reveal = [&](const std::string& ticket, const std::string& symbol) {
        RevealAll(Card(ticket, {symbol}));
    };
    reveal("Day Job", "Broken");
    reveal("Day Job", "Clean");
    reveal("Day Job", "Broken");
    EXPECT_FALSE(AchievementManager::AchievementGotten("Broken Plates"));
    reveal("Pocket Change", "Lint_Pocket Change");
    reveal("Day Job", "Broken");
    EXPECT_EQ(Gotten(), Keys{"Broken Plates"});
    EXPECT_EQ(tracker->consecutiveBrokenPlates, 2);
}

// The completion is saved by the death or the ending right away, so the key is recorded at once
// (with the hunter it completes); only the popups, in grant order, wait half a second of game time.
TEST_F(AchievementTracker, ChallengeKeyIsRecordedAtOnceAndItsPopupsComeHalfASecondOfGameTimeLater) {
    const ChallengeData* hard = registry->GetChallengeData("Hard mode");
    ASSERT_NE(hard, nullptr);
    // Fills in everything except the challenge key and the hunter, so that completing the
    // challenge also completes the hunter's set.
    for (const auto& [key, data] : registry->achievementData)
        if (key != "Achievement Hunter" && key != "Challenge Completed_Hard mode")
            save->achievementsGotten.push_back(key);
    const size_t before = Gotten().size();
    GlobalEvents::Current()->OnChallengeCompleted.Invoke(hard);
    ASSERT_EQ(Gotten().size(), before + 2);
    EXPECT_EQ(Gotten()[before], "Challenge Completed_Hard mode");
    EXPECT_EQ(Gotten()[before + 1], "Achievement Hunter");
    // The keys are in the save already, but nothing is queued: the delay comes before the queue,
    // not inside it.
    EXPECT_TRUE(tracker->popupQueue.empty());

    // 0.4 seconds stay short of the half second, the 2 seconds at time scale 0 add nothing, and
    // 0.2 more make 0.6, which is past it.
    w.StepSeconds(0.4f);
    eng::Time::SetTimeScale(0);
    w.StepSeconds(2);  // paused: the popups wait
    EXPECT_FALSE(tracker->isShowingPopup);
    EXPECT_TRUE(games->reports.empty());
    eng::Time::SetTimeScale(1);
    w.StepSeconds(0.2f);
    EXPECT_TRUE(tracker->isShowingPopup);
    EXPECT_EQ(Reported(), Keys{"Challenge Completed_Hard mode"});
    ASSERT_TRUE(w.StepUntil([&] { return Reported().size() == 2; }, 10));
    EXPECT_EQ(Reported().back(), "Achievement Hunter");

    // Completing it again adds nothing and shows nothing.
    GlobalEvents::Current()->OnChallengeCompleted.Invoke(hard);
    // The count is compared with the earlier total, so neither the challenge key nor the hunter
    // may be added a second time.
    EXPECT_EQ(Gotten().size(), before + 2);
    w.StepSeconds(1);
    EXPECT_TRUE(tracker->popupQueue.empty());
}

// The second call comes in the same frame, before any popup has started, and is stopped because
// the key is recorded at once. The third comes after the popup has ended and the queue is empty,
// so only the save's list can stop it.
TEST_F(AchievementTracker, GrantedTwiceIsOneEntryAndOnePopup) {
    AchievementManager::TriggerAchievement("Take Loan");
    AchievementManager::TriggerAchievement("Take Loan");
    EXPECT_EQ(Gotten(), Keys{"Take Loan"});
    EXPECT_EQ(tracker->popupQueue.size(), 1u);
    w.StepSeconds(10);
    AchievementManager::TriggerAchievement("Take Loan");
    w.StepSeconds(10);
    EXPECT_EQ(Reported(), Keys{"Take Loan"});
}

TEST_F(AchievementTracker, KeysOfOneFrameShowOneAfterAnotherAndReachTheServiceAsEachPopupStarts) {
    ItemUnlockPopup* large = tracker->achievementPopup.Get();
    ItemUnlockPopup* small = tracker->smallAchievementPopup.Get();
    ASSERT_TRUE(large && small);
    // "Take Loan" and "Broken Plates" use the small popup, "Super Jackpot" the large one.
    for (const char* key : {"Take Loan", "Super Jackpot", "Broken Plates"})
        AchievementManager::TriggerAchievement(key);
    // Granting only queues. The service hears of a key when a frame starts its popup, so without a
    // step there is no report yet.
    EXPECT_TRUE(games->reports.empty());

    w.Step();
    EXPECT_TRUE(small->isPlaying);
    EXPECT_FALSE(large->isPlaying);
    EXPECT_EQ(small->label.Get()->text, "In the red");
    EXPECT_EQ(small->descriptionLabel.Get()->text, "Cash out a loan");
    ASSERT_NE(small->icon.Get()->sprite, nullptr);  // the badge named by the key
    EXPECT_EQ(small->icon.Get()->sprite->name, "Take Loan");
    EXPECT_EQ(Reported(), Keys{"Take Loan"});

    // The two popups are separate objects and could play together. When the large one starts, the
    // small one must have stopped, so the one-at-a-time rule holds across both.
    ASSERT_TRUE(w.StepUntil([&] { return large->isPlaying; }, 5));
    EXPECT_FALSE(small->isPlaying);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments; a list with one key does not need them.
    EXPECT_EQ(Reported(), (Keys{"Take Loan", "Super Jackpot"}));

    ASSERT_TRUE(w.StepUntil([&] { return small->isPlaying; }, 5));
    EXPECT_EQ(Reported(), (Keys{"Take Loan", "Super Jackpot", "Broken Plates"}));
    w.StepSeconds(5);
    EXPECT_FALSE(tracker->isShowingPopup);
    EXPECT_TRUE(w.log().Contains("Achievement 'Broken Plates' Unlocked on Google Play!"));
}

// The hunter is granted inside the same call as the last missing key. No frame runs before the
// checks, so both are still in the queue, in grant order.
TEST_F(AchievementTracker, TheLastMissingKeyBringsAchievementHunterRightAfterIt) {
    for (const auto& [key, data] : registry->achievementData)
        if (key != "Achievement Hunter" && key != "Wizard") save->achievementsGotten.push_back(key);
    AchievementManager::TriggerAchievement("Wizard");
    ASSERT_GE(Gotten().size(), 2u);
    EXPECT_EQ(Gotten().back(), "Achievement Hunter");
    EXPECT_EQ(tracker->popupQueue, (std::deque<std::string>{"Wizard", "Achievement Hunter"}));
}

// The keys are written straight into the save, as if loaded, so no grant has given the tracker a
// reason to check the set. The scene load has to do it.
TEST_F(AchievementTracker, AchievementHunterIsAlsoCheckedWhenTheGameSceneLoads) {
    for (const auto& [key, data] : registry->achievementData)
        if (key != "Achievement Hunter") save->achievementsGotten.push_back(key);
    GlobalEvents::Current()->OnGameSceneLoaded.Invoke();
    EXPECT_EQ(Gotten().back(), "Achievement Hunter");
}

TEST_F(AchievementTracker, WithoutASaveDocumentNothingIsGrantedOrGotten) {
    SaveData::SetCurrent(nullptr);
    AchievementManager::TriggerAchievement("Take Loan");
    EXPECT_FALSE(AchievementManager::AchievementGotten("Take Loan"));
    EXPECT_TRUE(tracker->popupQueue.empty());
    // The document is made current again before the last check, which shows that the refused key
    // was dropped and not kept for later.
    SaveData::SetCurrent(save);
    EXPECT_TRUE(save->achievementsGotten.empty());
}

// Between scenes (and under the main menu) the registry is gone: the tracker's own copy of the rows
// still knows the keys, their popups and the hunter's set.
TEST_F(AchievementTracker, WithoutARegistryTheKeptRowsStillGrantAndShowTheirPopups) {
    // Read before the registry is destroyed, since its pointer must not be used afterwards.
    const size_t rows = registry->achievementData.size();
    EXPECT_EQ(tracker->Rows().size(), rows);
    eng::GameObject::Destroy(registry->gameObject());
    // The destruction needs a frame to take effect before the registry counts as gone.
    w.Step();
    ASSERT_EQ(StaticData::Current(), nullptr);
    AchievementManager::TriggerAchievement("Take Loan");
    // The kept rows must go on filtering too: a key they lack is refused just as it is with a
    // registry.
    AchievementManager::TriggerAchievement("No such key");
    EXPECT_EQ(Gotten(), Keys{"Take Loan"});
    w.Step();
    ItemUnlockPopup* small = tracker->smallAchievementPopup.Get();
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->isPlaying);
    ASSERT_NE(small->icon.Get()->sprite, nullptr);
    EXPECT_EQ(small->icon.Get()->sprite->name, "Take Loan");
    EXPECT_EQ(Reported(), Keys{"Take Loan"});
}

// A registry that loads other tables replaces the copy: a key it lacks is no longer granted.
TEST_F(AchievementTracker, EachRegistryLoadRefreshesTheRows) {
    // One optional text for each design table. Only the achievements are filled in; the other ten
    // entries stay without a value.
    std::array<std::optional<std::string>, 11> texts;
    texts[static_cast<size_t>(DesignTableIndex::Achievements)] =
        R"({"Wizard": {"id": "Wizard", "tokens": 7, "smallPopup": true}})";
    registry->LoadDocuments(texts);
    ASSERT_EQ(tracker->Rows().size(), 1u);
    EXPECT_EQ(tracker->Rows()[0].tokens, 7);
    // This key was in the shipped rows, so refusing it shows that the rows are replaced and not
    // merged. Wizard is now the whole set, yet no hunter follows, because its own row is gone as
    // well.
    AchievementManager::TriggerAchievement("Take Loan");
    AchievementManager::TriggerAchievement("Wizard");
    EXPECT_EQ(Gotten(), Keys{"Wizard"});
}

// Runs at four frames a second, so that five idle minutes take about 1200 steps.
class NapTime : public AchievementTracker {
protected:
    void SetUp() override {
        AchievementTracker::SetUp();
        w.SetFrameDelta(0.25f);
    }
};

// A sextillion is 1e21 and the wallet gets twice that. At 299 seconds the wait is still short of
// 300, and at 301 it is over.
TEST_F(NapTime, FiveIdleMinutesWithASextillionEarnedIsANap) {
    wallet->SetMoney(2e21);
    w.StepSeconds(299);
    EXPECT_FALSE(AchievementManager::AchievementGotten("Nap time"));
    w.StepSeconds(2);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Nap time"));
}

TEST_F(NapTime, APressOrAKeyStartsTheWaitOverFromTheMoneyThen) {
    wallet->SetMoney(2e21);
    w.StepSeconds(200);
    w.PressKey(eng::Key::Space);
    // Below one second and not exactly zero, because frames may already have counted since the key
    // was pressed.
    EXPECT_LT(tracker->idleTime, 1);
    EXPECT_DOUBLE_EQ(tracker->moneyBeforeIdle, 2e21);
    // Without the key press, 200 and 150 seconds would already be past the limit. The pointer
    // press then starts the wait over once more.
    w.StepSeconds(150);
    w.PointerDown({10, 10});
    w.Step();
    w.PointerUp({10, 10});
    w.StepSeconds(305);
    // Idle long enough, but nothing was earned since the last press.
    EXPECT_FALSE(AchievementManager::AchievementGotten("Nap time"));
    // From 2e21 to 3.5e21 is 1.5e21 earned, above the limit. The wait is already long enough, so
    // the next frame grants the key without a new one.
    wallet->SetMoney(3.5e21);
    w.Step();
    EXPECT_TRUE(AchievementManager::AchievementGotten("Nap time"));
}

// The value has to stay exactly the same: time added in the menu would raise it and the key press
// would lower it. One frame after leaving, it goes on from where it stood.
TEST_F(NapTime, UnderTheMainMenuTheIdleTimeNeitherRunsNorResets) {
    auto* game = eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
    w.StepSeconds(10);
    const float before = tracker->idleTime;
    game->IsInMainMenu = true;
    w.StepSeconds(100);
    w.PressKey(eng::Key::Space);
    EXPECT_FLOAT_EQ(tracker->idleTime, before);
    game->IsInMainMenu = false;
    w.Step();
    EXPECT_GT(tracker->idleTime, before);
}

TEST_F(NapTime, FramesWithoutAWalletDoNotCount) {
    eng::GameObject::Destroy(wallet);
    // The removal takes effect in this frame, so the idle time is read after it. The 400 seconds
    // that follow would be enough for a nap if they counted.
    w.Step();
    const float before = tracker->idleTime;
    w.StepSeconds(400);
    EXPECT_FLOAT_EQ(tracker->idleTime, before);
    EXPECT_FALSE(AchievementManager::AchievementGotten("Nap time"));
}

// The wait runs on real frame time, unlike the delay of the challenge popups, which stands still
// at time scale 0.
TEST_F(NapTime, RunsOnWhileTheGameIsPaused) {
    wallet->SetMoney(2e21);
    eng::Time::SetTimeScale(0);
    w.StepSeconds(301);
    eng::Time::SetTimeScale(1);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Nap time"));
}

}  // namespace
