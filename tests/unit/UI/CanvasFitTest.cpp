// The full-screen screens of the table keep their whole frame on the screen at every aspect: a
// phone's wide landscape, the design's 16:9, a 4:3 tablet and a portrait window.
#include <gtest/gtest.h>

#include "Badge Collection/BadgeCollection.h"
#include "Night Market/NightMarket.h"
#include "Prestige/PrestigePanel.h"
#include "UI/PopInPanel.h"
#include "engine/ui/CanvasScaler.h"
#include "unit/Scenes/GameSceneFixture.h"

using namespace eng;

namespace {

class CanvasFitTest : public GameSceneFixture {
protected:
    // The frame's corners on the screen (y down) lie within it, to a pixel.
    static void ExpectOnScreen(GameObject* frame, Vec2 screen) {
        ASSERT_NE(frame, nullptr);
        RectTransform* rect = RectTransform::Of(frame);
        const Rect r = rect->WorldRect();
        Canvas* canvas = rect->GetCanvas();
        for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y + r.h}}) {
            const Vec2 at = canvas->CanvasToScreen(corner);
            EXPECT_GE(at.x, -1) << frame->name();
            EXPECT_LE(at.x, screen.x + 1) << frame->name();
            EXPECT_GE(at.y, -1) << frame->name();
            EXPECT_LE(at.y, screen.y + 1) << frame->name();
        }
    }
};

TEST_F(CanvasFitTest, TheCollectionScreensAndTheSkillTreeStayWholeOnEveryAspect) {
    BadgeCollection* badges = BadgeCollection::Current();
    NightMarket* market = NightMarket::Current();
    PrestigePanel* tree = PrestigePanel::Current();
    ASSERT_TRUE(badges && market && tree);
    GameObject* badgeFrame = badges->popIn->panel->gameObject()->Find("Frame");
    GameObject* marketFrame = market->popIn->panel->gameObject()->Find("Frame");

    for (Vec2 screen : {Vec2{2400, 1080}, Vec2{1920, 1080}, Vec2{1440, 1080}, Vec2{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        w.backend().NullGfx().SetScreenSize(screen);
        badges->Show();
        w.StepSeconds(1);
        ExpectOnScreen(badgeFrame, screen);
        badges->popIn->Hide();
        market->popIn->Show();
        w.StepSeconds(1);
        ExpectOnScreen(marketFrame, screen);
        market->popIn->Hide();
        w.StepSeconds(0.5f);
        // Wider than the design matches the height, narrower the width.
        const float want = screen.x * 1080 >= screen.y * 1920 ? 1.0f : 0.0f;
        for (CanvasScaler* scaler : {badges->popIn->canvasScaler.Get(), market->popIn->canvasScaler.Get(),
                                     tree->canvasScaler.Get()}) {
            ASSERT_NE(scaler, nullptr);
            EXPECT_EQ(scaler->matchWidthOrHeight, want);
        }
    }
}

}  // namespace
