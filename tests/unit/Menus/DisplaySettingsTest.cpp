// The display pickers against the headless display: the resolution list, previews that only count
// on Apply, the frame-rate cap and vertical sync, and the stored choices after a restart.
#include "unit/Menus/MenuFixture.h"

#include "UI/Settings/GraphicsSettings.h"
#include "UI/Settings/NewGraphicsSettings.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

using eng::DisplayMode;
using eng::Prefs;

namespace {

// Boots the menus on a fake display. The accessors search for the component on every call because
// Restart boots again, so a pointer taken before it has to be fetched anew.
struct DisplayFixture : MenuFixture {
    void SetUp() override {
        // Set before Boot, since the settings build their list at start-up. Three sizes survive
        // the filter: 1920 x 1080 is listed twice, 1280 x 1024 is too narrow and 2560 x 1080 too
        // wide.
        w.backend().displayModes = {{1280, 720, 60},  {1920, 1080, 60}, {1920, 1080, 144},
                                    {2560, 1440, 60}, {1280, 1024, 60}, {2560, 1080, 60}};
        Boot();
    }
    GraphicsSettings* Resolution() { return w.engine().FindFirst<GraphicsSettings>(); }
    NewGraphicsSettings* FrameRate() { return w.engine().FindFirst<NewGraphicsSettings>(); }
    DisplayMode Screen() { return w.backend().CurrentResolution(); }
    void Restart() {
        // Saving comes first: Reload takes the values from what was written, as after a real
        // restart.
        Prefs::Save();
        Prefs::Reload();
        Boot();
    }
};

}  // namespace

// Nine modes shrink to four. 2560 x 1080 (about 2.37) and 1280 x 1024 (1.25) have the wrong shape,
// and the zero mode has none. 1366 x 768 is not exactly 16:9 but has to pass, so the ratio check
// needs some tolerance.
TEST(DisplayResolutions, OnlyWideModesOncePerSizeByWidth) {
    const std::vector<DisplayMode> modes = {{2560, 1080, 60}, {1920, 1200, 60}, {1920, 1080, 60},
                                            {1280, 1024, 60}, {1920, 1080, 144}, {1366, 768, 60},
                                            {1920, 1080, 30}, {1280, 800, 60},  {0, 0, 0}};
    std::vector<DisplayMode> got = GraphicsSettings::FilterResolutions(modes);
    ASSERT_EQ(got.size(), 4u);
    // By width; equal widths keep the display's order.
    EXPECT_EQ(got[0], (DisplayMode{1280, 800, 60}));
    EXPECT_EQ(got[1], (DisplayMode{1366, 768, 60}));
    EXPECT_EQ(got[2], (DisplayMode{1920, 1200, 60}));
    EXPECT_EQ(got[3], (DisplayMode{1920, 1080, 60})) << "the first refresh rate listed";
}

TEST_F(DisplayFixture, ResolutionPreviewCountsOnlyOnApplyAndLastsARestart) {
    GraphicsSettings* g = Resolution();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->validResolutions.size(), 3u);  // 1280 x 720, 1920 x 1080, 2560 x 1440
    EXPECT_EQ(g->appliedResolutionIndex, 1) << "the current screen";
    EXPECT_FALSE(g->appliedFullscreen);
    EXPECT_EQ(g->resolutionLabel->text, "1920 x 1080");

    // The preview index goes from 1 to 2, wraps to 0, then steps back to 2, while the screen and
    // the applied index are left alone.
    g->OnResolutionRight();
    EXPECT_EQ(g->resolutionLabel->text, "2560 x 1440");
    g->OnResolutionRight();
    EXPECT_EQ(g->resolutionLabel->text, "1280 x 720") << "wraps from the last to the first";
    g->OnResolutionLeft();
    EXPECT_EQ(g->resolutionLabel->text, "2560 x 1440") << "and back from the first to the last";
    g->fullscreenToggle->SetIsOn(true);
    EXPECT_EQ(Screen(), (DisplayMode{1920, 1080, 60})) << "a preview changes nothing";

    // Cancel returns both controls to the applied values and leaves no stored key behind, so a
    // cancelled preview cannot come back after a restart.
    g->OnCancel();
    EXPECT_EQ(g->resolutionLabel->text, "1920 x 1080");
    EXPECT_FALSE(g->fullscreenToggle->isOn());
    EXPECT_FALSE(w.backend().IsFullscreen());
    EXPECT_FALSE(Prefs::HasKey(GraphicsSettings::PrefResolution));

    g->OnResolutionRight();
    g->fullscreenToggle->SetIsOn(true);
    g->OnApply();
    EXPECT_EQ(Screen().width, 2560);
    EXPECT_TRUE(w.backend().IsFullscreen());
    // The stored number is a position in the filtered list, not a width: 2 is 2560 x 1440 here.
    // Its meaning therefore depends on the list that the display gives.
    EXPECT_EQ(Prefs::GetInt(GraphicsSettings::PrefResolution, -1), 2);
    EXPECT_EQ(Prefs::GetInt(GraphicsSettings::PrefFullscreen, -1), 1);

    // Back to a small window, then a restart puts the stored choice into effect.
    w.backend().SetResolution(1280, 720, false);
    Restart();
    EXPECT_EQ(Screen().width, 2560);
    EXPECT_TRUE(w.backend().IsFullscreen());
    EXPECT_EQ(Resolution()->resolutionLabel->text, "2560 x 1440");
}

