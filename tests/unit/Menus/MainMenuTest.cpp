// The main menu scene as it ships: play loads the game once, the one-time consent popup and the
// buttons' slide-in after it, the consent reaching the settings and analytics, the time scale on
// arrival from a paused game, the credits, the links and the version label.
#include <gtest/gtest.h>

#include "General/GameManager.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/Main Menu/MainMenuManager.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Popup.h"
#include "UI/Settings/SettingsMenu.h"
#include <filesystem>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/render/Material.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

using eng::Prefs;
using eng::Time;

namespace {

// Runs the registered game scenes in a headless world, with a recorder in place of real analytics
// and counters for how often the game and the menu load. The world is declared first and so
// destroyed last, after the subscription to its scene event.
struct MainMenu : ::testing::Test {
    eng::TestWorld w;
    std::shared_ptr<eng::RecordingAnalytics> analytics = std::make_shared<eng::RecordingAnalytics>();
    int gameLoads = 0, menuLoads = 0;
    eng::Subscription loads;

    void SetUp() override {
        // Installed before any scene loads, so whatever starts with the menu already finds the
        // recorder.
        eng::Services::SetAnalytics(analytics);
        RegisterGameScenes(w.scenes());
        loads = w.scenes().sceneLoaded.Subscribe([this](eng::Scene& s, eng::LoadSceneMode) {
            if (s.name() == "Game") ++gameLoads;
            if (s.name() == "Main Menu") ++menuLoads;
        });
    }

    // Starts the game as a player does: in the main menu, with analytics up.
    MainMenuManager* Launch() {
        w.LoadScene("Main Menu");
        w.Step();
        // Analytics becomes ready only after the menu's first frame, and the next step lets the
        // game react to it.
        analytics->initFuture.SetValue(true);
        w.Step();
        return MainMenuManager::Current();
    }
    // A later start of the game: what is stored is read back from the file.
    MainMenuManager* Relaunch() {
        // Writing and reloading drops whatever was only in memory. The scene is loaded anew, so
        // tests must use the returned menu and not pointers from before. The analytics future is
        // not completed here; a test that relies on it calls Launch first.
        Prefs::Save();
        Prefs::Reload();
        w.LoadScene("Main Menu");
        w.Step(2);
        return MainMenuManager::Current();
    }

