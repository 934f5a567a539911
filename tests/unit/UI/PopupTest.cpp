/*
 * Drives the popup, the rate prompt and the vignette in a world that the tests step forward
 * themselves. Build creates the objects and assigns the component's public fields by hand, in
 * place of scene loading, so a test calls it first. The popup and the vignette switch their panels
 * off on the first frame unless they were shown before it. The rate prompt also depends on the
 * current save, a stored preference and a store page.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Save System/SaveData.h"
#include "UI/Popup.h"
#include "UI/RatePopup.h"
#include "UI/Vignette.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "unit/UI/UIKitFixture.h"

using namespace eng;

namespace {

struct PopupTest : UIKitFixture {
    Popup* popup = nullptr;
    GameObject* panel = nullptr;
    Label *title = nullptr, *description = nullptr, *buttonText = nullptr;
    Button* button = nullptr;

    void Build() {
        auto* rt = Rect("Panel", {}, {800, 600});
        panel = rt->gameObject();
        // A scale other than 1 shows that the popup grows back to the panel's own size: the tests
        // expect 0.8 after Show, where a fixed target of 1 would fail.
        panel->transform().localScale = {0.8f, 0.8f};
        title = Rect("Title", {0, 200}, {600, 80}, panel)->gameObject()->AddComponent<Label>();
        description = Rect("Description", {}, {600, 200}, panel)->gameObject()->AddComponent<Label>();
        button = Box("Button", {0, -200}, {300, 100}, panel)->gameObject()->AddComponent<Button>();
        buttonText =
            Rect("ButtonText", {}, {300, 100}, button->gameObject())->gameObject()->AddComponent<Label>();
        popup = GameObject::Create("Popup", canvas)->AddComponent<Popup>();
        popup->panel = panel;
        popup->titleLabel = title;
        popup->descriptionLabel = description;
        popup->buttonLabel = buttonText;
        popup->button = button;
    }
    void ClickButton() {
        Vec2 at = Screen({0, -200});
        w.PointerMove(at);
        w.PointerDown(at);
        w.Step();
        w.PointerUp(at);
        w.Step();
    }
};

TEST_F(PopupTest, ShowFillsTheLabelsAndTheButtonHidesAndCallsBackOnce) {
    Build();
    w.Step();
    EXPECT_FALSE(panel->activeSelf()) << "a popup starts hidden";
    int calls = 0;
    popup->Show("Title", "Text", "OK", [&] { ++calls; });
    EXPECT_EQ(title->text, "Title");
    EXPECT_EQ(description->text, "Text");
    EXPECT_EQ(buttonText->text, "OK");
    // No frame has run since Show, so Show itself has to drop the scale to 0; otherwise the panel
    // could flash at full size before growing.
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0);
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.8f);

    ClickButton();
    EXPECT_EQ(calls, 1);
    ClickButton();  // still scaling out
    EXPECT_EQ(calls, 1) << "one confirmation per Show";
    w.StepSeconds(0.5f);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PopupTest, PressWithoutCallbackOnlyHides) {
    Build();
    popup->Show(nullptr);
    w.StepSeconds(0.5f);
    popup->OnButtonPress();
    w.StepSeconds(0.5f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0);
}

TEST_F(PopupTest, ShowBeforeTheFirstFrameAndShowDuringAHideBothEndShown) {
    Build();
    popup->Show(nullptr);  // same frame as it was made
    w.StepSeconds(0.5f);
    EXPECT_TRUE(panel->activeSelf()) << "the first frame must not switch a shown popup off";
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.8f);

    popup->Hide();
    w.StepSeconds(0.2f);
    popup->Show(nullptr);
    // This outlasts what was left of the interrupted hide. If that hide were still running, its
    // end would switch the panel off here.
    w.StepSeconds(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.8f);
}

TEST_F(PopupTest, CallbackCanShowThePopupAgain) {
    Build();
    w.Step();
    int second = 0;
    // The inner Show replaces the callback while the outer one is still running and the press is
    // closing the popup. It has to win over that hide, and the next press has to reach the new
    // callback.
    popup->Show([&] { popup->Show("Again", "", "OK", [&] { ++second; }); });
    w.StepSeconds(0.5f);
    popup->OnButtonPress();
    w.StepSeconds(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(title->text, "Again");
    popup->OnButtonPress();
    EXPECT_EQ(second, 1);
}

// ---- rate prompt

struct RatePopupTest : UIKitFixture {
    RatePopup* rate = nullptr;
    GameObject* panel = nullptr;
    Button *rateButton = nullptr, *continueButton = nullptr;

    // The current save is static and would otherwise carry over into the next test.
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    // playedMs is in milliseconds, so two hours are 2 * 60 * 60 * 1000 = 7200000. With withSave
    // false it is ignored and no save is set. A second call in one test leaves the earlier prompt
    // in the scene and points the fields at the new one.
    void Build(int64_t playedMs, bool withSave = true) {
        if (withSave) {
            auto save = std::make_shared<SaveData>();
            save->playedTime = playedMs;
            SaveData::SetCurrent(save);
        }
        panel = Rect("Panel", {}, {800, 600})->gameObject();
        panel->SetActive(false);
        rateButton = Box("Rate", {-200, 0}, {200, 100}, panel)->gameObject()->AddComponent<Button>();
        continueButton = Box("Continue", {200, 0}, {200, 100}, panel)->gameObject()->AddComponent<Button>();
        rate = GameObject::Create("Rate", canvas)->AddComponent<RatePopup>();
        rate->panel = panel;
        rate->rateButton = rateButton;
        rate->continueButton = continueButton;
        rate->storeRatingUrl = "https://store.example/rate";
    }
};

TEST_F(RatePopupTest, LongTimePlayerIsAskedOnlyAfterAMinuteOfGameTimeAndOnlyOnce) {
    Build(7200001);
    // 59 s and then 2 s more put the checks on either side of the one-minute wait, at 59 s and 61
    // s.
    w.StepSeconds(59);
    EXPECT_FALSE(panel->activeSelf()) << "not at once on launch";
    EXPECT_EQ(Prefs::GetInt("rate_shown", 0), 0);
    w.StepSeconds(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(rate->shown);
    // The preference is written when the prompt opens, before any button is pressed, so quitting
    // without an answer still counts as asked.
    EXPECT_EQ(Prefs::GetInt("rate_shown", 0), 1);

    rate->OnContinueButtonPresss();
    w.StepSeconds(0.5f);
    EXPECT_FALSE(panel->activeSelf());
    w.StepSeconds(5);
    EXPECT_FALSE(panel->activeSelf()) << "asked once";
}

TEST_F(RatePopupTest, ExactlyTwoHoursOrAnEarlierAnswerNeverAsks) {
    Build(7200000);
    w.StepSeconds(61);
    EXPECT_FALSE(panel->activeSelf()) << "more than two hours are needed";

    // Set before Build so the new prompt finds it. The play time is now ample, which leaves the
    // stored answer as the reason to stay closed.
    Prefs::SetInt("rate_shown", 1);
    Build(9000000);
    w.StepSeconds(61);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(rate->shown);
}

TEST_F(RatePopupTest, WithoutAStorePageThePromptNeverShows) {
    // A page can come from this environment variable or from storeRatingUrl, so both are emptied
    // before the first frame.
    unsetenv(RatePopup::STORE_URL_VARIABLE);
    Build(9000000);
    rate->storeRatingUrl.clear();
    w.StepSeconds(61);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(rate->shown);
    EXPECT_EQ(Prefs::GetInt("rate_shown", 0), 0);
}

TEST_F(RatePopupTest, NoSaveDocumentMeansNoPromptAndNoErrors) {
    Build(0, false);
    w.StepSeconds(61);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(w.log().Contains("Save file is null!"));
}

TEST_F(RatePopupTest, RateButtonOpensTheConfiguredPageAndCloses) {
    Build(7200001);
    w.Step();
    rate->Show();
    w.StepSeconds(0.5f);
    Vec2 at = Screen({-200, 0});
    w.PointerMove(at);
    w.PointerDown(at);
    w.Step();
    w.PointerUp(at);
    w.Step();
    EXPECT_EQ(w.platform().openedUrls, (std::vector<std::string>{"https://store.example/rate"}));
    w.StepSeconds(0.5f);
    EXPECT_FALSE(panel->activeSelf());

    rate->storeRatingUrl.clear();
    rate->OnRateButtonPress();
    EXPECT_EQ(w.platform().openedUrls.size(), 1u);
    EXPECT_TRUE(w.log().Contains("no store rating page"));
}

// ---- vignette

struct VignetteTest : UIKitFixture {
    Vignette* vignette = nullptr;
    GameObject* panel = nullptr;
    Image* black = nullptr;
    CanvasGroup* group = nullptr;

    void Build() {
        panel = Rect("Panel", {}, {1000, 1000})->gameObject();
        group = panel->AddComponent<CanvasGroup>();
        group->blocksRaycasts = false;
        group->interactable = false;
        black = Box("Black", {}, {1920, 1080});
        black->color = Color(0, 0, 0, 0);
        vignette = GameObject::Create("Vignette", canvas)->AddComponent<Vignette>();
        vignette->panel = panel;
        vignette->blackscreenImage = black;
        vignette->canvasGroup = group;
        // Both curves run over time 0 to 1: scale from 4 to 0, fade from 1 to 0. Halfway they give
        // 2 and 0.5. The black's alpha ends at 1 where the fade curve ends at 0, so it moves
        // against the curve.
        vignette->scaleCurve = AnimationCurve::Linear(0, 4, 1, 0);
        vignette->fadeCurve = AnimationCurve::Linear(0, 1, 1, 0);
    }
};

TEST_F(VignetteTest, InstantFadeIsBlackAndCallsBackBeforeReturning) {
    Build();
    w.Step();
    EXPECT_FALSE(panel->activeSelf());
    int calls = 0;
    // The second argument asks for an instant fade: no step follows, so everything checked below
    // is settled within this call.
    vignette->FadeToBlack([&] { ++calls; }, true);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(black->color.a, 1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);
    EXPECT_FALSE(vignette->IsFading());
}

TEST_F(VignetteTest, FadeRunsOnGameTimeAndCallsBackAtTheEnd) {
    Build();
    w.Step();
    int calls = 0;
    vignette->FadeToBlack([&] { ++calls; }, false);
    // A fade lasts two seconds, so this is the midpoint: alpha 0.5 and scale 2.
    w.StepSeconds(1);
    EXPECT_NEAR(black->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(panel->transform().localScale.x, 2.0f, 0.1f);
    Time::SetTimeScale(0);
    w.StepSeconds(5);
    EXPECT_EQ(calls, 0) << "paused";
    Time::SetTimeScale(1);
    // 1 s before the pause plus 1.1 s after it is 2.1 s of game time, just past the end.
    w.StepSeconds(1.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(black->color.a, 1);
    w.StepSeconds(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(VignetteTest, HideStopsAFadeWithoutItsCallbackAndANewFadeReplacesTheOld) {
    Build();
    w.Step();
    int first = 0, second = 0;
    vignette->FadeToBlack([&] { ++first; });
    w.StepSeconds(1);
    vignette->Hide();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(black->color.a, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    // Longer than a whole fade, so one left running after Hide would have called back and darkened
    // the screen by now.
    w.StepSeconds(3);
    EXPECT_EQ(first, 0);
    EXPECT_FLOAT_EQ(black->color.a, 0);

    vignette->FadeToBlack([&] { ++first; });
    w.StepSeconds(1);
    vignette->FadeToBlack([&] { ++second; });
    // Completes the second fade counted from its own start. The first had one second left, so it
    // would have called back in this time too if it had not been replaced.
    w.StepSeconds(2.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(VignetteTest, FadeBeforeTheFirstFrameStaysAndIsFoundAsTheSceneVignette) {
    Build();
    vignette->FadeToBlack(nullptr, true);
    w.Step(2);
    EXPECT_TRUE(panel->activeSelf()) << "the first frame must not undo a fade made on load";
    EXPECT_EQ(Vignette::Current(), vignette);
}

}  // namespace
