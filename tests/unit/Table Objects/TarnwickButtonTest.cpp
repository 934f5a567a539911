/*
 * Drives a TarnwickButton with simulated pointer moves, presses and releases, and checks the
 * highlight, sprites, content offset, sounds and scale bounce that follow. The fixture builds a
 * face with a highlight and a content box under it, wires the component's fields by hand, then
 * steps the world once and clears the recorder, so a test starts settled and with no clip counted.
 * Tests step the world after pointer input before they read the result. Canvas point {} lies on
 * the 300 by 100 face and {0, 400} lies well off it, so moving between the two is a hover and an
 * exit.
 */
#include <gtest/gtest.h>

#include "Table Objects/The Machine/TarnwickButton.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "unit/UI/UIKitFixture.h"

using namespace eng;

namespace {

struct TarnwickButtonTest : UIKitFixture {
    TarnwickButton* tb = nullptr;
    Image* face = nullptr;
    Image* highlight = nullptr;
    RectTransform* content = nullptr;
    Label *label = nullptr, *underlay = nullptr;
    Button* button = nullptr;
    std::shared_ptr<Sprite> up = std::make_shared<Sprite>(), down = std::make_shared<Sprite>();

    void SetUp() override {
        UIKitFixture::SetUp();
        // The groups must exist before the wiring below, because front() on an empty clip list is
        // undefined behaviour.
        AddAudio({"hover", "press", "release"});
        face = Box("Button", {}, {300, 100});
        // Set before the component is added, since the tests expect this colour as
        // buttonDefaultColor and expect it back after a disable.
        face->color = Color(0.2f, 0.4f, 0.6f, 1);
        face->sprite = up;
        highlight = Box("Highlight", {}, {300, 100}, face->gameObject());
        // The highlight covers the whole face, so as a raycast target it would take the pointer
        // hits meant for the button.
        highlight->raycastTarget = false;
        content = Rect("Content", {}, {300, 100}, face->gameObject());
        underlay = content->gameObject()->AddComponent<Label>();
        label = Rect("Label", {}, {300, 100}, content->gameObject())->gameObject()->AddComponent<Label>();
        button = face->gameObject()->AddComponent<Button>();
        tb = face->gameObject()->AddComponent<TarnwickButton>();
        tb->button = button;
        tb->image = face;
        tb->highlightImage = highlight;
        tb->content = content;
        tb->label = label;
        tb->labelUnderlay = underlay;
        tb->defaultSprite = up;
        tb->pressedSprite = down;
        tb->hoverSound = audio->GetClips("hover").front();
        tb->pressSound = audio->GetClips("press").front();
        tb->releaseSound = audio->GetClips("release").front();
        w.Step();
        ClearPlayed();
    }
    void MoveTo(Vec2 canvasPoint) {
        w.PointerMove(Screen(canvasPoint));
        w.Step();
    }
};

TEST_F(TarnwickButtonTest, HoverPressAndReleaseSoundLookAndBounce) {
    EXPECT_FALSE(highlight->enabled()) << "hidden when created";
    EXPECT_EQ(tb->buttonDefaultColor, Color(0.2f, 0.4f, 0.6f, 1));

    MoveTo({});
    EXPECT_TRUE(highlight->enabled());
    EXPECT_EQ(Played(), (std::vector<std::string>{"hover"}));
    EXPECT_FLOAT_EQ(eng::Audio::Get().Recorder().Plays().back().volume, 0.6f);
    EXPECT_TRUE(Tweens::IsTweening(&face->transform()));

    w.PointerDown(Screen({}));
    w.Step();
    EXPECT_EQ(face->sprite, down);
    // The content shifts down with the pressed sprite and must return to exactly 0 on release.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, -12);
    w.PointerUp(Screen({}));
    w.Step();
    EXPECT_EQ(face->sprite, up);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    EXPECT_EQ(Played(), (std::vector<std::string>{"hover", "press", "release"}));

    // The bounce runs on real time and ends on the authored scale, even while paused.
    Time::SetTimeScale(0);
    w.StepSeconds(0.5f);
    EXPECT_FALSE(Tweens::IsTweening(&face->transform()));
    EXPECT_FLOAT_EQ(face->transform().localScale.x, 1);
    Time::SetTimeScale(1);

    MoveTo({0, 400});
    EXPECT_FALSE(highlight->enabled());
}

TEST_F(TarnwickButtonTest, QuickReHoversFinishTheLastBounceFirst) {
    // Each hover lasts about 0.05 s, so the next one starts while a bounce may still be running. A
    // bounce that took the half-scaled size as its base would drift a little each round and miss 1
    // at the end.
    for (int i = 0; i < 4; ++i) {
        MoveTo({});
        w.StepSeconds(0.05f);
        MoveTo({0, 400});
    }
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(face->transform().localScale.x, 1);
    EXPECT_FLOAT_EQ(face->transform().localScale.y, 1);
}

TEST_F(TarnwickButtonTest, DisabledButtonStaysQuietAndStillLosesItsHighlight) {
    MoveTo({});
    ClearPlayed();
    // Disabled while the pointer is still over it, so the exit that follows has to clear the
    // highlight even though the button no longer reacts.
    tb->SetButtonDisabled(true, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(face->color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(face->sprite, down) << "a disabled button looks pressed";
    MoveTo({0, 400});
    EXPECT_FALSE(highlight->enabled());
    MoveTo({});
    w.PointerDown(Screen({}));
    w.Step();
    w.PointerUp(Screen({}));
    w.Step();
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(highlight->enabled());
    EXPECT_EQ(face->sprite, down);

    // The colour argument counts only when disabling; on enabling, the default colour returns
    // instead of the grey passed here.
    tb->SetButtonDisabled(false, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(face->color, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(face->sprite, up);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(TarnwickButtonTest, TextGoesToBothLabelsColourToTheMainOne) {
    tb->SetText("Feed");
    EXPECT_EQ(label->text, "Feed");
    EXPECT_EQ(underlay->text, "Feed");
    Color shadow = underlay->color;
    tb->SetTextColor(Color(1, 0, 0, 1));
    EXPECT_EQ(label->color, Color(1, 0, 0, 1));
    EXPECT_EQ(underlay->color, shadow);
}

TEST_F(TarnwickButtonTest, NoBounceWhenTheBounceScaleIsZero) {
    tb->bounceScale = 0;
    MoveTo({});
    EXPECT_FALSE(Tweens::IsTweening(&face->transform()));
    EXPECT_TRUE(highlight->enabled());
}

}  // namespace

namespace {

TEST_F(TarnwickButtonTest, HiddenWhileHeldComesBackUpAndUnlit) {
    MoveTo({});
    w.PointerDown(Screen({}));
    w.Step();
    // Deactivated with the press still down. The release then happens off the inactive face, so
    // the raised look has to come back without a release on the button.
    face->gameObject()->SetActive(false);
    w.PointerMove(Screen({0, 400}));
    w.PointerUp(Screen({0, 400}));
    w.Step();
    face->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(face->sprite, up);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    EXPECT_FALSE(highlight->enabled());
    EXPECT_FALSE(w.log().Contains("queued")) << "no hierarchy change from inside the deactivation";

    // A disabled button hidden and shown again keeps its pressed look.
    tb->SetButtonDisabled(true, Color(0.5f, 0.5f, 0.5f, 1));
    face->gameObject()->SetActive(false);
    face->gameObject()->SetActive(true);
    EXPECT_EQ(face->sprite, down);
}

}  // namespace
