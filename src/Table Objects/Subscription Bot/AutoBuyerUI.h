#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

class AnimatedUIPanel;
class AutoBuyerSubPanel;
struct TicketData;

// The subscription bot's ticket chooser: a full-screen panel with a no-ticket entry and one entry
// per ticket of the shop, those of unlocked rows shown. Entries are made once, on its first frame;
// each opening refreshes which are shown, so tickets unlocked later are offered. While it is open
// the table ignores the pointer.
class AutoBuyerUI : public eng::SceneSingleton<AutoBuyerUI> {
public:
    eng::Weak<eng::GameObject> panel;
    eng::Weak<eng::GameObject> subPanelParent;
    // Makes one entry under the given parent.
    std::function<AutoBuyerSubPanel*(eng::GameObject*)> subPanelPrefab;
    eng::Weak<AnimatedUIPanel> animatedPanel;
    std::vector<eng::Weak<AutoBuyerSubPanel>> subPanels;
    eng::Weak<AutoBuyerSubPanel> firstPanel;

    // The chooser is shown (or still sliding out).
    static bool IsActive();
    void Show();
    void Hide();
    void Refresh();

    void Start() override;

private:
    void InitUI();
    AutoBuyerSubPanel* SpawnSubPanel(const TicketData* data, bool show);
    void OnSubPanelClicked(AutoBuyerSubPanel* entry);
    bool built_ = false;
};
