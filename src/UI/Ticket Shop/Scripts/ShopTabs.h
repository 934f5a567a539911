#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

// Switches the shop between its tabs; the multi-buy strip belongs to the tickets tab (0).
class ShopTabs : public eng::Component {
public:
    std::vector<eng::Weak<eng::Button>> buttons;
    std::vector<eng::Weak<eng::GameObject>> panels;
    eng::Color selectedColor{1, 1, 1, 1};
    eng::Color unselectedColor{0.6f, 0.6f, 0.6f, 1};
    eng::Weak<eng::GameObject> multiBuyPanel;
    int startingTab = 0;

    void SetPanelActive(int index);
    int ActiveTab() const { return activeTab_; }

    void Start() override;

private:
    int activeTab_ = -1;
};
