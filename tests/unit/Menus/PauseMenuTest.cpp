// The pause menu in the running game: pausing, the held actions, the reset warning, the settings
// round trip and the Escape key.
#include "unit/Menus/MenuFixture.h"

#include "Ending/EndingManager.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Pause Menu/WarningPopup.h"
#include "engine/ui/Button.h"

using eng::Time;

// Follows one full pause through real clicks, so the buttons are tested together with what they
// set off: the menu, the time scale and the player's overlay flag must all change on pausing and
// all change back on return.
TEST_F(MenuFixture, PauseButtonStopsGameTimeAndReturnResumesIt) {
    PauseMenu* menu = Pause();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->pauseButton && menu->returnButton);
    EXPECT_FALSE(menu->IsActive());
    EXPECT_FALSE(w.log().Contains("not found")) << "every sprite the menus name exists";

    Click(menu->pauseButton.Get());
    EXPECT_TRUE(menu->IsActive());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Player::PanelOverlayActive());
    const double paused = Time::time();
    // Frames go on being stepped for two seconds while the time scale is 0. Game time must not
    // move at all in them, which is why the two doubles are compared for exact equality.
    w.StepSeconds(2);
    EXPECT_EQ(Time::time(), paused);

    Click(menu->returnButton.Get());
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Player::PanelOverlayActive());
    w.StepSeconds(1);
    // One second was stepped at normal speed; asking for 0.9 leaves some slack for how the frames
    // add up.
    EXPECT_GT(Time::time(), paused + 0.9);
}

TEST_F(MenuFixture, EscapeOpensAndClosesButNotDuringTheEnding) {
    PauseMenu* menu = Pause();
    w.PressKey(eng::Key::Escape);
    EXPECT_TRUE(menu->IsActive());
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // An ending in progress is staged by adding the manager to a new object and raising its flag.
    // From here on the menu has to stay shut and time has to keep running.
    auto* ending = eng::GameObject::Create("EndingManager")->AddComponent<EndingManager>();
    ending->isEnding = true;
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Calling Show directly goes round the Escape key, so the refusal has to sit in the menu
    // itself.
    menu->Show();
    EXPECT_FALSE(menu->IsActive());
}

