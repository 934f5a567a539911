#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng
class BadgeInfoPanel;
class BadgePanel;
class PopInPanel;

// The badge collection: one badge per achievement, opened from the "Badge Collection" item on the
// table. An earned badge shows a dot until the player claims it; claiming pays the achievement's
// tokens (the night market's currency), once.
class BadgeCollection : public eng::SceneSingleton<BadgeCollection> {
public:
    static constexpr const char* CLAIM_SOUND = "cashOut";

    // The shared fly-in, backdrop, double press and token label.
    eng::Weak<PopInPanel> popIn;
    // Makes one badge under the parent.
    std::function<BadgePanel*(eng::GameObject*)> badgePanelPrefab;
    eng::Weak<eng::GameObject> badgePanelParent;
    eng::Weak<BadgeInfoPanel> infoPanel;
    eng::Weak<eng::Button> backButton;
    std::vector<eng::Weak<BadgePanel>> badgePanels;  // achievement-table order
    eng::Weak<BadgePanel> selectedPanel;

    void Show();
    void Hide();
    // The panel is open (false without a collection): the table treats it as a full-screen overlay.
    static bool IsActive();
    bool PanelActive() const;
    void UpdateTokensLabel(bool bounce);
    void OnPanelPressed(BadgePanel* badge);
    void ClaimReward();

    void Start() override;

private:
    void EnsureInitialised();
    void Select(BadgePanel* badge);
    bool initialised_ = false;
};
