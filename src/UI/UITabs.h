#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UITabButton;

// A group of tabs: exactly the selected tab's page is shown (none when the index matches no tab).
// Clicking a tab selects it.
class UITabs : public eng::Component {
public:
    eng::Weak<eng::GameObject> defaultPanel;
    std::vector<eng::Weak<UITabButton>> tabButtons;
    int currentPanelIndex = 0;

    // Selects the tab whose page is defaultPanel; with no such tab every page is hidden.
    void Show();
    void SelectTab(int index);
    void UpdateActivePanel();

    void Start() override;
    // Hooks the tab buttons' clicks; Start does it, a caller that fills the tabs later calls it again.
    void BindTabButtons();

private:
    eng::SubscriptionBag clickSubscriptions_;
    bool bound_ = false;
};