TEST_F(MenuFixture, AbandonIsOfferedOnlyAfterAPrestige) {
    PauseMenu* menu = Pause();
    ButtonProgressBar* abandon = menu->abandonRunButton.Get();
    ASSERT_NE(abandon, nullptr);
    menu->Show();
    EXPECT_FALSE(abandon->gameObject()->activeInHierarchy());
    menu->Hide();

    // The count changes while the menu is hidden, so the next Show has to work out anew whether
    // the button is offered.
    SaveData::Current()->prestigeCount = 1;
    menu->Show();
    EXPECT_TRUE(abandon->gameObject()->activeInHierarchy());
    // The menu has stopped game time, so the bar must fill on real time. A time scale left at 0
    // afterwards would freeze the death sequence.
    Hold(abandon, 2.2f);
    // It leaves through the death sequence with the game running again.
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MenuFixture, ResetAsksOnceMoreAndOnlyAFullHoldWipesTheSave) {
    PauseMenu* menu = Pause();
    // The weak handle reads null once its menu is destroyed, which is how the end of the test
    // recognises a reloaded scene without touching a dead object.
    eng::Weak<PauseMenu> before(menu);
    WarningPopup* warning = menu->warningPopup.Get();
    ButtonProgressBar* reset = menu->resetProgressButton.Get();
    ASSERT_TRUE(warning && reset);
    // The amount is also saved, so the reset has stored progress to wipe. With the money only in
    // memory, a plain reload could bring back the starting amount.
    PlayerWallet::Current()->SetMoney(5000);
    SaveManager::Current()->Save();

    menu->Show();
    Hold(reset, 1.0f);  // let go too early
    EXPECT_FALSE(warning->IsShown());
    Hold(reset, 2.2f);
    ASSERT_TRUE(warning->IsShown());

    // Cancelling keeps the menu and the progress.
    Click(warning->cancelButton.Get());
    EXPECT_FALSE(warning->IsShown());
    EXPECT_TRUE(menu->IsActive());
    EXPECT_EQ(PlayerWallet::Current()->Money(), 5000);
    // Cancelling must drop the stored action as well as hide the popup, or the declined wipe would
    // stay armed.
    EXPECT_EQ(warning->currentProceedCallback, nullptr);

    Hold(reset, 2.2f);
    ASSERT_TRUE(warning->IsShown());
    Hold(warning->proceedButton.Get(), 1.0f);
    EXPECT_TRUE(warning->IsShown()) << "a short hold on proceed does nothing";
    Hold(warning->proceedButton.Get(), 2.2f);
    // Gives the scene load time to finish. The menu, popup and button pointers from above belong
    // to the old scene and must not be used after this.
    w.StepSeconds(0.5f);

    // A fresh game, running.
    PauseMenu* fresh = Pause();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(before.Get(), nullptr) << "the game scene was loaded again";
    EXPECT_FALSE(fresh->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(PlayerWallet::Current()->Money(), SaveData::STARTING_MONEY);
    EXPECT_EQ(SaveData::Current()->layerOne.money, SaveData::STARTING_MONEY);
}

TEST_F(MenuFixture, ClosingTheWarningWithTheMenuForgetsItsAction) {
    PauseMenu* menu = Pause();
    WarningPopup* warning = menu->warningPopup.Get();
    menu->Show();
    // The sum tells which actions ran: 0 after Escape means neither did, and 10 at the end means
    // just the last one. An 11 would show that the replaced action ran too, a 20 that the
    // forgotten one did.
    int ran = 0;
    warning->Show([&] { ++ran; });
    warning->Show([&] { ran += 10; });  // the newest action replaces the old one
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(menu->IsActive());
    EXPECT_FALSE(warning->IsShown()) << "no wipe prompt over the running game";
    EXPECT_EQ(ran, 0);

    warning->Show([&] { ran += 10; });
    Hold(warning->proceedButton.Get(), 2.2f);
    EXPECT_EQ(ran, 10);
    EXPECT_FALSE(warning->IsShown());
}

TEST_F(MenuFixture, SettingsOpenedFromThePauseMenuReturnToIt) {
    PauseMenu* menu = Pause();
    SettingsMenu* settings = Settings();
    ASSERT_TRUE(settings && menu->settingsButton);
    EXPECT_FALSE(settings->IsActive());

    menu->Show();
    Click(menu->settingsButton.Get());
    EXPECT_FALSE(menu->IsActive());
    EXPECT_TRUE(settings->IsActive());
    // The flag records that the pause menu opened the settings, so closing them leads back to it.
    // It has to be cleared on the way back, or closing settings opened on their own would bring up
    // the pause menu as well.
    EXPECT_TRUE(menu->OpenedSettings);
    // The pause menu has hidden itself, yet time must stay stopped while the settings take over.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Player::PanelOverlayActive());

    // Escape closes the settings first and shows the pause menu again, then closes that.
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(settings->IsActive());
    EXPECT_TRUE(menu->IsActive());
    EXPECT_FALSE(menu->OpenedSettings);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    w.PressKey(eng::Key::Escape);
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // Opened on their own, closing them just lets time run.
    settings->Show();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Click(settings->backButton.Get());
    EXPECT_FALSE(settings->IsActive());
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MenuFixture, MainMenuSavesOnEveryPressButLoadsOnce) {
    PauseMenu* menu = Pause();
    ASSERT_TRUE(menu->mainMenuButton) << "the menu leads back to the main menu";
    int mainMenuLoads = 0;
    // Loads are counted because a second load would end in the same scene and could not be told
    // apart by looking at the result.
    eng::Subscription sub = w.scenes().sceneLoaded.Subscribe([&](eng::Scene& scene, eng::LoadSceneMode) {
        if (scene.name() == "Main Menu") ++mainMenuLoads;
    });
    menu->Show();
    PlayerWallet::Current()->SetMoney(100);
    menu->GoToMainMenu();
    // No frame is stepped between the call and this check, so the save has to be written within
    // the call itself.
    EXPECT_NE(SaveManager::Current()->Export().value_or("").find("\"money\": 100.0"), std::string::npos);
    // The game scene is still alive with its load pending, so money can still change. The second
    // press must store the 777 without starting another load.
    PlayerWallet::Current()->SetMoney(777);
    menu->GoToMainMenu();
    EXPECT_NE(SaveManager::Current()->Export().value_or("").find("\"money\": 777.0"), std::string::npos);
    w.StepSeconds(2);
    EXPECT_EQ(mainMenuLoads, 1);
}
