// The credits layout as the scenes build it: the final roll over the real rows (its length, the
// fast-forward, one end, no way out) and the main menu's panel (it rolls by itself, a drag takes
// over, Escape and Back close it).
#include <gtest/gtest.h>

#include "../UIKitFixture.h"
#include "UI/Credits/AutoScrolling.h"
#include "UI/Credits/CreditsBuilder.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/Credits/CreditsScroller.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIMap.h"

namespace {

struct CreditsLayout : UIKitFixture {
    eng::GameObject* covered = nullptr;
    void SetUp() override {
        UIKitFixture::SetUp();
        covered = Rect("Table and HUD")->gameObject();
    }
    static bool HasText(eng::GameObject* root, const std::string& text) {
        std::vector<eng::Label*> labels;
        root->GetComponentsInChildren<eng::Label>(labels, true);
        for (eng::Label* l : labels)
            if (l->text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CreditsLayout, TheFinalRollRunsOnceOverItsRowsAndNothingClosesIt) {
    // Minutes of roll: tenth-of-a-second frames (two pixels of roll each) keep the test quick.
    w.SetFrameDelta(0.1f);
    CreditsBuilder::FinalCredits credits = CreditsBuilder::BuildFinalCredits(canvas, {covered});
    ASSERT_TRUE(credits.menu && credits.scroller);
    EXPECT_TRUE(credits.menu->finalCredits);
    EXPECT_FALSE(credits.menu->backButton) << "the final credits have no back button";
    w.Step();
    eng::GameObject* panel = credits.menu->creditsPanel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf()) << "hidden until the ending shows them";
    for (const char* work :
         {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "nlohmann-json", "libzip", "DejaVu",
          "WenQuanYi Micro Hei", "zlib License", "MIT License", "Apache License"})
        EXPECT_TRUE(HasText(panel, work)) << work;

    int ends = 0;
    credits.scroller->OnCreditsFinished = [&] { ++ends; };
    // As the ending does it: the panel's object shown, then the panel, then the roll.
    credits.menu->gameObject()->SetActive(true);
    credits.menu->ShowCreditsPanel();
    credits.scroller->StartScrolling();
    w.Step();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(covered->activeSelf());
    const float d = credits.scroller->contentHeight - credits.scroller->viewportHeight;
    ASSERT_GT(d, 2000) << "the rows are measured once the layout has run";

    // Escape, a press on the roll and the close call all leave it rolling.
    w.PressKey(eng::Key::Escape);
    credits.menu->CloseCreditsPanel();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(covered->activeSelf());
    for (const auto& c : eng::UIMap::Controls())
        EXPECT_NE(c.path.find("Final Credits"), 0u) << "no control on the final credits: " << c.path;

    // d / 20 seconds in all; a held key makes the rest five times faster.
    const double start = eng::Time::time();
    w.StepSeconds(10);
    w.KeyDown(eng::Key::Space);
    w.StepUntil([&] { return ends > 0; }, d / 20);
    const double took = eng::Time::time() - start;
    EXPECT_NEAR(took, 10 + (d / 20 - 10) / 5, 0.2);
    w.KeyUp(eng::Key::Space);
    w.StepSeconds(3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(panel->activeSelf()) << "the roll's end leaves the panel to the ending";
}

TEST_F(CreditsLayout, TheMainMenuPanelRollsByItselfHandsOverToADragAndCloses) {
    CreditsMenu* menu = CreditsBuilder::BuildMainMenuCredits(canvas, {covered});
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->finalCredits);
    ASSERT_TRUE(menu->backButton);
    eng::ScrollRect* scroll = CreditsBuilder::ScrollViewOf(menu);
    ASSERT_NE(scroll, nullptr);
    auto* roll = scroll->GetComponent<AutoScrolling>();
    ASSERT_NE(roll, nullptr);
    w.Step();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        menu->ShowCreditsPanel();
        w.Step();
        EXPECT_FALSE(covered->activeSelf());
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3) << "every opening starts at the top";
        w.StepSeconds(3);
        const float rolled = scroll->verticalNormalizedPosition();
        EXPECT_LT(rolled, 1);
        EXPECT_GT(roll->scrollHeight, 0);

        // The player's drag stops the roll; it takes over again a while after the release.
        scroll->onBeginDrag.Invoke();
        w.StepSeconds(1);
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), rolled);
        scroll->onEndDrag.Invoke();
        w.StepSeconds(roll->timeBeforeGoingToAutoScrolling + 1);
        EXPECT_LT(scroll->verticalNormalizedPosition(), rolled);

        if (round == 0)
            w.PressKey(eng::Key::Escape);
        else
            menu->backButton->onClick.Invoke();
        EXPECT_FALSE(menu->IsShowing());
        EXPECT_TRUE(covered->activeSelf());
    }
}

}  // namespace
