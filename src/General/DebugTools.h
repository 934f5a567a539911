#pragma once
// The developer's cheat panel. Built only with the CMake option SCRATCH_TABLE_DEV_TOOLS; a build
// without it has no panel at all and its developer flag is a constant false, so every developer
// path elsewhere (the S key, free Ctrl+Shift buys, hidden multiplier labels) folds away.

#if SCRATCH_TABLE_DEV_TOOLS

#include <string>
#include <vector>

#include "General/DebugShortcut.h"
#include "Tarnwick/SO_DebugToolsSettings.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Button;
class GameObject;
class InputField;
class Label;
}  // namespace eng
class LanguageSettings;

// A column of buttons that change money, currencies, tickets, achievements and the act, each with an
// optional shortcut; a ticket value simulation; a screenshot key; buttons that restart at an act.
// The keys and the simulation work only while DebugToolsEnabled, which only --dev-tools sets.
class DebugTools : public eng::SceneSingleton<DebugTools> {
public:
    eng::Weak<eng::Label> simulateCountLabel;
    eng::Weak<eng::Label> simulateAverageLabel;
    eng::Weak<eng::Label> currentLuckEfficiencyLabel;
    int simulationCount = 1;
    eng::Weak<LanguageSettings> languageSettings;
    std::vector<eng::Weak<eng::Button>> skipToActButtons;
    SO_DebugToolsSettings settings;
    // Makes one panel button (a text label among its children) under `parent`.
    std::function<eng::Button*(eng::GameObject* parent)> debugButtonPrefab;
    eng::Weak<eng::GameObject> debugButtonsParent;
    eng::Weak<eng::InputField> inputField;
    double moneyToAdd = 10;
    std::vector<double> simulatedTicketValues;
    std::vector<DebugShortcut> shortcuts;

    // The developer flag. Set once at start-up from the command line; never from a save or prefs.
    static bool DebugToolsEnabled() { return enabledFlag; }
    static void SetDebugToolsEnabled(bool enabled) { enabledFlag = enabled; }
    // Tickets hide their multiplier label (read when a ticket fills its data).
    static bool HideTicketMultLabel() { return hideTicketMultLabelFlag; }
    static void SetHideTicketMultLabel(bool hide) { hideTicketMultLabelFlag = hide; }

    bool IsSimulating = false;
    // A Ctrl or Shift key is held.
    static bool Ctrl();
    static bool Shift();
    const SO_DebugToolsSettings& Settings() const { return settings; }

    void Start() override;
    void Update() override;

    eng::Button* SpawnDebugButton(const std::string& text, std::function<void()> callback,
                                  std::function<bool()> shortcut, bool spawnHidden);
    // Clears the save and restarts the game scene at `act` (1 to 5) as a death in progress.
    void SkipToAct(int act);
    void ToggleDebugPanel();
    // A capture of the next frame into "Screenshots" in the cache folder.
    void SaveScreenshot();
    void AddTokens();
    void ToggleSimulateTicket();
    void UnlockAllTickets();
    void AddSuperJackpotChanceToTicket();

    // The buttons' actions.
    void AddMoney();
    void ResetMoney();
    void AddPrestigeCurrency();
    void InstantDeath();
    void CycleLanguage();
    void ResetAchievements();
    void ToggleHideMultLabel();
    void StartEnding();
    void AddSouls();
    void AddLoan();
    void TriggerAllAchievements();

private:
    void Simulate();
    static bool enabledFlag;
    static bool hideTicketMultLabelFlag;
};

#else

// Without the developer tools: nothing to build, every developer path shut.
class DebugTools {
public:
    static constexpr bool DebugToolsEnabled() { return false; }
    static constexpr bool HideTicketMultLabel() { return false; }
};

#endif