    // Turns the centre of the control's rectangle from canvas units into the screen position that
    // pointer events use. The control needs a RectTransform and a Canvas on itself or above it.
    eng::Vec2 ScreenOf(eng::Component* control) {
        auto* rt = control->GetComponent<eng::RectTransform>();
        eng::Canvas* canvas = control->gameObject()->GetComponentInParent<eng::Canvas>();
        return canvas->CanvasToScreen(rt->WorldRect().Center());
    }
    // Presses by position, with a frame each for move, down and up, so the input path is exercised
    // and not just the handler. A null control fails the test but returns only from this helper.
    void Click(eng::Component* control) {
        ASSERT_NE(control, nullptr);
        eng::Vec2 at = ScreenOf(control);
        w.PointerMove(at);
        w.Step();
        w.PointerDown(at);
        w.Step();
        w.PointerUp(at);
        w.Step();
    }
    // Answers the first launch's popup (after its half second) and waits for the buttons.
    void AnswerConsentPopup(MainMenuManager* menu) {
        w.StepSeconds(0.6f);
        Click(menu->dataConsentPopup->button.Get());
        // Long enough for the slide-in: the consent test below finds the panel active about 0.35
        // seconds after the answer and at rest 0.8 seconds later.
        w.StepSeconds(1.2f);
    }
    // A reference that is gone counts as not shown, and so does a button whose parent is hidden.
    static bool Shown(const eng::Weak<eng::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
};

TEST_F(MainMenu, TheGameStartsInTheMainMenuWithItsMusicAndVersion) {
    EXPECT_STREQ(StartingSceneName(), "Main Menu");
    MainMenuManager* menu = Launch();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(w.log().Contains("not found")) << "every sprite the menu names exists";
    ASSERT_NE(GameManager::Current(), nullptr);
    EXPECT_TRUE(GameManager::Current()->IsInMainMenu);
    eng::Label* version = GameManager::Current()->versionNumberLabel.Get();
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->gameObject()->activeInHierarchy());
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with "v".
    EXPECT_EQ(version->text.rfind("v", 0), 0u) << version->text;
}

TEST_F(MainMenu, PlayLoadsTheGameOnceAndSettingsAndQuitDoNothingAfterIt) {
    MainMenuManager* menu = Launch();
    AnswerConsentPopup(menu);
    ASSERT_TRUE(Shown(menu->playButton));
    Click(menu->playButton.Get());
    // A second start right after the click, which must not queue another load.
    menu->Play();
    EXPECT_TRUE(menu->isLoadingNextScene);
    // Behind the wipe, before the game is there.
    menu->ShowSettings();
    EXPECT_FALSE(SettingsMenu::Current()->IsActive());
    menu->QuitGame();
    Click(menu->quitButton.Get());
    ASSERT_TRUE(w.StepUntil([&] { return gameLoads > 0; }, 3));
    // Keeps running after the first load, so that a second one would have time to show up in the
    // count.
    w.StepSeconds(2);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_FALSE(w.platform().QuitRequested());
    EXPECT_EQ(w.scenes().GetActiveScene()->name(), "Game");
    EXPECT_FALSE(GameManager::Current()->IsInMainMenu) << "the table takes over";
}

TEST_F(MainMenu, TheFirstLaunchAsksForConsentOnceAndOnlyThenSlidesTheButtonsIn) {
    MainMenuManager* menu = Launch();
    Popup* popup = menu->dataConsentPopup.Get();
    eng::RectTransform* panel = menu->buttonsPanel.Get();
    ASSERT_TRUE(popup && panel);
    // The resting place as the menu recorded it; the slide-in has to end here.
    const eng::Vec2 home{menu->buttonsStartPos.x, menu->buttonsStartPos.y};
    // Stored and written out before the popup is up.
    EXPECT_EQ(Prefs::GetInt(MainMenuManager::CONSENT_POPUP_SHOWN_KEY), 1);
    // Looks into the file itself, because GetInt would also find a value held only in memory. A
    // missing file reads as empty text and fails the search.
    EXPECT_NE(eng::Files::ReadText(Prefs::FilePath()).value_or("").find("dataCollectionConsentPopupShown"),
              std::string::npos);
    EXPECT_FALSE(popup->panel->activeSelf());
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Two steps of 0.3 seconds bracket the popup's half second: still hidden after the first, up
    // after the second.
    w.StepSeconds(0.3f);
    EXPECT_FALSE(popup->panel->activeSelf());
    w.StepSeconds(0.3f);
    EXPECT_TRUE(popup->panel->activeSelf()) << "the popup comes at half a second";
    ASSERT_TRUE(menu->dataCollectionConsentToggle);
    EXPECT_TRUE(menu->dataCollectionConsentToggle->isOn()) << "consent is on until the player says otherwise";
    // However long the player reads, the buttons wait for the answer.
    w.StepSeconds(5);
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    Click(popup->button.Get());
    // The same kind of bracket for the panel: hidden 0.25 seconds after the click, active 0.1
    // seconds later.
    w.StepSeconds(0.25f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    w.StepSeconds(0.1f);
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_LT(panel->anchoredPosition.y, home.y - 500) << "it comes in from below the screen";
    w.StepSeconds(0.8f);
    // The tolerance of half a unit allows for the last bit of the animation.
    EXPECT_NEAR(panel->anchoredPosition.y, home.y, 0.5f);
    EXPECT_NEAR(panel->anchoredPosition.x, home.x, 0.5f);
    EXPECT_FALSE(popup->panel->activeSelf());

    // A second launch shows no popup: the buttons are there at once.
    menu = Relaunch();
    EXPECT_TRUE(menu->buttonsPanel->gameObject()->activeSelf());
    // Well past the half second at which a first launch would show the popup.
    w.StepSeconds(2);
    EXPECT_FALSE(menu->dataConsentPopup->panel->activeSelf());
    EXPECT_TRUE(Shown(menu->playButton));
}

TEST_F(MainMenu, ConsentTurnedOffOnThePopupIsStoredAndStopsAnalytics) {
    MainMenuManager* menu = Launch();
    EXPECT_TRUE(analytics->collecting) << "no stored answer counts as consent";
    w.StepSeconds(0.6f);
    // Only the toggle changes here; the popup still has to be closed with its button before the
    // stored answer is checked.
    Click(menu->dataCollectionConsentToggle.Get());
    EXPECT_FALSE(menu->dataCollectionConsentToggle->isOn());
    Click(menu->dataConsentPopup->button.Get());
    w.StepSeconds(1.2f);
    // The default is the opposite of the expected value, so a missing key cannot pass for a stored
    // answer. The check for switching consent back on uses 0 for the same reason.
    EXPECT_EQ(Prefs::GetInt(SettingsMenu::CONSENT_KEY, 1), 0);
    EXPECT_FALSE(SettingsMenu::Current()->analyticsConsentToggle->isOn());
    EXPECT_FALSE(analytics->collecting);
    EXPECT_EQ(analytics->calls.back(), "stop");

    // The settings show the same answer after a restart, and switching it back on there restarts
    // the collection.
    menu = Relaunch();
    EXPECT_FALSE(SettingsMenu::Current()->analyticsConsentToggle->isOn());
    EXPECT_FALSE(menu->dataCollectionConsentToggle->isOn());
    Click(menu->settingsButton.Get());
    ASSERT_TRUE(SettingsMenu::Current()->IsActive());
    Click(SettingsMenu::Current()->analyticsConsentToggle.Get());
    EXPECT_EQ(Prefs::GetInt(SettingsMenu::CONSENT_KEY, 0), 1);
    EXPECT_TRUE(analytics->collecting);
    // Closing the settings must leave time running at normal speed in the menu.
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(SettingsMenu::Current()->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MainMenu, LeavingAPausedGameArrivesAtAMenuThatRuns) {
    Launch();
    w.LoadScene("Game");
    w.StepSeconds(0.5f);
    PauseMenu* pause = PauseMenu::Current();
    ASSERT_TRUE(pause && pause->mainMenuButton);
    pause->Show();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    int saves = 0;
    const std::string savePath = w.DataPath() + "/save.json";
    // The save is deleted before each press, so finding it afterwards proves that this very press
    // wrote it. Each check adds 0 or 1 to the count.
    std::filesystem::remove(savePath);
    Click(pause->mainMenuButton.Get());
    saves += std::filesystem::exists(savePath);
    std::filesystem::remove(savePath);
    // The second press falls while the way to the menu is already under way: it saves again but
    // must not start another load.
    Click(pause->mainMenuButton.Get());
    saves += std::filesystem::exists(savePath);
    EXPECT_EQ(saves, 2) << "every press saves";
    // Behind the wipe the game stays paused: neither Escape nor the menu's buttons resume it.
    w.PressKey(eng::Key::Escape);
    Click(pause->returnButton.Get());
    pause->Hide();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(pause->IsActive());

    // Launch has already loaded the menu once, so the loads are counted from here.
    const int before = menuLoads;
    ASSERT_TRUE(w.StepUntil([&] { return menuLoads > before; }, 3)) << "the cover runs on real time";
    // Leaves time for a second load to appear and for the wipe to finish uncovering the menu.
    w.StepSeconds(3);
    EXPECT_EQ(menuLoads, before + 1) << "one load for two presses";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_NE(MainMenuManager::Current(), nullptr);
    EXPECT_TRUE(GameManager::Current()->IsInMainMenu);
    SceneTransitionManager* wipe = SceneTransitionManager::Current();
    ASSERT_NE(wipe, nullptr);
    EXPECT_LE(wipe->Material().GetFloat(SceneTransitionManager::PROGRESS), 0.0f) << "the menu is uncovered";
}

TEST_F(MainMenu, TheCreditsCoverTheMenuUntilEscapeOrBack) {
    Prefs::SetInt(MainMenuManager::CONSENT_POPUP_SHOWN_KEY, 1);  // past the first launch's popup
    // With the popup marked as shown, the buttons are there after the load and can be clicked
    // without waiting.
    MainMenuManager* menu = Relaunch();
    CreditsMenu* credits = menu->credits.Get();
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->finalCredits);
    EXPECT_FALSE(credits->IsShowing());
    Click(menu->creditsButton.Get());
    EXPECT_TRUE(credits->IsShowing());
    // Opening the credits hides the menu's buttons, and both ways of closing must bring them back:
    // Escape here, the back button on the second visit.
    EXPECT_FALSE(Shown(menu->playButton));
    w.StepSeconds(2);
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(credits->IsShowing());
    EXPECT_TRUE(Shown(menu->playButton));
    Click(menu->creditsButton.Get());
    Click(credits->backButton.Get());
    EXPECT_FALSE(credits->IsShowing());
    EXPECT_TRUE(Shown(menu->quitButton));
}

TEST_F(MainMenu, LinksShowOnlyWithAnAddressAndQuitLeavesBehindTheWipe) {
    Prefs::SetInt(MainMenuManager::CONSENT_POPUP_SHOWN_KEY, 1);
    MainMenuManager* menu = Relaunch();
    EXPECT_FALSE(Shown(menu->discordButton)) << "no address, no button";
    EXPECT_FALSE(Shown(menu->cobbletonButton));
    EXPECT_FALSE(Shown(menu->halvenorButton));

    ::setenv(MainMenuManager::COMMUNITY_URL_VARIABLE, "https://chat.example/invite", 1);
    // The variable has to be set while the menu loads. It is removed right after, so it does not
    // leak into later tests, and the click still opens the link because the menu has already read
    // the address.
    menu = Relaunch();
    ::unsetenv(MainMenuManager::COMMUNITY_URL_VARIABLE);
    ASSERT_TRUE(Shown(menu->discordButton));
    Click(menu->discordButton.Get());
    ASSERT_EQ(w.platform().openedUrls.size(), 1u);
    EXPECT_EQ(w.platform().openedUrls[0], "https://chat.example/invite");

    Click(menu->quitButton.Get());
    EXPECT_FALSE(w.platform().QuitRequested()) << "the wipe covers the screen first";
    // Quitting waits for the wipe, so the request appears only after some time has passed.
    w.StepSeconds(1.5f);
    EXPECT_TRUE(w.platform().QuitRequested());
    // Play sets this flag and quitting must not, although both run the same kind of wipe.
    EXPECT_FALSE(menu->isLoadingNextScene) << "quitting is no scene load";
}

}  // namespace
