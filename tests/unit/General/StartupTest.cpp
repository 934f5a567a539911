/*
 * Runs the game's boot sequence in a test world against recording analytics and a fake games
 * service. Boot has to exist before a scene is loaded, because it installs both fakes and
 * registers the game scenes. Each test then settles the analytics future by hand, steps simulated
 * time, and reads sign-in attempts, log lines and manager state to see how far startup got.
 */
#include <gtest/gtest.h>

#include "General/AnalyticsManager.h"
#include "General/GameManager.h"
#include "General/GlobalEvents.h"
#include "General/PersistentInitializer.h"
#include "General/Platforms/GooglePlayManager.h"
#include "Scenes/GameScenes.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"

using namespace eng;

namespace {
// Listens to sceneLoaded while body runs, so loads made earlier are not counted. The handler
// writes to a local by reference and must not be called after this function returns.
int CountPersistentLoads(TestWorld& w, const std::function<void()>& body) {
    int loads = 0;
    Subscription s = w.scenes().sceneLoaded.Subscribe([&](Scene& sc, LoadSceneMode) {
        if (sc.name() == "Persistent") ++loads;
    });
    body();
    return loads;
}

// The fakes are declared before the world and so are destroyed after it. The failures argument is
// the number of sign-in attempts that fail before one succeeds: with 2, the third succeeds.
struct Boot {
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<FakeGamesService> games;
    TestWorld w;
    explicit Boot(int failures = 0) : games(std::make_shared<FakeGamesService>(failures)) {
        Services::SetAnalytics(analytics);
        Services::SetGamesService(games);
        // The manager is held statically, so a signed-in state from an earlier test would
        // otherwise carry over.
        GooglePlayManager::SetCurrent(nullptr);
        RegisterGameScenes(w.scenes());
    }
    ~Boot() { GooglePlayManager::SetCurrent(nullptr); }
};
}  // namespace

TEST(Startup, StartingFromGameLoadsPersistentOnceAndItsObjectsSurviveReloads) {
    Boot b;
    // Three scene loads, two of them of Game, must still add up to a single load of Persistent.
    int loads = CountPersistentLoads(b.w, [&] {
        b.w.LoadScene("Game");
        b.w.Step();
        b.w.LoadScene("Main Menu");
        b.w.Step();
        b.w.LoadScene("Game");
    });
    EXPECT_EQ(loads, 1);
    GameManager* gm = GameManager::Current();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->gameObject()->scene(), &b.w.scenes().KeepAliveScene());
    EXPECT_EQ(b.w.scenes().GetSceneByName("Persistent"), nullptr);  // the emptied scene is unloaded
    EXPECT_EQ(b.w.scenes().GetActiveScene()->name(), "Game");
    EXPECT_NE(GlobalEvents::Current(), nullptr);
}

TEST(Startup, StartingFromMainMenuAlsoBringsUpThePersistentServices) {
    Boot b;
    bool initialized = false;
    b.w.scenes().Register("Menu With Callback", [&](Scene&) {
        // The callback is assigned after AddComponent returns, so the test passes only if the
        // initializer calls it later than that.
        GameObject::Create("init")->AddComponent<PersistentInitializer>()->OnInitialized = [&] {
            initialized = true;
        };
    });
    int loads = CountPersistentLoads(b.w, [&] { b.w.LoadScene("Menu With Callback"); });
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(initialized);
    EXPECT_NE(GameManager::Current(), nullptr);
}

TEST(Startup, StartupTaskSetsVersionAndFrameRateThenWaitsForAnalyticsBeforeSignIn) {
    Boot b;
    b.w.LoadScene("Game");
    b.w.StepSeconds(2.0f);
    GameManager* gm = GameManager::Current();
    EXPECT_EQ(gm->versionNumberText, "v" + Platform::Version());
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(b.games->attempts, 0);  // analytics not initialised yet: no sign-in
    b.analytics->initFuture.SetValue(true);
    b.w.StepSeconds(0.5f);
    EXPECT_TRUE(AnalyticsManager::Current()->initialized);
    EXPECT_EQ(b.games->attempts, 1);
    EXPECT_TRUE(GooglePlayManager::Current().IsInitialized);
    EXPECT_FALSE(gm->startupFinished);  // the loop waits 30 s after the successful attempt too
    // The attempt came somewhere within the last 0.5 s, so another 30 s is sure to cover its full
    // wait.
    b.w.StepSeconds(30.0f);
    EXPECT_TRUE(gm->startupFinished);
}

