#pragma once
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class GameObject;
class Label;
}  // namespace eng
class ButtonProgressBar;
class SaveData;
struct ChallengeData;

// The active challenge's rules. Slots and the trash can ask the static queries, which read the save
// document and the registry, so they answer (as "no challenge") in scenes without a manager. The
// manager of the game scene sets the run up on its first frame: the in-run panel with the
// challenge's name and its abandon button, the "Hard mode" handicaps, or, in an ordinary run, the
// lasting rewards of the challenges completed so far.
class ChallengeManager : public eng::SceneSingleton<ChallengeManager> {
public:
    static constexpr const char* ZERO_WASTE = "Zero waste";
    static constexpr const char* HARD_MODE = "Hard mode";
    static constexpr const char* HARD_MODE_LOAN_AMOUNT = "999.99T";
    static constexpr int HARD_MODE_LOAN_SEVERITY = 3;
    static constexpr double HARD_MODE_START_MONEY = 100;

    // The registry sprite shown in place of a hidden symbol.
    std::string questionMarkSymbol = "QuestionMark";
    // Shown while a challenge runs: its name and the hold button that gives the run up.
    eng::Weak<eng::GameObject> activeChallengePanel;
    eng::Weak<eng::Label> activeChallengePanelChallengeLabel;
    eng::Weak<ButtonProgressBar> abandonChallengeButton;

    // The row of the active challenge; false without one. An id the table lacks counts as none
    // (its miss is logged once).
    static bool TryGetActiveChallenge(const ChallengeData*& challenge);
    static bool IsCurrentChallenge(const std::string& id);
    // "Zero waste" and "Hard mode" hide the symbols until they are scratched ...
    static bool IsSymbolHiddenUntilScratched();
    // ... and make the trash can refuse (its own area only; the card's button still trashes).
    static bool CantUseTrashCan();
    static std::string QuestionMarkSprite();

    // At a lost Final Chance and at the prestige after the ending: the active challenge is completed
    // when the act has reached its goal.
    static void CheckChallengeCompleted();
    // Recorded for good, no longer active, and the hub told. Nothing is saved here: the death or
    // prestige that follows saves.
    static void CompleteChallenge(const ChallengeData& challenge);
    // Every challenge its unlock condition names is completed; names the table lacks are ignored.
    static bool IsChallengeUnlocked(const std::string& id);
    static bool IsChallengeUnlocked(const ChallengeData& challenge);
    // The act a goal asks for: "act" removed wherever it stands, the rest read as a whole number (1
    // when it cannot be read); none for a goal without "act", which never completes.
    static std::optional<int> GoalAct(const std::string& goal);

    void Start() override;

private:
    void UpdateLabel();
    static void GiveLastingRewards(SaveData& save);
    static void StartHardMode(SaveData& save, bool firstTimeThisRun);
};
