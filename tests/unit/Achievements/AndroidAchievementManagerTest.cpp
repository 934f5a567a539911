// The games-service back end: the two-way mirror at every synchronisation, unlocks as popups start,
// answers in any order, nothing at all while signed out, and the local service's stored round trip.
#include <set>
#include <stdexcept>

#include "Achievements/SteamAchievementManager.h"
#include "engine/platform/Files.h"
#include "unit/Achievements/AchievementFixture.h"

namespace {

using Keys = std::vector<std::string>;

// Checks what passes between the save and the games service, using the fake to refuse, hold back
// or fail its answers and the local service to write real files.
class AchievementBackEnd : public AchievementFixture {
public:
    // Changes the service's own list directly, as if the key had been unlocked elsewhere. No
    // report is recorded, so the tests can still tell what the tracker sent.
    void Complete(const std::string& key) {
        for (auto& a : games->achievements)
            if (a.id == IdOf(key)) a.completed = true;
    }
};

TEST_F(AchievementBackEnd, EveryKeyHasItsOwnIdentifierAndTheLocalOnlyKeysNone) {
    AndroidAchievementManager table;
    // The exact count is fixed here, so adding or removing a key in the table means changing this
    // number too.
    EXPECT_EQ(table.achievementStringToId.size(), 35u);
    std::set<std::string> ids;
    for (const auto& [key, id] : table.achievementStringToId) {
        EXPECT_TRUE(registry->achievementData.Contains(key)) << key;
        // Inserting into a set fails for a value it already holds, which catches two keys mapped
        // to the same identifier.
        EXPECT_TRUE(ids.insert(id).second) << "shared identifier " << id;
    }
    for (const char* key :
         {"Trash Catalog", "Trash Loan", "Spend Last Money On Upgrade", "Challenge Completed_Zero waste"})
        EXPECT_EQ(table.FindId(key), nullptr) << key;
}

TEST_F(AchievementBackEnd, CompletedOnTheServiceIsAddedToTheSaveWithoutAPopup) {
    Complete("Big win");
    tracker->SyncAchievements();
    // The answer to the load is handled in a later frame, so the save is looked at only after a
    // step.
    w.Step();
    EXPECT_EQ(Gotten(), Keys{"Big win"});
    EXPECT_TRUE(tracker->popupQueue.empty());
    EXPECT_FALSE(tracker->isShowingPopup);
    // The mirror adds the key alone and leaves the save's tokens as they were.
    EXPECT_EQ(save->tokens, 0);
    EXPECT_TRUE(w.log().Contains("Found achievement: " + IdOf("Big win") + ", completed: True"));
    EXPECT_TRUE(w.log().Contains("Found achievement: " + IdOf("Take Loan") + ", completed: False"));
    EXPECT_TRUE(w.log().Contains("Sync: Added achievement Big win to Save File from Google Play."));
    EXPECT_TRUE(games->reports.empty());  // already completed there
}

TEST_F(AchievementBackEnd, GottenInTheSaveButNotOnTheServiceIsReportedAtTheNextSync) {
    // One key for each case: Take Loan is missing on the service and must be sent, Trash Loan has
    // no identifier there, and Wizard is already completed.
    save->achievementsGotten = {"Take Loan", "Trash Loan", "Wizard"};
    Complete("Wizard");
    tracker->SyncAchievements();
    w.Step(2);
    EXPECT_EQ(Reported(), Keys{"Take Loan"});  // local-only and already-completed keys are skipped
    EXPECT_TRUE(games->IsCompleted(IdOf("Take Loan")));
    EXPECT_TRUE(w.log().Contains("Sync success! Unlocked Take Loan on Google Play from Save File."));
    EXPECT_FALSE(w.log().Contains(eng::LogType::Error, "doesn't exist"));

    // Take Loan is completed by now, so Nap time is the one key this second synchronisation has to
    // send, and its refusal must be logged under its name.
    games->refuseReports = true;
    save->achievementsGotten.push_back("Nap time");
    tracker->SyncAchievements();
    w.Step(2);
    EXPECT_TRUE(w.log().Contains("Sync failed! Could not unlock Nap time on Google Play from Save File."));
}

// Having no identifier does not stop a grant. The error comes when the popup starts, nothing is
// sent, and the save keeps the key.
TEST_F(AchievementBackEnd, ALocalOnlyKeyLogsTheErrorWhenItsPopupStartsAndStaysGotten) {
    AchievementManager::TriggerAchievement("Trash Loan");
    w.Step();
    EXPECT_TRUE(
        w.log().Contains(eng::LogType::Error, "Unlocked achievement that doesn't exist in google play!"));
    EXPECT_TRUE(games->reports.empty());
    EXPECT_EQ(Gotten(), Keys{"Trash Loan"});
}

// There is no retry at the moment of refusal. The key stays in the save, and the next
// synchronisation finds it missing on the service and sends it again.
TEST_F(AchievementBackEnd, ARefusedUnlockIsLoggedAndRepairedByTheNextSync) {
    games->refuseReports = true;
    AchievementManager::TriggerAchievement("Take Loan");
    w.Step(2);
    EXPECT_TRUE(w.log().Contains("Failed to unlock achievement 'Take Loan' on Google Play."));
    EXPECT_FALSE(games->IsCompleted(IdOf("Take Loan")));
    games->refuseReports = false;
    tracker->SyncAchievements();
    w.Step(2);
    EXPECT_TRUE(games->IsCompleted(IdOf("Take Loan")));
}

TEST_F(AchievementBackEnd, AnswersArrivingInAnyOrderAreEachHandledOnce) {
    // From here the fake keeps each load and report open until the test answers it by its index.
    games->holdAnswers = true;
    tracker->SyncAchievements();
    for (const char* key : {"Take Loan", "Broken Plates", "Wizard"}) {
        AchievementManager::TriggerAchievement(key);
        // Both conditions are needed, since the queue is already empty while the last popup still
        // plays. Waiting for each popup fixes the indexes: 0 is Take Loan, 1 is Broken Plates and
        // 2 is Wizard.
        ASSERT_TRUE(w.StepUntil([&] { return !tracker->isShowingPopup && tracker->popupQueue.empty(); }, 10));
    }
    ASSERT_EQ(games->heldReports.size(), 3u);
    // The last report is answered first, then the first one is refused and the list delivered, and
    // the middle one comes last. Each answer must still be logged under its own key.
    games->AnswerReport(2, true);
    w.Step();
    games->AnswerReport(0, false);
    games->AnswerLoad(0);
    w.Step();
    games->AnswerReport(1, true);
    w.Step(3);
    EXPECT_EQ(w.log().Count("Achievement 'Wizard' Unlocked on Google Play!"), 1u);
    EXPECT_EQ(w.log().Count("Failed to unlock achievement 'Take Loan' on Google Play."), 1u);
    EXPECT_EQ(w.log().Count("Achievement 'Broken Plates' Unlocked on Google Play!"), 1u);
    // The list was taken before "Take Loan" and "Broken Plates" were completed there: the sync sends
    // those two again and leaves "Wizard" alone.
    ASSERT_EQ(games->heldReports.size(), 5u);
    EXPECT_EQ(games->heldReports[3].first, IdOf("Take Loan"));
    EXPECT_EQ(games->heldReports[4].first, IdOf("Broken Plates"));
}

TEST_F(AchievementBackEnd, SignedOutEveryOperationIsSilent) {
    GooglePlayManager::Current().IsInitialized = false;
    const int loads = games->loads;
    // Completed on the service while signed out, so that the later synchronisation has something
    // to bring back.
    Complete("Big win");
    AchievementManager::TriggerAchievement("Trash Loan");
    AchievementManager::TriggerAchievement("Take Loan");
    tracker->SyncAchievements();
    w.StepSeconds(10);
    // Not even the list is requested while signed out, and the key without an identifier logs no
    // error, unlike when signed in.
    EXPECT_EQ(games->loads, loads);
    EXPECT_TRUE(games->reports.empty());
    EXPECT_FALSE(w.log().Contains(eng::LogType::Error, "google play"));
    EXPECT_EQ(Gotten(), (Keys{"Trash Loan", "Take Loan"}));

    // Signed in later: the next synchronisation mirrors both ways.
    GooglePlayManager::Current().IsInitialized = true;
    tracker->SyncAchievements();
    w.Step(2);
    // Keys from the service go after those the save already had. In the other direction only Take
    // Loan is sent: Trash Loan has no identifier and Big win is completed there.
    EXPECT_EQ(Gotten(), (Keys{"Trash Loan", "Take Loan", "Big win"}));
    EXPECT_EQ(Reported(), Keys{"Take Loan"});
}

// The exception from the load must not leave the synchronisation: it is logged with its message,
// and a later unlock still reaches the service.
TEST_F(AchievementBackEnd, AFailingSyncIsLoggedAndTheGameGoesOn) {
    games->throwOnLoad = true;
    tracker->SyncAchievements();
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error,
                                 "Failed to sync achievements! the games service is unreachable"));
    AchievementManager::TriggerAchievement("Take Loan");
    w.Step();
    EXPECT_EQ(Reported(), Keys{"Take Loan"});
}

