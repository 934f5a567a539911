/*
 * Drives tweens, sequences and animation curves over a stepped clock and compares values,
 * callbacks and lifetimes with results worked out by hand. The fixture gives each test its own
 * world and target object; a test starts tweens, steps frames and then reads the target or the
 * tween handle. Tweens move only while the world steps, so nothing changes between two Step calls
 * unless a tween is completed directly. The plain easing and curve tests evaluate their functions
 * without playing a tween.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tweens.h"

using namespace eng;

namespace {

// 0.1 s frames make the times in these tests exact.
struct TweenFixture : ::testing::Test {
    TestWorld w{TestWorld::Options{1234, 0.1f, {1920, 1080}}};
    // Belongs to the scene, not to the fixture. Once a test destroys it, tr() must not be called
    // again.
    GameObject* obj = nullptr;
    void SetUp() override {
        w.EmptyScene();
        obj = GameObject::Create("Target");
    }
    Transform& tr() { return obj->transform(); }
};

TEST(EaseTest, EndsAndKnownValues) {
    // Running up to Count takes in a newly added ease by itself; it needs a name that parses back
    // to the same value.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(EvaluateEase(e, 0), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(EvaluateEase(e, 1), 1) << EaseName(e);
        EXPECT_EQ(ParseEase(EaseName(e)), e);
    }
    // The expected values follow from the formulas: 1 - 0.5 * 0.5 = 0.75 for OutQuad, and 4 *
    // 0.25^3 = 0.0625 for InOutCubic.
    EXPECT_NEAR(EvaluateEase(Ease::InSine, 0.5f), 1 - std::cos(math::PI / 4), 1e-6);
    EXPECT_NEAR(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_NEAR(EvaluateEase(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
    // Case, dashes and underscores do not matter in a name, and an unknown name gives Linear.
    EXPECT_EQ(ParseEase("out-back"), Ease::OutBack);
    EXPECT_EQ(ParseEase("IN_SINE"), Ease::InSine);
    EXPECT_EQ(ParseEase("wobble"), Ease::Linear);
}

TEST_F(TweenFixture, ValuesAtChosenTimesOnScaledAndUnscaledTime) {
    tr().localPosition = {0, 0};
    Tweens::LocalMove(tr(), {10, 0}, 1.0f).SetEase(Ease::Linear);
    Tween s = Tweens::Scale(tr(), 3.0f, 1.0f).SetEase(Ease::InQuad).SetUpdate(TimeBase::Unscaled);
    // At 0.4 s the linear move has covered 4 of 10, and InQuad gives 0.4 * 0.4 = 0.16 of the way
    // from 1 to 3.
    w.Step(4);
    EXPECT_NEAR(tr().localPosition.x, 4.0f, 1e-4);
    EXPECT_NEAR(tr().localScale.x, 1 + 2 * 0.16f, 1e-4);
    // A time scale of 0 holds the move still, while the unscaled tween runs on to 0.7 s, where
    // InQuad gives 0.49.
    Time::SetTimeScale(0);
    w.Step(3);
    EXPECT_NEAR(tr().localPosition.x, 4.0f, 1e-4);  // paused
    EXPECT_NEAR(tr().localScale.x, 1 + 2 * 0.49f, 1e-4);
    Time::SetTimeScale(1);
    w.Step(10);
    // Compared exactly, because a finished tween lands on its end value without rounding left
    // over. The handle can still be asked about its state afterwards.
    EXPECT_EQ(tr().localPosition.x, 10.0f);
    EXPECT_EQ(tr().localScale, (Vec2{3, 3}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(TweenFixture, StartValueIsReadAfterTheDelay) {
    tr().localRotation = 0;
    Tweens::RotateZ(tr(), 90, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    w.Step(3);  // 0.3 s: still waiting
    tr().localRotation = 50;
    w.Step(7);  // 0.5 s into the motion from 50
    // Halfway from 50 to 90 is 70. A start value read when the tween was made would give 45.
    EXPECT_NEAR(tr().localRotation, 70.0f, 1e-3);
}

TEST_F(TweenFixture, PunchEndsExactlyOnItsStart) {
    tr().localScale = {0.7f, 1.3f};
    std::vector<float> seen;
    Tweens::PunchScale(tr(), {0.2f, 0.2f}, 0.4f, 10, 1).OnUpdate([&] { seen.push_back(tr().localScale.x); });
    // 0.4 s is not a whole number of these frames, so the last one runs past the end and the start
    // value has to be restored exactly.
    w.SetFrameDelta(0.013f);  // an uneven frame rate
    w.StepSeconds(1);
    EXPECT_EQ(tr().localScale, (Vec2{0.7f, 1.3f}));
    float hi = *std::max_element(seen.begin(), seen.end());
    float lo = *std::min_element(seen.begin(), seen.end());
    EXPECT_GT(hi, 0.75f);
    EXPECT_LT(lo, 0.69f);  // elasticity 1 swings below the start too
}

TEST_F(TweenFixture, KillWithCompleteJumpsToEndAndCallsBack) {
    std::vector<std::string> calls;
    Tween t =
        Tweens::LocalMove(tr(), {5, 5}, 2.0f).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] {
            calls.push_back("kill");
        });
    w.Step();
    // Complete returns how many tweens it finished and takes effect at once, with no step in
    // between. OnComplete runs before OnKill.
    EXPECT_EQ(Tweens::Complete(&tr()), 1);
    EXPECT_EQ(tr().localPosition.xy(), (Vec2{5, 5}));
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
    // A plain kill stays where it is and skips OnComplete.
    calls.clear();
    Tweens::LocalMove(tr(), {0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        calls.push_back("complete");
    });
    w.Step(5);
    // After 0.5 s of 1 s the move from 5 to 0 stands at 2.5, and the ten further frames must not
    // change that.
    Tweens::Kill(&tr());
    w.Step(10);
    EXPECT_NEAR(tr().localPosition.x, 2.5f, 1e-4);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TweenFixture, YoyoLoopsForeverUntilKilledById) {
    GameObject* other = GameObject::Create("Other");
    tr().localRotation = -10;
    other->transform().localRotation = -10;
    Tweens::RotateZ(tr(), 10, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetId("shake");
    Tweens::RotateZ(other->transform(), 10, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetId("shake");
    // Shares its target with a "shake" tween but has another id, so KillById must leave it
    // running.
    Tween keep = Tweens::Scale(tr(), 2, 10.0f).SetId("grow");
    w.Step(5);
    EXPECT_NEAR(tr().localRotation, 10, 1e-3);
    w.Step(3);
    // 0.3 s into the 0.5 s way back: 10 - 20 * 0.6 = -2.
    EXPECT_NEAR(tr().localRotation, -2, 1e-3);  // on the way back
    EXPECT_EQ(Tweens::KillById("shake"), 2);
    float held = other->transform().localRotation;
    w.Step(3);
    EXPECT_EQ(other->transform().localRotation, held);
    EXPECT_TRUE(keep.IsActive());
    EXPECT_FALSE(Tweens::IsTweeningId("shake"));
}

TEST_F(TweenFixture, FiniteYoyoEndsWhereItStartedOnEvenLoops) {
    tr().localPosition = {1, 0};
    Tweens::LocalMoveX(tr(), 3, 0.3f).SetLoops(2, LoopType::Yoyo);
    // The two loops take 0.6 s, out to 3 and back to 1, and the ten frames run well past that.
    w.Step(10);
    EXPECT_EQ(tr().localPosition.x, 1);
}

TEST_F(TweenFixture, DiesWithItsTargetWithoutCallbacks) {
    bool called = false;
    Tween t = Tweens::Scale(tr(), 2, 1.0f).OnComplete([&] { called = true; }).OnKill([&] { called = true; });
    w.Step(2);
    // Unlike a kill, the loss of the target calls neither OnComplete nor OnKill.
    GameObject::Destroy(obj);
    w.Step(20);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, LinkedOwnerEndsTheTween) {
    GameObject* owner = GameObject::Create("Owner");
    int ticks = 0;
    // This tween only calls a function and has no target whose end could stop it, so the link ties
    // its life to the owner. The function runs once per frame, which makes two calls before the
    // owner goes and none after.
    Tweens::FromTo(0, 1, 5.0f, [&](float) { ++ticks; }).SetLink(owner);
    w.Step(2);
    GameObject::Destroy(owner);
    w.Step(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TweenFixture, SequenceAppendJoinInsertIntervalCallbacks) {
    std::vector<std::string> log;
    tr().localPosition = {0, 0};
    Sequence seq = Tweens::Sequence();
    seq.Append(Tweens::LocalMoveX(tr(), 1, 0.5f).SetEase(Ease::Linear));
    // Join starts together with the tween appended before it, at 0, and lasts until 1.0. What is
    // appended next waits for the longer of the two, so the callback falls at 1.0, the interval
    // ends at 1.5 and the y move ends at 2.0.
    seq.Join(Tweens::Scale(tr(), 2, 1.0f).SetEase(Ease::Linear));
    // Records the scale it sees: the full 2 shows that the scale tween has reached its end before
    // the callback runs.
    seq.AppendCallback([&] { log.push_back("after-scale@" + std::to_string(tr().localScale.x)); });
    seq.AppendInterval(0.5f);
    seq.Append(Tweens::LocalMoveY(tr(), 4, 0.5f).SetEase(Ease::Linear));
    // Placed at an absolute time, so it fires first although it is added last, and it does not
    // lengthen the sequence.
    seq.InsertCallback(0.2f, [&] { log.push_back("at-0.2"); });
    seq.OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    w.Step(3);
    EXPECT_NEAR(tr().localPosition.x, 0.6f, 1e-4);
    EXPECT_NEAR(tr().localScale.x, 1.3f, 1e-4);
    w.Step(12);  // 1.5 s: the interval is over, y is starting
    EXPECT_EQ(tr().localPosition.x, 1);
    EXPECT_NEAR(tr().localPosition.y, 0, 1e-4);
    w.Step(3);
    // 0.3 s into the 0.5 s move: 4 * 0.6 = 2.4.
    EXPECT_NEAR(tr().localPosition.y, 2.4f, 1e-4);
    w.Step(5);
    EXPECT_EQ(tr().localPosition.y, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"at-0.2", "after-scale@2.000000", "done"}));
}

TEST_F(TweenFixture, SequenceLoopsRewindAndALongFrameCrossesSeveralLoops) {
    tr().localPosition = {0, 0};
    int callbacks = 0, steps = 0;
    Sequence seq = Tweens::Sequence();
    seq.Append(Tweens::LocalMoveX(tr(), 1, 0.2f).SetEase(Ease::Linear));
    seq.Append(Tweens::LocalMoveX(tr(), 3, 0.2f).SetEase(Ease::Linear));
    seq.AppendCallback([&] { ++callbacks; });
    seq.SetLoops(3).OnStepComplete([&] { ++steps; });
    w.Step(5);  // 0.5 s = loop two, 0.1 s in
    // One loop lasts 0.4 s. The second has rewound x to 0, and 0.1 s of the first 0.2 s move
    // brings it to 0.5.
    EXPECT_NEAR(tr().localPosition.x, 0.5f, 1e-4);
    EXPECT_EQ(callbacks, 1);
    w.SetFrameDelta(0.3f);
    // These frames add 0.9 s, which takes the time from 0.5 to 1.4 and past the end at 1.2. The
    // callback must still have run once for each of the three loops.
    w.Step(3);
    EXPECT_EQ(tr().localPosition.x, 3);
    EXPECT_EQ(callbacks, 3);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_GE(steps, 2);
}

TEST_F(TweenFixture, KillingATargetStopsTheSequenceThatDrivesIt) {
    Sequence seq = Tweens::Sequence();
    seq.Append(Tweens::Scale(tr(), 2, 1.0f));
    seq.SetId("pop");
    w.Step();
    EXPECT_TRUE(Tweens::IsTweening(&tr()));
    // The tween sits inside the sequence, yet it is found by its target, and killing it ends the
    // whole sequence, counted as one.
    EXPECT_EQ(Tweens::Kill(&tr()), 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens) {
    int fired = 0;
    Tweens::DelayedCall(0.2f, [&] {
        ++fired;
        // Runs while the tweens are being updated and also ends the 5 s call below. The call
        // started right after it is not affected and fires in a later frame.
        Tweens::KillAll();
        Tweens::DelayedCall(0.1f, [&] { ++fired; });
    });
    Tweens::DelayedCall(5, [&] { fired += 100; });
    w.Step(10);
    EXPECT_EQ(fired, 2);
}

TEST_F(TweenFixture, ShakeEndsOnItsStartAndMoves) {
    tr().localPosition = {2, 2};
    float maxDist = 0;
    Tweens::ShakePosition(tr(), 1.0f, {0.5f, 0.5f}).OnUpdate([&] {
        maxDist = std::max(maxDist, Vec2::Distance(tr().localPosition.xy(), {2, 2}));
    });
    w.Step(12);
    EXPECT_EQ(tr().localPosition.xy(), (Vec2{2, 2}));
    EXPECT_GT(maxDist, 0.1f);
    // Each axis may stray by 0.5, so the farthest point is the diagonal, 0.5 times the square root
    // of 2, which 1.42 rounds up.
    EXPECT_LE(maxDist, 0.5f * 1.42f);
}

TEST(AnimationCurveTest, HermiteKeysAndJson) {
    // A key pair with flat tangents is a smoothstep.
    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625. Outside its keys the curve holds the
    // nearest end value.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6);
    EXPECT_EQ(smooth.Evaluate(-1), 0);
    EXPECT_EQ(smooth.Evaluate(2), 1);
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(lin.Evaluate(0.5f), 1.0f, 1e-5);

    // Needed for its log, which receives the message about the broken key.
    TestWorld w;
    // A key may be an object or an array of time, value, in tangent and out tangent. The one
    // without a time is dropped. The key at 0.8 comes after the one at 1 here, so the keys have to
    // be put in time order for the values below.
    auto j = nlohmann::json::parse(R"({"keys": [
        {"time": 0, "value": 0, "inTangent": 0, "outTangent": 5},
        {"time": 0.6, "value": 1.2, "inTangent": 0, "outTangent": 0},
        [1, 1, 0, 0],
        {"value": 3},
        {"time": 0.8, "value": 5, "inTangent": "Infinity", "outTangent": "Infinity"}
    ]})");
    AnimationCurve c = AnimationCurve::FromJson(j, "popup scale");
    ASSERT_EQ(c.keys().size(), 4u);  // the broken one is skipped and logged
    EXPECT_TRUE(w.log().Contains("popup scale"));
    EXPECT_FLOAT_EQ(c.Evaluate(0.6f), 1.2f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.7f), 1.2f);  // a step key holds the left value
    // The infinite out tangent holds 5 until the key at 1, just as the infinite in tangent holds
    // 1.2 up to 0.8.
    EXPECT_FLOAT_EQ(c.Evaluate(0.9f), 5.0f);
    // The out tangent of 5 makes the curve rise fast at first.
    EXPECT_GT(c.Evaluate(0.1f), 0.3f);
    AnimationCurve back = AnimationCurve::FromJson(c.ToJson());
    EXPECT_FLOAT_EQ(back.Evaluate(0.3f), c.Evaluate(0.3f));
    // A curve without keys evaluates to 0.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

TEST_F(TweenFixture, CurveAsEase) {
    int n = 0;
    float v = 0;
    Tweens::FromTo(0, 10, 1.0f, [&](float x) {
        v = x;
        ++n;
    }).SetEase(AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}}));
    // The curve already reaches 1 at its middle key, so after 0.5 s the value is the full 10
    // although the tween is only half over.
    w.Step(5);
    EXPECT_NEAR(v, 10, 1e-4);
}

}  // namespace
