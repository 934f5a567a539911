/*
 * Drives a slider, a toggle group and an input field with simulated pointer, key and text input,
 * then checks their values, callbacks and visuals. The fixture gives each test an empty scene with
 * one 1920x1080 canvas. Pointer and text events take effect in the Step that follows them, so
 * expectations come after it. Points are canvas coordinates, y up, which Screen turns into pixels.
 */
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace eng;
using namespace uitest;

namespace {

struct ControlsFixture : ::testing::Test {
    TestWorld w;
    GameObject* canvas = nullptr;
    void SetUp() override {
        w.EmptyScene();
        canvas = MakeCanvas();
    }
    // Press and release get a frame each, so the control sees the press before the release that
    // completes the click.
    void Click(Vec2 canvasPoint) {
        w.PointerMove(Screen(canvasPoint));
        w.PointerDown(Screen(canvasPoint));
        w.Step();
        w.PointerUp(Screen(canvasPoint));
        w.Step();
    }
};

TEST_F(ControlsFixture, SliderFollowsThePointerAndDrivesItsFill) {
    Graphic* bg = MakeBox("Slider", canvas, {0, 0}, {400, 40});
    auto* slider = bg->gameObject()->AddComponent<Slider>();
    RectTransform* fill = MakeRect("Fill", bg->gameObject(), {0, 0}, {0, 0});
    slider->fillRect = Weak<RectTransform>(fill);
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> values;
    Subscription s = slider->onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    // A press at 3/4 of the way, then a drag back to the start.
    w.PointerDown(Screen({1060, 540}));
    w.Step();
    w.PointerMove(Screen({700, 540}));
    w.Step();
    w.PointerUp(Screen({700, 540}));
    w.Step();
    // The slider spans 760 to 1160, so 1060 gives (1060 - 760) / 400 = 0.75, or 7.5, rounded to 8.
    // 700 lies left of it and clamps to 0, and the release reports nothing more.
    EXPECT_EQ(values, (std::vector<float>{8, 0}));
    EXPECT_EQ(fill->anchorMax.x, 0);
    slider->SetValue(25);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(fill->anchorMax.x, 1);
    // A range of nothing reads as empty instead of dividing by zero.
    slider->maxValue = slider->minValue = 3;
    EXPECT_EQ(slider->normalizedValue(), 0);
}

TEST_F(ControlsFixture, ToggleGroupKeepsOneOn) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    Toggle* t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = MakeBox("T" + std::to_string(i), canvas, {-300.0f + 300 * i, 0}, {100, 100})
                   ->gameObject()
                   ->AddComponent<Toggle>();
        t[i]->SetGroup(group);
    }
    // Switched on before subscribing, so the count holds just the change the group forces on it
    // when T1 goes on.
    t[0]->SetIsOn(true);
    int changes = 0;
    Subscription s = t[0]->onValueChanged.Subscribe([&](bool) { ++changes; });
    Click({960, 540});
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_EQ(changes, 1);
    Click({960, 540});  // clicking the one that is on keeps it on
    EXPECT_TRUE(t[1]->isOn());
    group->allowSwitchOff = true;
    Click({960, 540});
    EXPECT_FALSE(group->AnyOn());
}

TEST_F(ControlsFixture, InputFieldFocusTypingFilteringAndEndEdit) {
    Graphic* box = MakeBox("Field", canvas, {0, 0}, {300, 60});
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* label = MakeRect("Text", box->gameObject(), {0, 0}, {300, 60})->gameObject()->AddComponent<Label>();
    field->textComponent = Weak<Label>(label);
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 4;
    std::string ended;
    Subscription s = field->onEndEdit.Subscribe([&](const std::string& t) { ended = t; });
    // Typing before focus goes nowhere.
    InputEvent text;
    text.type = InputEvent::Type::Text;
    text.text = "9";
    Input::Push(text);
    w.Step();
    EXPECT_EQ(field->text(), "");
    Click({960, 540});
    EXPECT_TRUE(field->isFocused());
    text.text = "-12a\n3<b>45";
    Input::Push(text);
    w.Step();
    // Letters, the line break and the angle brackets drop out, leaving -12345, which the limit of
    // 4, sign included, cuts to -123. The earlier 9 was lost, not kept for the focus.
    EXPECT_EQ(field->text(), "-123");
    EXPECT_FALSE(label->richText);
    w.PressKey(Key::Backspace);
    EXPECT_EQ(field->text(), "-12");
    Platform::SetClipboardText("7x8");
    w.KeyDown(Key::LeftCtrl);
    w.PressKey(Key::V);
    w.KeyUp(Key::LeftCtrl);
    // Pasting passes the same filter: x goes, 7 takes the fourth place and 8 no longer fits.
    EXPECT_EQ(field->text(), "-127");
    w.PressKey(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "-127");
    EXPECT_EQ(label->text, "-127");
    // Standard text keeps any printable character, multi-byte ones counted as one.
    field->contentType = InputField::ContentType::Standard;
    field->characterLimit = 3;
    // The three characters kept take 8 bytes in UTF-8, so the limit must not count bytes.
    EXPECT_EQ(field->Filter("", "é\x01日本語"), "é日本");
    // A press elsewhere ends the edit too.
    Click({960, 540});
    EXPECT_TRUE(field->isFocused());
    Click({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::Get().selected(), nullptr);
}

}  // namespace
