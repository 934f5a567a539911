/*
 * Plays a small cat animation set, written as JSON, and checks which events fire, which sprite
 * shows and which state is current as time passes. The fixture gives each test a fresh scene with
 * one Animator and records event names in the order they fire. Tests move time either with
 * Advance, directly on the animator, or with world steps of 0.1 s, which also act on triggers. The
 * last test leaves the fixture out and loads sets from a temporary sprite folder, where the shared
 * cache and assets path have to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

using namespace eng;

namespace {

// Idle lasts 4 x 0.1 = 0.4 s and loops, with Loop at 0, A and B together at the start of frame 1
// (0.1) and C at 0.25. Swipe lasts 0.2 + 0.3 = 0.5 s with Paw exactly at its end. The transition
// to Missing names no existing state on purpose. The expected numbers in the tests follow from
// these times.
const char* CAT = R"({
  "default": "Idle",
  "states": {
    "Idle": {"sprites": ["Cat_0", "Cat_1", "Cat_2", "Cat_3"], "frameDuration": 0.1,
             "events": [{"time": 0, "name": "Loop"}, {"frame": 1, "name": "A"}, {"frame": 1, "name": "B"},
                        {"time": 0.25, "name": "C"}]},
    "Swipe": {"frames": [{"sprite": "Cat_Swipe_0", "duration": 0.2}, {"sprite": "Cat_Swipe_1", "duration": 0.3}],
              "loop": false, "next": "Idle", "events": [{"time": 0.5, "name": "Paw"}]},
    "Sleep": {"sprites": ["Cat_Sleep"], "loop": false}
  },
  "transitions": [{"from": "Idle", "trigger": "Swipe", "to": "Swipe"},
                  {"from": "*", "trigger": "Sleep", "to": "Sleep"},
                  {"from": "Idle", "trigger": "Nowhere", "to": "Missing"}]
})";

struct AnimatorFixture : ::testing::Test {
    TestWorld w{TestWorld::Options{1, 0.1f, {1920, 1080}}};
    Animator* anim = nullptr;
    std::vector<std::string> events;
    // Declared after events and w, so it is destroyed before the list its handler writes to and
    // before the world.
    Subscription sub;
    void SetUp() override {
        w.EmptyScene();
        anim = GameObject::Create("Cat")->AddComponent<Animator>();
        anim->SetAnimationSet(AnimationSet::FromText(CAT, "Cat"));
        sub = anim->onEvent.Subscribe([this](const std::string& n) { events.push_back(n); });
    }
};

using V = std::vector<std::string>;

TEST_F(AnimatorFixture, EventsFireWhenCrossedSeveralPerFrame) {
    EXPECT_TRUE(w.log().Contains("Missing"));  // the broken transition was dropped and logged
    anim->Advance(0);
    EXPECT_TRUE(events.empty()) << "a step that does not move crosses nothing";
    anim->Advance(0.3f);  // leaves Loop at 0, crosses A and B at 0.1 and C at 0.25 in one step
    EXPECT_EQ(events, (V{"Loop", "A", "B", "C"}));
    EXPECT_EQ(anim->CurrentSprite(), "Cat_3");
    events.clear();
    anim->Advance(0.95f);  // 0.3 -> 1.25: wraps twice
    // Loop falls at 0.4, 0.8 and 1.2, A and B at 0.5 and 0.9, C at 0.65 and 1.05. The playhead
    // ends 0.05 into a round, hence Cat_0.
    EXPECT_EQ(events, (V{"Loop", "A", "B", "C", "Loop", "A", "B", "C", "Loop"}));
    EXPECT_EQ(anim->CurrentSprite(), "Cat_0");
}

TEST_F(AnimatorFixture, TriggersPlayStatesFromTheStartAndFollowNext) {
    int paws = 0;
    Subscription s = anim->BindEvent("Paw", [&] { ++paws; });
    w.Step(2);
    anim->SetTrigger("Swipe");
    w.Step();
    EXPECT_EQ(anim->CurrentState(), "Swipe");
    // Taking the transition uses the trigger up.
    EXPECT_FALSE(anim->IsTriggerSet("Swipe"));
    EXPECT_EQ(anim->CurrentSprite(), "Cat_Swipe_0");
    // Five steps of 0.1 s cover the 0.5 s of Swipe, so Paw at its very end still fires, once,
    // before next leads back to Idle.
    w.Step(5);
    EXPECT_EQ(paws, 1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    // A trigger no transition of this state uses stays set until one does.
    anim->Play("Sleep");
    // From Sleep only the "*" transition applies, and it waits for another trigger.
    anim->SetTrigger("Swipe");
    w.Step(3);
    EXPECT_EQ(anim->CurrentState(), "Sleep");
    EXPECT_TRUE(anim->StateEnded());
    EXPECT_TRUE(anim->IsTriggerSet("Swipe"));
    anim->Play("Idle");
    w.Step();
    EXPECT_EQ(anim->CurrentState(), "Swipe");
    anim->Play("Nope");
    EXPECT_TRUE(w.log().Contains("Animation state not found: Nope"));
}

TEST_F(AnimatorFixture, SpeedScalesAndZeroHolds) {
    anim->speed = 0;
    w.Step(10);
    EXPECT_EQ(anim->CurrentSprite(), "Cat_0");
    anim->speed = 2;
    // One step of 0.1 s at speed 2 moves the playhead to 0.2, the start of frame 2.
    w.Step(1);
    EXPECT_EQ(anim->CurrentSprite(), "Cat_2");
}

// A state rewound every frame and held at speed 0 (a paused machine) never fires, not even the
// events at its start; once it runs, each event fires when the playhead reaches it.
TEST_F(AnimatorFixture, PlayAndAHeldStateFireNothing) {
    anim->speed = 0;
    for (int i = 0; i < 5; ++i) {
        anim->Play("Swipe");
        anim->Play("Idle");
        w.Step();
    }
    EXPECT_TRUE(events.empty());
    anim->speed = 1;
    w.Step();  // 0 -> 0.1: Loop left, A and B reached
    EXPECT_EQ(events, (V{"Loop", "A", "B"}));
    events.clear();
    anim->speed = 0;
    // The playhead rests exactly on A and B, which fired on arrival and must not fire again while
    // it is held or when it leaves.
    w.Step(3);
    EXPECT_TRUE(events.empty());
    anim->speed = 1;
    w.Step(2);  // 0.1 -> 0.3
    EXPECT_EQ(events, V{"C"});
}

// Handlers unbound while their event fires are skipped from then on, and a handler may unbind itself.
TEST_F(AnimatorFixture, HandlersMayUnbindThemselvesAndOthersWhileTheEventFires) {
    int first = 0, second = 0, third = 0;
    // Declared before any binding because the first handler captures a and b by reference and
    // resets them when it runs.
    Subscription a, b, c;
    a = anim->BindEvent("A", [&] {
        ++first;
        a.Reset();
        b.Reset();
    });
    b = anim->BindEvent("A", [&] { ++second; });
    c = anim->BindEvent("A", [&] { ++third; });
    anim->Advance(0.15f);
    EXPECT_EQ(first, 1);
    // Handlers run in the order they were bound, so the second is already unbound when its turn
    // comes in this same firing.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    // 0.15 + 0.4 = 0.55, which passes A of the second round at 0.5.
    anim->Advance(0.4f);  // round again to A
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 2);
}

TEST_F(AnimatorFixture, AnEventHandlerMayChangeTheState) {
    // B shares its time with A, yet is dropped too: the rest of the step's events are abandoned
    // once the state changes.
    Subscription s = anim->BindEvent("A", [&] { anim->Play("Sleep"); });
    anim->Advance(0.3f);
    EXPECT_EQ(events, (V{"Loop", "A"}));  // B and C belong to the state it left
    EXPECT_EQ(anim->CurrentState(), "Sleep");
}

}  // namespace

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace {

TEST(AnimationSetTest, LoadsFromTheSpriteFolderByListedName) {
    TestWorld w;
    // The assets path and the set cache outlast a single test, so the path is saved here and the
    // cache emptied, or a Cat set loaded earlier could be returned instead of these files.
    std::string saved = Platform::AssetsPath();
    Platform::SetAssetsPath(w.DataPath());
    AnimationSet::ClearCache();
    std::filesystem::create_directories(w.DataPath() + "/sprites/Cat");
    Files::WriteText(w.DataPath() + "/sprites/Cat/Cat.anim.json", CAT);
    Files::WriteText(w.DataPath() + "/sprites/Cat/Cat10.anim.json", "{}");
    Files::WriteText(w.DataPath() + "/sprites/Cat/Cat2.anim.json", "not json");
    // Numbers in names are ordered by value, so Cat2 comes before Cat10. Listing goes by file
    // name: the broken Cat2 is included.
    EXPECT_EQ(AnimationSet::Names("Cat"), (std::vector<std::string>{"Cat", "Cat2", "Cat10"}));
    auto set = AnimationSet::Load("Cat", "Cat");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->folder, "Cat");
    EXPECT_EQ(set->defaultState, "Idle");
    EXPECT_EQ(AnimationSet::Load("Cat", "Cat"), set);  // kept
    EXPECT_TRUE(AnimationSet::Load("Cat", "Cat2"));    // broken: logged, empty
    EXPECT_TRUE(w.log().Contains("not valid JSON"));
    // A name that leads out of the folder gives null, unlike a broken file, which gives an empty
    // set.
    EXPECT_FALSE(AnimationSet::Load("Cat", "../Cat"));
    EXPECT_TRUE(AnimationSet::Names("../etc").empty());
    EXPECT_TRUE(w.log().Contains("Refusing animation folder name"));
    // Drops the sets read from the temporary folder, so later tests do not get them from the
    // cache.
    AnimationSet::ClearCache();
    Platform::SetAssetsPath(saved);
}

}  // namespace