TEST_F(DisplayFixture, AStoredIndexPastTheListIsTheLastEntry) {
    // The list has three entries, so 42 is held to index 2, and that mode is also put on the
    // screen.
    Prefs::SetInt(GraphicsSettings::PrefResolution, 42);
    Restart();
    EXPECT_EQ(Resolution()->appliedResolutionIndex, 2);
    EXPECT_EQ(Screen().width, 2560);
}

TEST_F(DisplayFixture, NoWideModeFallsBackToTheCurrentScreen) {
    w.backend().displayModes = {{1280, 1024, 60}};
    GraphicsSettings* g = Resolution();
    // The modes were replaced after Boot, so the list has to be rebuilt by hand.
    g->LoadValidResolutions();
    EXPECT_TRUE(w.log().Contains("No valid 16:9 or 16:10 resolutions found."));
    ASSERT_EQ(g->validResolutions.size(), 1u);
    // The list is never left empty: its one entry is the current 1920-wide screen.
    EXPECT_EQ(g->validResolutions[0].width, 1920);

    // Without an exact match the closest width wins, heights ignored.
    w.backend().displayModes = {{1280, 720, 60}, {1920, 1200, 60}, {2560, 1440, 60}};
    w.backend().SetResolution(1850, 1000, false);
    g->LoadValidResolutions();
    // From a width of 1850 the distances are 570, 70 and 710, so index 1 is the nearest.
    EXPECT_EQ(g->GetClosestResolutionIndex(), 1);
}

TEST_F(DisplayFixture, FrameRateCapAndVerticalSync) {
    NewGraphicsSettings* f = FrameRate();
    ASSERT_NE(f, nullptr);
    // Uncapped with vertical sync until the player chooses.
    EXPECT_EQ(f->appliedFpsIndex, 5);
    EXPECT_TRUE(f->appliedVsync);
    EXPECT_TRUE(f->vsyncToggle->isOn());
    EXPECT_EQ(f->fpsCapLabel->text, "Uncapped");
    // While vertical sync is on, the cap has no effect, so its label is half faded and its arrows
    // are disabled.
    EXPECT_FLOAT_EQ(f->fpsCapLabel->color.a, 0.5f);
    EXPECT_FALSE(f->fpsCapLeftButton->interactable);
    EXPECT_FALSE(f->fpsCapRightButton->interactable);

    // Called directly, the selection still moves although the arrows are disabled. It wraps at
    // both ends.
    f->ChangeFpsSelection(1);
    EXPECT_EQ(f->fpsCapLabel->text, "30 FPS") << "right from uncapped is 30";
    f->ChangeFpsSelection(-1);
    EXPECT_EQ(f->previewFpsIndex, 5) << "left from 30 is uncapped";

    f->vsyncToggle->SetIsOn(false);
    EXPECT_TRUE(f->fpsCapLeftButton->interactable);
    EXPECT_FLOAT_EQ(f->fpsCapLabel->color.a, 1.0f);
    // Two steps left from index 5 is index 3, the 144 entry, which is also the number stored
    // further down.
    f->ChangeFpsSelection(-2);
    EXPECT_EQ(f->fpsCapLabel->text, "144 FPS");
    f->CancelSettings();
    EXPECT_EQ(f->previewFpsIndex, 5);
    EXPECT_TRUE(f->vsyncToggle->isOn());

    f->vsyncToggle->SetIsOn(false);
    f->ChangeFpsSelection(-2);
    f->ApplySettings();
    EXPECT_EQ(eng::Time::targetFrameRate(), 144);
    EXPECT_FALSE(w.backend().VSync());
    EXPECT_EQ(Prefs::GetInt(NewGraphicsSettings::PrefFpsIdx, -1), 3);
    EXPECT_EQ(Prefs::GetInt(NewGraphicsSettings::PrefVsync, -1), 0);

    // Set to another value first, so the 144 after the restart can only come from the stored
    // choice.
    eng::Time::SetTargetFrameRate(60);
    Restart();
    EXPECT_EQ(eng::Time::targetFrameRate(), 144);
    EXPECT_EQ(FrameRate()->fpsCapLabel->text, "144 FPS");

    // With vertical sync the cap does not apply.
    f = FrameRate();
    f->vsyncToggle->SetIsOn(true);
    f->ApplySettings();
    // The 144 entry is still the one selected, yet the engine gets -1, its value for no limit.
    EXPECT_EQ(eng::Time::targetFrameRate(), -1);
    EXPECT_TRUE(w.backend().VSync());
    // The 0 means no cap here; it is not a position in the picker, where uncapped is index 5.
    NewGraphicsSettings::ApplyToEngine(false, 0);
    EXPECT_EQ(eng::Time::targetFrameRate(), -1) << "uncapped";
}
