/*
 * Builds a small menu from factory pieces and uses it as a player would: hover, click, slide,
 * toggle and scroll. It checks that the parts arrive wired together, such as sprites, labels, the
 * slider's range and the scroll content. The first Step lets the layout settle before pointer
 * input depends on positions.
 */
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"

using namespace eng;
using namespace uitest;

namespace {

TEST(UIFactoryTest, APanelOfPiecesWorksEndToEnd) {
    TestWorld w;
    w.EmptyScene();
    Canvas* canvas = UIFactory::CreateCanvas("Menu");
    GameObject* root = canvas->gameObject();
    Image* backdrop = UIFactory::CreateBackdrop(root);
    Image* panel = UIFactory::CreateImage(root, "Panel", "Panel", {0, 0}, {800, 900});
    // No type is passed in, so the factory itself has to choose slicing for this sprite.
    EXPECT_EQ(panel->type, Image::Type::Sliced);
    Button* ok = UIFactory::CreateButton(panel->gameObject(), "Ok", "OK", "Button_Green", {0, -350});
    EXPECT_EQ(ok->gameObject()->Find("Label")->GetComponent<Label>()->text, "OK");
    int clicks = 0;
    Subscription s = ok->onClick.Subscribe([&] { ++clicks; });
    Slider* volume = UIFactory::CreateSlider(panel->gameObject(), "Volume", {0, 300});
    Toggle* vibrate = UIFactory::CreateToggle(panel->gameObject(), "Vibrate", {0, 200});
    ScrollRect* list = UIFactory::CreateScrollView(panel->gameObject(), "List", {0, -50}, {600, 300});
    for (int i = 0; i < 10; ++i)
        UIFactory::CreateRect(list->content.Get()->gameObject(), "Row", {}, {580, 80});
    w.Step();

    auto click = [&](Vec2 canvasPoint) {
        w.PointerMove(Screen(canvasPoint));
        w.PointerDown(Screen(canvasPoint));
        w.Step();
        w.PointerUp(Screen(canvasPoint));
        w.Step();
    };
    Image* okFace = ok->gameObject()->GetComponent<Image>();
    // Taken before the pointer comes near, as the reference for the return to normal.
    auto normal = okFace->sprite;
    w.PointerMove(Screen({960, 540 - 350}));
    w.Step();
    EXPECT_EQ(ok->transition, Selectable::Transition::SpriteSwap);
    EXPECT_EQ(okFace->sprite, ok->highlightedSprite);
    click({960, 540 - 350});
    EXPECT_EQ(clicks, 1);
    // The pointer still rests on the button, so the disabled sprite must win over the highlighted
    // one.
    ok->SetInteractable(false);
    EXPECT_EQ(okFace->sprite, ok->disabledSprite);
    ok->SetInteractable(true);
    // Moved away first, since the enabled button would otherwise show its highlight.
    w.PointerMove(Screen({10, 10}));
    w.Step();
    EXPECT_EQ(okFace->sprite, normal);
    click({960 + 100, 540 + 300});
    // A press 100 right of centre gives 0.75 on a track 400 wide: (200 + 100) / 400.
    EXPECT_NEAR(volume->value(), 0.75f, 0.01f);
    click({960, 540 + 200});
    EXPECT_TRUE(vibrate->isOn());
    EXPECT_TRUE(vibrate->graphic.Get()->enabled());
    // The rows made the content 800 tall; the view shows its top.
    EXPECT_NEAR(list->content.Get()->size().y, 800, 1e-3);
    list->SetVerticalNormalizedPosition(0);
    // Position 0 is the bottom: 800 of content in a view of 300 moves up by 500.
    EXPECT_NEAR(list->content.Get()->anchoredPosition.y, 500, 1e-3);
    // Outside the panel the backdrop takes the press.
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({50, 50})), backdrop->gameObject());
}

}  // namespace
