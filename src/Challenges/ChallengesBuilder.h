#pragma once

namespace eng {
class GameObject;
}
class ChallengeManager;
class ChallengesPanel;

// The game scene's challenge pieces.
namespace ChallengesBuilder {
// The manager with its in-run panel (the challenge's name and the abandon hold button) at the
// table's lower left corner.
ChallengeManager* BuildManager(eng::GameObject* hudCanvas);
// The challenges tab of the skill tree on `page`: the entries, the info panel and its hold button.
ChallengesPanel* BuildTab(eng::GameObject* page);
}  // namespace ChallengesBuilder