// The reset call must leave both sides alone, the save's list as well as the completion on the
// service.
TEST_F(AchievementBackEnd, ResettingChangesNothing) {
    save->achievementsGotten = {"Take Loan"};
    Complete("Take Loan");
    tracker->ResetAllAchievements();
    w.Step();
    EXPECT_EQ(Gotten(), Keys{"Take Loan"});
    EXPECT_TRUE(games->IsCompleted(IdOf("Take Loan")));
}

TEST_F(AchievementBackEnd, TheLocalServiceKeepsUnlocksInItsFolderForTheNextSave) {
    const std::string folder = eng::Files::Join(w.DataPath(), "games-service");
    eng::Services::SetGamesService(std::make_shared<eng::LocalGamesService>(folder));
    tracker->SyncAchievements();  // registers the achievements with the local service
    AchievementManager::TriggerAchievement("Super Jackpot");
    w.Step(2);
    EXPECT_TRUE(eng::Files::Exists(eng::Files::Join(folder, eng::LocalGamesService::ACHIEVEMENTS_FILE)));

    // A fresh save document and a fresh service over the same folder: the sync brings it back.
    save = std::make_shared<SaveData>(registry);
    SaveData::SetCurrent(save);
    eng::Services::SetGamesService(std::make_shared<eng::LocalGamesService>(folder));
    // The save holds one key and the folder another, so this synchronisation has to work both
    // ways: Wizard goes to the service and Super Jackpot comes back.
    save->achievementsGotten = {"Wizard"};
    tracker->SyncAchievements();
    w.Step(2);
    EXPECT_EQ(Gotten(), (Keys{"Wizard", "Super Jackpot"}));
    // A third service over the same folder reads what was really stored, not what the second one
    // holds in memory.
    eng::LocalGamesService reread(folder);
    auto list = reread.LoadAchievements().Get();
    std::set<std::string> completed;
    for (const auto& a : list)
        if (a.completed) completed.insert(a.id);
    EXPECT_EQ(completed, (std::set<std::string>{IdOf("Super Jackpot"), IdOf("Wizard")}));
}

