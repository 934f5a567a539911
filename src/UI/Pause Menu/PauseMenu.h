#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Button;
}
class ButtonProgressBar;
class WarningPopup;

// The in-game menu. Open, the game is paused (time scale 0); from it the player resumes, abandons
// the run or wipes all progress (both held to confirm, the wipe asked once more), opens the
// settings or goes back to the main menu. Escape opens and closes it.
class PauseMenu : public eng::SceneSingleton<PauseMenu> {
public:
    eng::Weak<eng::GameObject> panel;
    eng::Weak<eng::Button> pauseButton;
    eng::Weak<eng::Button> returnButton;
    eng::Weak<ButtonProgressBar> abandonRunButton;
    eng::Weak<ButtonProgressBar> resetProgressButton;
    eng::Weak<eng::Button> settingsButton;
    eng::Weak<eng::Button> mainMenuButton;
    eng::Weak<WarningPopup> warningPopup;
    eng::Weak<eng::GameObject> cheatsButton;

    bool isLoadingNextScene = false;
    // The settings were opened from here; the settings menu reads and clears it when it closes.
    bool OpenedSettings = false;

    // Refused while the ending runs or once the winning Final Chance has been scratched.
    void Show();
    void Hide();
    bool IsActive() const;

    void Start() override;
    void Update() override;

    // The menu's actions, as its controls run them.
    void AbandonRun();
    void ResetProgress();
    void OpenSettings();
    void GoToMainMenu();

private:
    void RefreshAbandonButton();
};
