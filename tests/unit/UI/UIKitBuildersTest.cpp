/*
 * Builds the shared button, progress bar, popups and vignette on one canvas, then drives them
 * through real pointer events, frame steps and callbacks. The log check after the first step
 * catches sprites that a builder asks for by name but cannot find.
 */
#include <gtest/gtest.h>

#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/Popup.h"
#include "UI/ProgressBar.h"
#include "UI/Vignette.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "unit/UI/UIKitFixture.h"

using namespace eng;

// The standard pieces are built from the kit's art and work as built.
TEST_F(UIKitFixture, StandardPiecesFindTheirArtAndWork) {
    AddAudio({"buttonHover", "buttonPress", "buttonRelease", "rewardBig"});
    for (const char* sprite : {"ButtonHighlight", "Lock", "Tab_Locked"})
        EXPECT_NE(SpriteAssets::Find("UI", sprite), nullptr) << sprite;

    auto* button = TarnwickButton::Create(canvas, "Buy", "Buy", "Button_Gold", {0, -300});
    auto* bar = ProgressBar::Create(canvas, "Level", {0, 300}, {400, 40});
    auto* popup = Popup::Create(canvas, "Warning");
    auto* vignette = Vignette::Create(canvas);
    ItemUnlockPopup::Create(canvas, "Reward");
    w.Step();
    EXPECT_FALSE(w.log().Contains("not found")) << "every sprite the builders name exists";
    EXPECT_FALSE(w.log().Contains("Could not"));

    // Drops sounds recorded so far, because the comparison below expects exactly the three of this
    // one click.
    ClearPlayed();
    // The button's canvas position (0, -300) becomes screen pixel (960, 840).
    Vec2 at = Screen({0, -300});
    w.PointerMove(at);
    w.PointerDown(at);
    w.Step();
    EXPECT_FLOAT_EQ(button->content->anchoredPosition.y, -12);
    w.PointerUp(at);
    w.Step();
    EXPECT_EQ(Played(), (std::vector<std::string>{"buttonHover", "buttonPress", "buttonRelease"}));
    button->SetText("Sold");
    EXPECT_EQ(button->label->text, "Sold");

    bar->Current = 0.25f;
    w.Step();
    EXPECT_FLOAT_EQ(bar->Mask->fillAmount, 0.25f);

    int confirmed = 0;
    popup->Show("Sure?", "This cannot be undone.", "Yes", [&] { ++confirmed; });
    w.StepSeconds(0.5f);
    popup->button->Press();
    EXPECT_EQ(confirmed, 1);

    int black = 0;
    // With true passed, the callback has already run when the call returns: no frame is stepped
    // before the count is checked.
    vignette->FadeToBlack([&] { ++black; }, true);
    EXPECT_EQ(black, 1);
    vignette->Hide();
}
