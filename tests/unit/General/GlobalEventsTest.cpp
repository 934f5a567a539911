/*
 * Checks the delayed calls and events of the hub behind GlobalEvents::Current(), in a world
 * stepped by hand. Each test boots its own world, passes the hub lambdas that change a local
 * counter, then steps or reloads the world and reads the counter.
 */
#include <gtest/gtest.h>

#include "General/GlobalEvents.h"
#include "Scenes/GameScenes.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {
struct Owner : Component {};

// A booted game: "Game" loaded, which brings up the persistent services.
struct BootedWorld {
    TestWorld w;
    BootedWorld() {
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
    }
};
}  // namespace

TEST(GlobalEvents, DelayedCallOfZeroSecondsRunsOnALaterFrameAndPauseHoldsIt) {
    BootedWorld b;
    GlobalEvents* hub = GlobalEvents::Current();
    ASSERT_NE(hub, nullptr);
    int calls = 0;
    // A delay of zero is still deferred: the call does not run inside CallAfterTime, and one Step
    // is enough to run it.
    hub->CallAfterTime(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    b.w.Step();
    EXPECT_EQ(calls, 1);

    hub->CallAfterTime(0.5f, [&] { ++calls; });
    Time::SetTimeScale(0);
    // The 2 seconds stepped at time scale 0 do not count towards the 0.5 second delay.
    b.w.StepSeconds(2.0f);
    EXPECT_EQ(calls, 1);
    Time::SetTimeScale(1);
    b.w.StepSeconds(0.6f);
    EXPECT_EQ(calls, 2);
}

TEST(GlobalEvents, DelayedCallsWithoutActionAndWithDeadOwnerDoNothing) {
    BootedWorld b;
    GlobalEvents* hub = GlobalEvents::Current();
    hub->CallAfterTime(0.1f, nullptr);
    hub->CallNextFrame(nullptr);
    GameObject* g = GameObject::Create("owner");
    auto* owner = g->AddComponent<Owner>();
    int calls = 0;
    // Both calls name a component whose object is destroyed before they are due, so neither runs.
    hub->CallAfterTime(0.1f, [&] { ++calls; }, owner);
    hub->CallNextFrame([&] { ++calls; }, owner);
    GameObject::Destroy(g);
    b.w.StepSeconds(0.5f);
    EXPECT_EQ(calls, 0);
}

TEST(GlobalEvents, DelayedCallScheduledJustBeforeAReloadRunsAfterIt) {
    BootedWorld b;
    b.w.Step();
    int calls = 0;
    GlobalEvents::Current()->CallAfterTime(0.5f, [&] { ++calls; });
    b.w.LoadScene("Game");
    b.w.StepSeconds(0.6f);
    EXPECT_EQ(calls, 1);
}

TEST(GlobalEvents, EventsKeepTheirSubscribersAcrossReloadsUntilReleased) {
    BootedWorld b;
    int seen = 0;
    {
        // The handle ends with the inner block, so 2 and 3 arrive across the reload and 100 does
        // not.
        Subscription s = GlobalEvents::Current()->OnCatalogUnlocked.Subscribe([&](int c) { seen += c; });
        GlobalEvents::Current()->OnCatalogUnlocked.Invoke(2);
        b.w.LoadScene("Game");
        GlobalEvents::Current()->OnCatalogUnlocked.Invoke(3);
    }
    GlobalEvents::Current()->OnCatalogUnlocked.Invoke(100);
    GlobalEvents::Current()->OnDeathByFinalChance.Invoke();  // nobody listens: nothing happens
    EXPECT_EQ(seen, 5);
}
