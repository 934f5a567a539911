#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng
class ButtonProgressBar;
class ChallengeInfoPanel;
class ChallengePanel;

// The challenges tab of the skill tree: one panel per challenge in table order, the info panel of
// the selected one and the hold button that starts it. A start needs the tree's prestige mode (after
// a death): in view mode a start would throw the running run away unpaid, so the button stays hidden
// there and StartChallenge refuses.
class ChallengesPanel : public eng::SceneSingleton<ChallengesPanel> {
public:
    static constexpr const char* CHALLENGES_NODE = "Challenges";

    eng::Weak<eng::Button> tabButton;
    // Builds one entry under the parent (the entry template).
    std::function<ChallengePanel*(eng::GameObject* parent)> challengePanelPrefab;
    eng::Weak<eng::GameObject> challengePanelParent;
    eng::Weak<ChallengeInfoPanel> infoPanel;
    eng::Weak<ButtonProgressBar> startChallengeButton;
    std::vector<eng::Weak<ChallengePanel>> panels;
    eng::Weak<ChallengePanel> selectedPanel;

    // The skill-tree node "Challenges" has been bought (false without a save document).
    static bool IsUnlocked();

    // Each opening of the tree in prestige mode: states refreshed, nothing selected, and the
    // challenge that ran is over.
    void Init();
    // Each opening in view mode: states refreshed, nothing selected; the running challenge stays.
    void ResetSelection();
    // The hold on the start button: the selected challenge becomes the next run.
    void StartChallenge();
    void OnPanelPressed(ChallengePanel* panel);

    void Start() override;

private:
    void EnsureInitialised();
    static bool InPrestigeMode();
    bool initialised_ = false;
};