// An unlock that comes before any synchronisation has declared the achievements (a service folder
// that was emptied, a sign-in still under way at the last load) still reaches the local service.
TEST_F(AchievementBackEnd, AnUnlockRegistersItsAchievementWithTheLocalService) {
    const std::string folder = eng::Files::Join(w.DataPath(), "games-service");
    eng::Services::SetGamesService(std::make_shared<eng::LocalGamesService>(folder));
    AchievementManager::TriggerAchievement("Wizard");
    w.Step(2);
    EXPECT_TRUE(w.log().Contains("Achievement 'Wizard' Unlocked on Google Play!"));
    auto list = eng::LocalGamesService(folder).LoadAchievements().Get();
    // Only the unlocked achievement is registered on this path, not the whole table as a
    // synchronisation would do.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, IdOf("Wizard"));
    EXPECT_TRUE(list[0].completed);
}

TEST_F(AchievementBackEnd, ADamagedLocalFileIsReportedAndStartsEmpty) {
    const std::string folder = eng::Files::Join(w.DataPath(), "broken-service");
    eng::Files::CreateDirectories(folder);
    // Text that cannot be parsed as JSON. The service must log the damage and give an empty list
    // instead of failing.
    eng::Files::WriteText(eng::Files::Join(folder, eng::LocalGamesService::ACHIEVEMENTS_FILE), "{not json");
    eng::LocalGamesService service(folder);
    EXPECT_TRUE(service.LoadAchievements().Get().empty());
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "is damaged"));
    // The service itself refuses a report for an identifier it does not know, which is why the
    // back end has to register an achievement before unlocking it.
    EXPECT_FALSE(service.ReportProgress("ach_wizard", 100).Get());  // not registered
}

// The synchronisation is finished as soon as it is called, and an unlock leaves no trace: the key
// still counts as locked afterwards.
TEST(OtherAchievementBackEnds, DoNothing) {
    SteamAchievementManager steam;
    EXPECT_TRUE(steam.SyncAchievements().IsReady());
    steam.UnlockAchievement("Take Loan");
    EXPECT_FALSE(steam.IsAchievementUnlocked("Take Loan"));
}

}  // namespace