// The first attempt falls within the first second. At 29 s in total there is still one, at 31 s
// the second has been made, and at 61 s the third, which succeeds.
TEST(Startup, FailedSignInIsLoggedWithItsStatusAndRetried30SecondsLater) {
    Boot b(2);
    b.analytics->initFuture.SetValue(true);
    b.w.LoadScene("Game");
    b.w.StepSeconds(1.0f);
    EXPECT_EQ(b.games->attempts, 1);
    EXPECT_TRUE(b.w.log().Contains(LogType::Error, "[GooglePlay] Authentication failed: Canceled"));
    b.w.StepSeconds(28.0f);
    EXPECT_EQ(b.games->attempts, 1);
    b.w.StepSeconds(2.0f);
    EXPECT_EQ(b.games->attempts, 2);
    b.w.StepSeconds(30.0f);
    EXPECT_EQ(b.games->attempts, 3);
    EXPECT_TRUE(GooglePlayManager::Current().IsInitialized);
    // The line tells what the game now believes.
    EXPECT_TRUE(b.w.log().Contains("[GooglePlay] Authenticated: True"));
    EXPECT_FALSE(b.w.log().Contains("[GooglePlay] Authenticated: False"));
    // Pausing the game does not hold the sign-in: it runs on real time.
    Time::SetTimeScale(0);
    b.w.StepSeconds(31.0f);
    // The time scale is set through a static call, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
    EXPECT_TRUE(GameManager::Current()->startupFinished);
}

TEST(Startup, AnalyticsNeverInitialisingNeverReachesSignIn) {
    Boot b;
    b.w.LoadScene("Game");
    // 40 s is longer than the 30 s retry interval, so a sign-in that merely started late would
    // show up too.
    b.w.StepSeconds(40.0f);
    EXPECT_EQ(b.games->attempts, 0);
    EXPECT_FALSE(GameManager::Current()->startupFinished);
}

// value is stored only when hasKey is true. A missing key counts as consent, as does 1; any other
// stored number tried here, 0 or 5, does not.
struct ConsentCase {
    const char* name;
    bool hasKey;
    int value;
    bool collecting;
};

class AnalyticsConsent : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(AnalyticsConsent, CollectionFollowsTheStoredConsentAfterInitialisation) {
    const ConsentCase& c = GetParam();
    Boot b;
    // Written before the scene loads, so the key is in place whenever startup reads it.
    if (c.hasKey) Prefs::SetInt("AnalyticsConsent", c.value);
    b.w.LoadScene("Game");
    b.w.Step(2);
    AnalyticsManager* am = AnalyticsManager::Current();
    am->SetAnalyticsEnabled(true);  // before initialisation: ignored
    EXPECT_TRUE(b.analytics->calls.empty());
    b.analytics->initFuture.SetValue(true);
    b.w.Step(2);
    EXPECT_EQ(b.analytics->collecting, c.collecting);
    am->SetAnalyticsEnabled(true);  // the settings toggle switches it on without a restart
    EXPECT_TRUE(b.analytics->collecting);
}

// The last argument turns each case's name into the test's suffix. The names must be unique and
// free of spaces for GoogleTest to accept them.
INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsConsent,
                         ::testing::Values(ConsentCase{"NoKey", false, 0, true},
                                           ConsentCase{"One", true, 1, true},
                                           ConsentCase{"Zero", true, 0, false},
                                           ConsentCase{"Other", true, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, FailedAnalyticsInitialisationLeavesItUninitialised) {
    Boot b;
    // The future is settled before the scene loads, so the manager meets a result that is already
    // there.
    b.analytics->initFuture.SetValue(false);
    b.w.LoadScene("Game");
    b.w.Step(3);
    EXPECT_FALSE(AnalyticsManager::Current()->initialized);
    EXPECT_TRUE(b.w.log().Contains(LogType::Error, "Analytics services failed to initialise"));
}
