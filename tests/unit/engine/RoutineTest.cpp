/*
 * Checks when coroutines resume and what stops them. A Host component starts a routine, which runs
 * at once to its first wait; after that the world's frame steps drive it, and the test reads its
 * progress from a counter or log it passed in by pointer. Those locals have to outlive the
 * routine, since it writes to them whenever it resumes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// Has no behaviour of its own; it is there to own the routines, because they live and stop with
// their component's object.
struct Host : Component {};

// Counts before each of three waits and once after the last, so 1 means it is sitting in the first
// wait and 4 means it ran to the end.
Routine Counter(int* steps, float wait, bool realtime) {
    for (int i = 0; i < 3; ++i) {
        ++*steps;
        if (realtime) {
            co_await WaitForSecondsRealtime(wait);
        } else {
            co_await WaitForSeconds(wait);
        }
    }
    ++*steps;
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child start");
    co_await NextFrame();
    log->push_back("child end");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent start");
    co_await Child(log);
    log->push_back("parent after child");
}

// The future is taken by value, so the suspended coroutine keeps its own copy. Copies share one
// result, which is how a value set later on the test's f arrives here.
Routine Awaits(Future<int> f, int* out) {
    int v = co_await f;
    *out = v;
}

}  // namespace

TEST(Routine, RunsSynchronouslyToFirstWaitAndZeroWaitResumesOnALaterFrame) {
    TestWorld w;
    w.EmptyScene();
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int steps = 0;
    h->StartRoutine(Counter(&steps, 0.0f, false));
    EXPECT_EQ(steps, 1);
    w.Step();
    // A wait of zero still costs one frame; it doesn't fall through to the next count in the same
    // step.
    EXPECT_EQ(steps, 2);
    w.Step(5);
    EXPECT_EQ(steps, 4);
}

TEST(Routine, ScaledWaitsFreezeAtTimeScaleZeroRealtimeWaitsDoNot) {
    TestWorld w;
    w.EmptyScene();
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int scaled = 0, real = 0;
    h->StartRoutine(Counter(&scaled, 0.5f, false));
    h->StartRoutine(Counter(&real, 0.5f, true));
    Time::SetTimeScale(0);
    // The realtime routine needs 3 * 0.5 = 1.5 s and finishes within the 2 s, while the scaled one
    // sees no time pass.
    w.StepSeconds(2.0f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 4);
    Time::SetTimeScale(1);
    // Enough for the first scaled wait of 0.5 s but not for the second. The frozen 2 s must not be
    // credited, or the count would be higher.
    w.StepSeconds(0.55f);
    EXPECT_EQ(scaled, 2);
}

TEST(Routine, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    TestWorld w;
    w.EmptyScene();
    w.SetFrameDelta(0.1f);
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int steps = 0;
    h->StartRoutine(Counter(&steps, 0.25f, false));
    w.Step(2);  // 0.2 s
    EXPECT_EQ(steps, 1);
    w.Step(1);  // 0.3 s
    EXPECT_EQ(steps, 2);
}

TEST(Routine, NestedRoutineRunsAsChildAndParentContinuesAfterIt) {
    TestWorld w;
    w.EmptyScene();
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    h->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // One step is enough for both: the child ends and the parent goes on in that same frame.
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
}

TEST(Routine, FutureResultIsPickedUpInTheRoutinePhase) {
    TestWorld w;
    w.EmptyScene();
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    Future<int> f;
    int out = 0;
    h->StartRoutine(Awaits(f, &out));
    w.Step(3);
    EXPECT_EQ(out, 0);
    f.SetValue(42);
    EXPECT_EQ(out, 0);  // not until the frame loop resumes it
    w.Step();
    EXPECT_EQ(out, 42);
}

TEST(Routine, StopsWhenOwnerIsDeactivatedOrDestroyedButNotWhenOnlyDisabled) {
    TestWorld w;
    w.EmptyScene();
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    int sa = 0, sb = 0, sc = 0;
    a->AddComponent<Host>()->StartRoutine(Counter(&sa, 0.0f, false));
    b->AddComponent<Host>()->StartRoutine(Counter(&sb, 0.0f, false));
    auto* hc = c->AddComponent<Host>();
    hc->StartRoutine(Counter(&sc, 0.0f, false));
    a->SetActive(false);
    // Nothing has stepped since the start, so each counter stands at 1. A routine stopped here
    // keeps that value, and one that goes on reaches 4 within five frames.
    GameObject::Destroy(b);
    hc->SetEnabled(false);
    w.Step(5);
    EXPECT_EQ(sa, 1);
    EXPECT_EQ(sb, 1);
    EXPECT_EQ(sc, 4);
    a->SetActive(true);
    w.Step(5);
    EXPECT_EQ(sa, 1);  // a stopped routine does not come back
    // The routines of a and b were stopped and the one of c ran to its end, so none may be left in
    // the engine's count.
    EXPECT_EQ(w.engine().RunningRoutineCount(), 0u);
}

TEST(Routine, HandleStopsOneRoutine) {
    TestWorld w;
    w.EmptyScene();
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int s1 = 0, s2 = 0;
    RoutineHandle r1 = h->StartRoutine(Counter(&s1, 0.0f, false));
    h->StartRoutine(Counter(&s2, 0.0f, false));
    EXPECT_TRUE(r1.IsRunning());
    // Stops the one behind this handle; the second routine of the same component goes on to 4.
    h->StopRoutine(r1);
    w.Step(5);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 4);
}
