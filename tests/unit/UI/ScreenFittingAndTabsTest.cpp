/*
 * Checks the tab strip, the safe-area fitter and the canvas scaler. The tab tests share three tabs
 * whose order in tabButtons matches the page list, so one index names a tab, its page and its
 * click position. The safe-area tests take the anchor arithmetic first as a plain function, then
 * through the component as the screen changes.
 */
#include <gtest/gtest.h>

#include "UI/MobileCanvasScaler.h"
#include "UI/SafeAreaFitter.h"
#include "UI/UITabButton.h"
#include "UI/UITabs.h"
#include "engine/ui/Button.h"
#include "unit/UI/UIKitFixture.h"

using namespace eng;

namespace {

// ---- tabs

struct TabsTest : UIKitFixture {
    UITabs* tabs = nullptr;
    std::vector<UITabButton*> tab;
    std::vector<GameObject*> page;
    const Color normal{0.5f, 0.5f, 0.5f, 1}, chosen{1, 1, 1, 1}, locked{0.2f, 0.2f, 0.2f, 1};

    void SetUp() override {
        UIKitFixture::SetUp();
        tabs = GameObject::Create("Tabs", canvas)->AddComponent<UITabs>();
        for (int i = 0; i < 3; ++i) {
            auto* face = Box("Tab" + std::to_string(i), {-300.0f + 300 * i, 400}, {200, 80});
            auto* t = face->gameObject()->AddComponent<UITabButton>();
            t->button = face->gameObject()->AddComponent<Button>();
            t->image = face;
            t->defaultColor = normal;
            t->selectedColor = chosen;
            t->lockedColor = locked;
            page.push_back(Rect("Page" + std::to_string(i))->gameObject());
            t->panel = page.back();
            tab.push_back(t);
            tabs->tabButtons.emplace_back(t);
        }
        // The middle page is the default, so falling back to the first tab would be noticed.
        tabs->defaultPanel = page[1];
        w.Step();
    }
    // Page visibility in tab order, so one comparison also proves that the other pages are hidden.
    std::vector<bool> Shown() {
        std::vector<bool> out;
        for (auto* p : page) out.push_back(p->activeSelf());
        return out;
    }
    void Click(int i) {
        // Same formula as in SetUp: the tabs sit at x = -300, 0 and 300, so i = 2 clicks at 300.
        Vec2 at = Screen({-300.0f + 300 * i, 400});
        w.PointerMove(at);
        w.PointerDown(at);
        w.Step();
        w.PointerUp(at);
        w.Step();
    }
};

TEST_F(TabsTest, ShowSelectsTheDefaultPageAndClicksSwitchPages) {
    tabs->Show();
    EXPECT_EQ(tabs->currentPanelIndex, 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(tab[1]->image->color, chosen);
    EXPECT_EQ(tab[0]->image->color, normal);

    Click(2);
    EXPECT_EQ(tabs->currentPanelIndex, 2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(tab[2]->selected);
    EXPECT_FALSE(tab[1]->selected);

    tabs->SelectTab(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(TabsTest, NoTabForTheDefaultPageHidesEveryPage) {
    // This page belongs to no tab, so the index becomes -1 and every tab's page is switched off.
    tabs->defaultPanel = Rect("Elsewhere")->gameObject();
    tabs->Show();
    EXPECT_EQ(tabs->currentPanelIndex, -1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    tabs->defaultPanel = nullptr;
    tabs->Show();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    tabs->SelectTab(7);  // out of range: none selected, nothing breaks
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(TabsTest, LockedTabIsGreyAndUnclickableAndUnlockingRestoresItsColour) {
    tabs->Show();
    tab[2]->SetLocked(true);
    EXPECT_EQ(tab[2]->image->color, locked);
    Click(2);
    EXPECT_EQ(tabs->currentPanelIndex, 1);
    tab[2]->SetLocked(false);
    EXPECT_EQ(tab[2]->image->color, normal);
    tab[1]->SetLocked(true);
    tab[1]->SetLocked(false);
    EXPECT_EQ(tab[1]->image->color, chosen) << "the selected tab goes back to its selected colour";
}

// ---- safe area

TEST(SafeAreaAnchors, PhoneScreensInBothOrientations) {
    struct Case {
        const char* what;
        Vec2 screen;
        Rect safe;  // screen pixels, y down
        // Expected anchors are fractions of the screen with y up, while safe has y down, so the
        // bottom inset ends up in min.y.
        Vec2 min, max;
    };
    // In the case with both sides, the safe area ends at 117 + 2106 = 2223, and 2223 / 2340 =
    // 0.95. Its bottom is 1026, which leaves 54 of 1080 for min.y. LeftAligned drops the left
    // inset but keeps the right edge, so min.x is 0 in every case.
    const Case cases[] = {
        {"no notch", {2400, 1080}, {0, 0, 2400, 1080}, {0, 0}, {1, 1}},
        {"notch on the left of a landscape phone", {2400, 1080}, {120, 0, 2280, 1080}, {0, 0}, {1, 1}},
        {"notch on the right", {2400, 1080}, {0, 0, 2280, 1080}, {0, 0}, {0.95f, 1}},
        {"both sides and a home bar", {2340, 1080}, {117, 0, 2106, 1026}, {0, 54.0f / 1080}, {0.95f, 1}},
        {"portrait 19.5:9 with a notch and a home bar",
         {1170, 2532},
         {0, 141, 1170, 2357},
         {0, 34.0f / 2532},
         {1, 2391.0f / 2532}},
        {"4:3 tablet", {2048, 1536}, {0, 0, 2048, 1536}, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        Vec2 min, max;
        ASSERT_TRUE(SafeAreaFitter::ComputeAnchors(SafeAreaFitter::LeftAligned(c.safe), c.screen, min, max))
            << c.what;
        EXPECT_NEAR(min.x, c.min.x, 1e-5f) << c.what;
        EXPECT_NEAR(min.y, c.min.y, 1e-5f) << c.what;
        EXPECT_NEAR(max.x, c.max.x, 1e-5f) << c.what;
        EXPECT_NEAR(max.y, c.max.y, 1e-5f) << c.what;
    }
    // Filled with known values to show that a rejected call leaves min alone. One screen dimension
    // of 0 is enough to reject, since the anchors are fractions of both.
    Vec2 min{0.1f, 0.1f}, max{0.9f, 0.9f};
    EXPECT_FALSE(SafeAreaFitter::ComputeAnchors({0, 0, 0, 0}, {0, 0}, min, max)) << "a minimised window";
    EXPECT_FALSE(SafeAreaFitter::ComputeAnchors({0, 0, 10, 10}, {1920, 0}, min, max));
    EXPECT_EQ(min, (Vec2{0.1f, 0.1f}));
}

TEST_F(UIKitFixture, SafeAreaFitterFollowsTheScreenAndSkipsAnEmptyWindow) {
    auto* rt = Rect("Safe", {}, {0, 0});
    auto* fitter = rt->gameObject()->AddComponent<SafeAreaFitter>();
    w.Step();
    EXPECT_EQ(rt->anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(rt->anchorMax, (Vec2{1, 1})) << "the whole 1920 x 1080 screen";

    fitter->simulatedScreenSize = Vec2{2400, 1080};
    fitter->simulatedSafeArea = eng::Rect{0, 0, 2280, 1080};
    w.Step();
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 0.95f);

    fitter->simulatedScreenSize = Vec2{0, 0};
    w.Step();
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 0.95f) << "kept while the window has no size";

    // Clearing the overrides returns the fitter to the backend's screen; moving from 0.95 to 1
    // shows that it follows a resize by itself.
    fitter->simulatedScreenSize.reset();
    fitter->simulatedSafeArea.reset();
    w.backend().NullGfx().SetScreenSize({1080, 2400});
    w.Step();
    EXPECT_EQ(rt->anchorMax, (Vec2{1, 1}));
}

TEST_F(UIKitFixture, MobileCanvasScalerEnlargesTheInterfaceOnce) {
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    canvas->AddComponent<MobileCanvasScaler>();
    // No frame has run: with a scaler already present the change is made on attaching. A smaller
    // reference resolution makes the interface larger.
    EXPECT_NEAR(scaler->referenceResolution.x, 1600, 0.01f);
    EXPECT_NEAR(scaler->referenceResolution.y, 900, 0.01f);
    // Extra frames must not shrink it again; a second pass would give 1600 / 1.2, about 1333.
    w.Step(3);
    EXPECT_NEAR(scaler->referenceResolution.x, 1600, 0.01f);

    // Added before its scaler: applied on the first frame.
    auto* other = GameObject::Create("Other");
    other->AddComponent<MobileCanvasScaler>();
    auto* late = other->AddComponent<CanvasScaler>();
    late->referenceResolution = {1200, 600};
    w.Step(2);
    // The factor is 1.2, so 1200 / 1.2 = 1000, taken from the value set after both components were
    // added.
    EXPECT_NEAR(late->referenceResolution.x, 1000, 0.01f);
}

}  // namespace
