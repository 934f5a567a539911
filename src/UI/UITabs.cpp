/*
 * Turns tab clicks into a selected index and passes it to the tab buttons, which show or hide
 * their own pages. Start binds the clicks unless a caller already has; picking the first page is
 * left to Show.
 */
#include "UI/UITabs.h"

#include "UI/UITabButton.h"
#include "engine/ui/Button.h"

void UITabs::Start() {
    if (!bound_) BindTabButtons();
}

void UITabs::BindTabButtons() {
    bound_ = true;
    // Without this a second call would leave the old handlers in place beside the new ones.
    clickSubscriptions_.Clear();
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        auto* tab = tabButtons[i].Get();
        if (!tab) continue;
        auto* b = tab->button.Get();
        if (!b) continue;
        // Held weakly, so a click after the group is gone does nothing.
        eng::Weak<UITabs> self(this);
        int index = static_cast<int>(i);
        clickSubscriptions_ += b->onClick.Subscribe([self, index] {
            if (auto* tabs = self.Get()) tabs->SelectTab(index);
        });
    }
}

void UITabs::Show() {
    // Matches no tab, and stays if defaultPanel is not found.
    currentPanelIndex = -1;
    auto* wanted = defaultPanel.Get();
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        auto* tab = tabButtons[i].Get();
        if (wanted && tab && tab->panel.Get() == wanted) {
            currentPanelIndex = static_cast<int>(i);
            break;
        }
    }
    UpdateActivePanel();
}

void UITabs::SelectTab(int index) {
    currentPanelIndex = index;
    UpdateActivePanel();
}

void UITabs::UpdateActivePanel() {
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (auto* tab = tabButtons[i].Get()) tab->SetSelected(static_cast<int>(i) == currentPanelIndex);
}
