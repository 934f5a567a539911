// The final credits' roll: its length on scaled time, the fast-forward while a key is held, one end,
// and a roll with nothing to roll.
#include <gtest/gtest.h>

#include "../UIKitFixture.h"
#include "UI/Credits/CreditsScroller.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"

namespace {

struct CreditsRoll : UIKitFixture {
    eng::ScrollRect* scroll = nullptr;
    CreditsScroller* roller = nullptr;
    int ends = 0;

    // A viewport 400 high over content `contentHeight` high.
    void Build(float contentHeight) {
        eng::RectTransform* view = Rect("Credits View", {}, {800, 400});
        scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
        eng::RectTransform* content = Rect("Content", {}, {800, contentHeight}, view->gameObject());
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, contentHeight};
        scroll->content = content;
        roller = view->gameObject()->AddComponent<CreditsScroller>();
        roller->scrollRect = scroll;
        roller->OnCreditsFinished = [this] { ++ends; };
        w.Step();
    }
    // Game seconds until the roll ends (budget 120 s).
    float TimeToEnd() {
        const float start = eng::Time::time();
        w.StepUntil([this] { return ends > 0; }, 120);
        return eng::Time::time() - start;
    }
};

TEST_F(CreditsRoll, TakesTheScrollDistanceOverTwentyPixelsASecond) {
    Build(1400);  // d = 1000 px: 50 s
    roller->StartScrolling();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    w.StepSeconds(25);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 0.01f);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(TimeToEnd(), 25, 0.1f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    // It ends once, however long the panel stays up.
    w.StepSeconds(5);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(roller->isScrolling);
}

TEST_F(CreditsRoll, AHeldKeyRollsFiveTimesFasterAndAPauseHoldsIt) {
    Build(1400);
    roller->StartScrolling();
    eng::Time::SetTimeScale(0);
    w.StepSeconds(10);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    eng::Time::SetTimeScale(1);
    w.KeyDown(eng::Key::Space);
    EXPECT_NEAR(TimeToEnd(), 10, 0.1f);
    w.KeyUp(eng::Key::Space);
    EXPECT_EQ(ends, 1);
}

TEST_F(CreditsRoll, ARollThatFitsEndsOnItsFirstFrame) {
    for (float height : {400.0f, 250.0f}) {
        SCOPED_TRACE(height);
        ends = 0;
        Build(height);
        roller->StartScrolling();
        w.Step();
        EXPECT_EQ(ends, 1);
        w.StepSeconds(2);
        EXPECT_EQ(ends, 1);
    }
}

}  // namespace
