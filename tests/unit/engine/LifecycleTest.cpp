/*
 * Pins down when components get their lifecycle calls. Recorder components append their tag and
 * the hook's name to one shared list; a test changes objects or steps frames, then takes the list
 * and compares it whole, so a missing, extra or misplaced call fails. Scenes are built in
 * registered functions where waking has to wait for the load, and directly where it should happen
 * at once. Later tests add small local components that change other components from inside a hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// One list for all recorders, so the order between components shows too. It outlives each test, so
// a test that reads it has to clear it first.
std::vector<std::string> g_calls;

// Logs each hook as "tag.Hook". The execution order is fixed at construction; a lower number runs
// earlier.
class Recorder : public Component {
public:
    Recorder(std::string tag, int order = 0) : tag_(std::move(tag)), order_(order) {}
    int ExecutionOrder() const override { return order_; }
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    void Update() override { g_calls.push_back(tag_ + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
    int order_;
};

// Empties the list as it returns it, so each expectation covers just the calls since the previous
// Take.
std::vector<std::string> Take() {
    auto out = g_calls;
    g_calls.clear();
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, SceneLoadWakesInExecutionOrderAndStartsNextFrame) {
    TestWorld w;
    g_calls.clear();
    w.scenes().Register("S", [](Scene&) {
        // Created as a, b, c but with orders 0, -500 and 10, so the expected order b, a, c cannot
        // come from creation order.
        GameObject::Create("a")->AddComponent<Recorder>("a", 0);
        GameObject::Create("b")->AddComponent<Recorder>("b", -500);
        GameObject::Create("c")->AddComponent<Recorder>("c", 10);
    });
    w.LoadScene("S");
    // Awake and OnEnable come as a pair for each component, not as two passes over the scene. No
    // Start is seen until a frame is stepped.
    EXPECT_EQ(Take(), (V{"b.Awake", "b.OnEnable", "a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}));
    w.Step();
    // Within a frame it is the other way round: Start, Update and LateUpdate are each a full pass
    // over the components before the next begins.
    EXPECT_EQ(Take(), (V{"b.Start", "a.Start", "c.Start", "b.Update", "a.Update", "c.Update", "b.LateUpdate",
                         "a.LateUpdate", "c.LateUpdate"}));
}

TEST(Lifecycle, ComponentAddedDuringFrameAwakesAtOnceAndStartsNextFrame) {
    TestWorld w;
    w.EmptyScene();
    g_calls.clear();
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Spawns once; otherwise the second frame would bring another object and more Awake
            // calls into the list.
            if (done) return;
            done = true;
            GameObject::Create("late")->AddComponent<Recorder>("late");
        }
    };
    GameObject::Create("spawner")->AddComponent<Spawner>();
    w.Step();
    // The new component gets nothing more in the frame that made it, not even LateUpdate, although
    // that pass was still to come.
    EXPECT_EQ(Take(), (V{"late.Awake", "late.OnEnable"}));
    w.Step();
    EXPECT_EQ(Take(), (V{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrame) {
    TestWorld w;
    w.EmptyScene();
    g_calls.clear();
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>("v");
    // Does not keep the object alive: it turns false once the object is really gone, which is how
    // the test sees the end of the deferral.
    Weak<GameObject> weak(victim);
    w.Step();
    // Drops the waking calls and the first frame, so that the list below holds only the frame of
    // the destruction.
    Take();
    struct Killer : Component {
        Weak<GameObject> target;
        void Update() override {
            if (target) {
                GameObject::Destroy(target.Get());
                EXPECT_TRUE(static_cast<bool>(target));  // still readable this frame
            }
        }
    };
    auto* k = GameObject::Create("killer")->AddComponent<Killer>();
    k->target = victim;
    w.Step();  // killer starts and destroys; the victim had its Update before the killer ran
    EXPECT_FALSE(weak);
    // There is no v.LateUpdate: Destroy ends the calls at once, while OnDisable, OnDestroy and the
    // removal wait for the end of the frame.
    EXPECT_EQ(Take(), (V{"v.Update", "v.OnDisable", "v.OnDestroy"}));
}

TEST(Lifecycle, DeactivationWalksParentFirstAndReactivationDoesNotReAwake) {
    TestWorld w;
    w.EmptyScene();
    g_calls.clear();
    GameObject* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>("p");
    GameObject* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>("c");
    // Outside a scene load AddComponent wakes the component at once, so these calls come without a
    // step.
    EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    // The child's own switch was not touched; it is inactive through its parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable"}));
    parent->SetActive(true);
    // Awake belongs to the first activation, so the second one brings OnEnable alone.
    EXPECT_EQ(Take(), (V{"p.OnEnable", "c.OnEnable"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnlyWhenFirstActivated) {
    TestWorld w;
    w.EmptyScene();
    g_calls.clear();
    GameObject* g = GameObject::Create("g");
    // Has to come before AddComponent, which would wake the component at once on an active object.
    g->SetActive(false);
    g->AddComponent<Recorder>("g");
    w.Step();
    EXPECT_TRUE(Take().empty());
    g->SetActive(true);
    EXPECT_EQ(Take(), (V{"g.Awake", "g.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
    TestWorld w;
    w.EmptyScene();
    g_calls.clear();
    w.scenes().Register("S", [](Scene&) {
        auto* r = GameObject::Create("a")->AddComponent<Recorder>("a");
        // Works because a scene's components wake after its build function returns. Outside a load
        // AddComponent would already have called OnEnable by this point.
        r->SetEnabled(false);
    });
    w.LoadScene("S");
    w.Step(2);
    // Two frames pass with no Start either: Awake asks only for an active object, the other hooks
    // also for an enabled component.
    EXPECT_EQ(Take(), (V{"a.Awake"}));
}

TEST(Lifecycle, SetActiveDuringActivationWalkIsQueuedToItsEnd) {
    TestWorld w;
    w.EmptyScene();
    g_calls.clear();
    struct HideOther : Component {
        Weak<GameObject> other;
        void Awake() override {
            // Runs inside the walk that wakes the scene, so the request is put off until the walk
            // ends; the line after it sees the old state.
            if (other) other->SetActive(false);
            EXPECT_TRUE(other->activeSelf());  // queued, not applied in the middle of the walk
        }
    };
    w.scenes().Register("S", [](Scene&) {
        GameObject* b = GameObject::Create("b");
        auto* h = GameObject::Create("a")->AddComponent<HideOther>();
        // Can be set after AddComponent because Awake waits for the build function to end. Awake
        // reads through this handle, so it must be set here.
        h->other = b;
        b->AddComponent<Recorder>("b");
    });
    w.LoadScene("S");
    GameObject* b = w.scenes().GetActiveScene()->Find("b");
    ASSERT_NE(b, nullptr);
    // By the time the load returns the queued request has been carried out.
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(w.log().Contains("queued"));
}

TEST(Lifecycle, SingleLoadDestroysOldSceneAndKeepAliveSurvives) {
    TestWorld w;
    g_calls.clear();
    w.scenes().Register("A", [](Scene&) { GameObject::Create("x")->AddComponent<Recorder>("x"); });
    w.scenes().Register("B", [](Scene&) { GameObject::Create("y")->AddComponent<Recorder>("y"); });
    w.LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Recorder>("k");
    // Moves the object out of scene A, so unloading A does not reach it.
    w.scenes().KeepAlive(keeper);
    Take();
    w.LoadScene("B");
    // The old scene is fully torn down before the new one wakes. The keeper adds no call: it is
    // neither disabled nor woken again by the move or the load.
    EXPECT_EQ(Take(), (V{"x.OnDisable", "x.OnDestroy", "y.Awake", "y.OnEnable"}));
    EXPECT_EQ(keeper->scene(), &w.scenes().KeepAliveScene());
    EXPECT_EQ(w.scenes().GetActiveScene()->name(), "B");
}

TEST(Lifecycle, FindFirstFindsInactiveAndForgetsDestroyed) {
    TestWorld w;
    w.EmptyScene();
    struct Marker : Component {};
    EXPECT_EQ(w.engine().FindFirst<Marker>(), nullptr);
    GameObject* g = GameObject::Create("g");
    g->SetActive(false);
    auto* m = g->AddComponent<Marker>();
    // Found although its object was inactive before the component was added, so the search does
    // not depend on the component having been woken.
    EXPECT_EQ(w.engine().FindFirst<Marker>(), m);
    GameObject::Destroy(g);
    // Destruction waits for the end of a frame, so the search is repeated after a step.
    w.Step();
    EXPECT_EQ(w.engine().FindFirst<Marker>(), nullptr);
}

// Start waits for the first frame in which a component is enabled and active, however often it was
// switched on and off before; a Start that switches on another component starts it in the same pass
// when that one comes later in the order, and in the next frame when it came earlier.
TEST(Lifecycle, StartComesInTheFirstFrameAComponentIsEnabledAndActive) {
    TestWorld w;
    w.EmptyScene();
    // Has order 0, between early at -10 and late at 10, so one of the two has had its turn in the
    // pass when Start runs and the other has not.
    struct Enabler : Component {
        Recorder* early = nullptr;
        Recorder* late = nullptr;
        int ExecutionOrder() const override { return 0; }
        void Start() override {
            g_calls.push_back("enabler.Start");
            early->SetEnabled(true);
            late->SetEnabled(true);
        }
    };
    auto* early = GameObject::Create("early")->AddComponent<Recorder>("early", -10);
    auto* late = GameObject::Create("late")->AddComponent<Recorder>("late", 10);
    early->SetEnabled(false);
    late->SetEnabled(false);
    auto* enabler = GameObject::Create("enabler")->AddComponent<Enabler>();
    enabler->early = early;
    enabler->late = late;
    Take();
    w.Step();
    // Both OnEnable calls come from inside SetEnabled. The pass is already beyond -10, so early
    // gets no Start and, unstarted, no Update in this frame; late at 10 is still ahead and gets
    // all three.
    EXPECT_EQ(Take(), (V{"enabler.Start", "early.OnEnable", "late.OnEnable", "late.Start", "late.Update",
                         "late.LateUpdate"}));
    w.Step();
    EXPECT_EQ(Take(), (V{"early.Start", "early.Update", "late.Update", "early.LateUpdate", "late.LateUpdate"}));

    // Switched off before its first frame, on and off again while its object is hidden, then shown.
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>("g");
    // AddComponent has already woken and enabled it, so it is switched off before a frame could
    // start it.
    r->SetEnabled(false);
    w.Step();
    g->SetActive(false);
    r->SetEnabled(true);
    w.Step();
    // Switching off and on under a hidden object must neither start the component now nor queue a
    // second Start for later.
    r->SetEnabled(false);
    r->SetEnabled(true);
    w.Step();
    EXPECT_FALSE(r->HasStarted());
    Take();
    g->SetActive(true);
    w.Step();
    V calls = Take();
    // Counted rather than compared whole, because early and late are still running and write into
    // the same list.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "g.Start"), 1);
    EXPECT_TRUE(r->HasStarted());
    w.Step();
    calls = Take();
    // A second frame shows that Start does not repeat while Update goes on.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "g.Start"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "g.Update"), 1);
}

// Only classes with an Update (a LateUpdate) of their own are walked each frame; one inherited from
// a class in between, or declared out of reach, still runs, and a component destroyed during the
// walk gets no more calls.
TEST(Lifecycle, UpdatesReachInheritedAndPrivateHooksAndStopAtDestroy) {
    TestWorld w;
    w.EmptyScene();
    g_calls.clear();
    struct Ticking : Component {
        void Update() override { g_calls.push_back(Tag() + ".Update"); }
        virtual std::string Tag() const { return "base"; }
    };
    // Overrides Tag but not Update, so its call is found only if the hook of the class in between
    // counts. The logged name shows that the call reached the derived object.
    struct Inherits : Ticking {
        std::string Tag() const override { return "inherits"; }
    };
    struct Hidden : Component {
    private:
        // Private here, yet callable through the base class: access is checked against the type
        // used for the call, not the overrider.
        void LateUpdate() override { g_calls.push_back("hidden.LateUpdate"); }
    };
    struct Destroyer : Component {
        Component* victim = nullptr;
        // Runs before the order 0 components, so the victim is destroyed before its turn in the
        // same walk.
        int ExecutionOrder() const override { return -1; }
        void Update() override {
            // Destroys the one component, not its object. The pointer is cleared afterwards so
            // that the next frame does not use a component that is gone.
            if (victim) GameObject::Destroy(victim);
            victim = nullptr;
        }
    };
    GameObject::Create("a")->AddComponent<Inherits>();
    GameObject::Create("b")->AddComponent<Hidden>();
    auto* doomed = GameObject::Create("c")->AddComponent<Recorder>("doomed");
    auto* destroyer = GameObject::Create("d")->AddComponent<Destroyer>();
    w.Step();
    // Only the recorder logs waking and starting; the two local classes log just the hook they
    // override.
    EXPECT_EQ(Take(), (V{"doomed.Awake", "doomed.OnEnable", "doomed.Start", "inherits.Update", "doomed.Update",
                         "hidden.LateUpdate", "doomed.LateUpdate"}));
    destroyer->victim = doomed;
    w.Step();
    // The doomed component gets neither Update nor LateUpdate in the frame it is destroyed; its
    // last two calls come after the LateUpdate pass.
    EXPECT_EQ(Take(), (V{"inherits.Update", "hidden.LateUpdate", "doomed.OnDisable", "doomed.OnDestroy"}));
    w.Step();
    EXPECT_EQ(Take(), (V{"inherits.Update", "hidden.LateUpdate"}));
}

// An Update that changes who runs, frame after frame with nothing else changing: what it turned on
// later in the order runs in the same walk, what it turned off or destroyed does not, and what it
// turned on earlier in the order waits for the next frame; the frames after carry on as they are.
TEST(Lifecycle, ChangesMadeByAnUpdateReachTheRestOfTheSameWalk) {
    TestWorld w;
    w.EmptyScene();
    // Performs one given change from inside its own Update. The action is dropped after one run,
    // so the following frame shows the lasting state and not a repeated change.
    struct Switcher : Component {
        std::function<void()> act;
        int ExecutionOrder() const override { return 0; }
        void Update() override {
            g_calls.push_back("switcher.Update");
            if (act) act();
            act = nullptr;
        }
    };
    // Orders -1, 0, 1, 2 and 3 put the switcher second: early has run by then, and the other three
    // are still ahead.
    auto* early = GameObject::Create("early")->AddComponent<Recorder>("early", -1);
    auto* switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
    auto* later = GameObject::Create("later")->AddComponent<Recorder>("later", 1);
    GameObject* lateObject = GameObject::Create("lateObject");
    lateObject->AddComponent<Recorder>("lateObject", 2);
    auto* doomed = GameObject::Create("doomed")->AddComponent<Recorder>("doomed", 3);
    w.Step(2);
    g_calls.clear();
    // Keeps only the Update calls, since the changes also cause OnEnable, OnDisable and the like.
    // ".LateUpdate" does not match, because the dot must stand right before "Update".
    auto updates = [] {
        V out;
        for (const std::string& c : Take())
            if (c.find(".Update") != std::string::npos) out.push_back(c);
        return out;
    };
    const V all{"early.Update", "switcher.Update", "later.Update", "lateObject.Update", "doomed.Update"};
    // A frame without an action first, to show the full walk that the cases are measured against.
    w.Step();
    EXPECT_EQ(updates(), all);

    struct Case {
        const char* what;
        std::function<void()> act;
        V thisFrame, nextFrame;
    };
    // The rows build on one another and cannot be reordered freely: each change is undone by the
    // row after it, so the next pair starts from all five running. The destruction cannot be
    // undone and so stands last.
    const Case cases[] = {
        {"a later one disabled", [&] { later->SetEnabled(false); },
         {"early.Update", "switcher.Update", "lateObject.Update", "doomed.Update"},
         {"early.Update", "switcher.Update", "lateObject.Update", "doomed.Update"}},
        {"a later one enabled", [&] { later->SetEnabled(true); }, all, all},
        {"a later object deactivated", [&] { lateObject->SetActive(false); },
         {"early.Update", "switcher.Update", "later.Update", "doomed.Update"},
         {"early.Update", "switcher.Update", "later.Update", "doomed.Update"}},
        {"a later object activated", [&] { lateObject->SetActive(true); }, all, all},
        {"an earlier one disabled: it had run", [&] { early->SetEnabled(false); }, all,
         {"switcher.Update", "later.Update", "lateObject.Update", "doomed.Update"}},
        {"an earlier one enabled: from the next frame", [&] { early->SetEnabled(true); },
         {"switcher.Update", "later.Update", "lateObject.Update", "doomed.Update"}, all},
        {"a later one destroyed", [&] { GameObject::Destroy(doomed); },
         {"early.Update", "switcher.Update", "later.Update", "lateObject.Update"},
         {"early.Update", "switcher.Update", "later.Update", "lateObject.Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first step runs the action and shows its effect within that walk; the second runs
        // without one and shows what remains.
        switcher->act = c.act;
        w.Step();
        EXPECT_EQ(updates(), c.thisFrame);
        w.Step();
        EXPECT_EQ(updates(), c.nextFrame);
    }
}
