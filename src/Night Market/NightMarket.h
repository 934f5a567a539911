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
class NightMarketInfoPanel;
class NightMarketPanel;
class PopInPanel;

// The token shop of cosmetic skins: buy an unlocked skin, wear it or take it off, and take every
// purchase back for its tokens with the hold button. Always open from its button by the money.
class NightMarket : public eng::SceneSingleton<NightMarket> {
public:
    static constexpr const char* VISIT_ACHIEVEMENT = "Visit the Night Market";
    static constexpr const char* ALL_BOUGHT_ACHIEVEMENT = "Walk-in-closet";

    eng::Weak<PopInPanel> popIn;
    std::function<NightMarketPanel*(eng::GameObject*)> NightMarketPanelPrefab;
    eng::Weak<eng::GameObject> NightMarketPanelParent;
    eng::Weak<NightMarketInfoPanel> infoPanel;
    eng::Weak<eng::Button> backButton;
    eng::Weak<eng::Button> openPanelButton;
    eng::Weak<ButtonProgressBar> respecTokensButton;
    std::vector<eng::Weak<NightMarketPanel>> nightMarketPanels;  // cosmetic-table order
    eng::Weak<NightMarketPanel> SelectedPanel;

    void Show();
    void Hide();
    static bool IsActive();
    bool PanelActive() const;
    void OnPanelPressed(NightMarketPanel* entry);
    void OnInfoPanelButtonClicked();
    // Gives back every purchase at today's prices, takes every skin off and saves at once.
    void RespecTokens();
    void UpdatePanelsState();
    void UpdateTokensLabel(bool bounce);
    void CheckIfAllCosmeticsBought();

    void Start() override;

private:
    void EnsureInitialised();
    void Select(NightMarketPanel* entry);
    void FillInfoPanel(NightMarketPanel* entry);
    bool initialised_ = false;
};
