#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/Ease.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Label;
class RectTransform;
class Sprite;
}  // namespace eng
namespace eng {
class CanvasScaler;
}
class ButtonProgressBar;
class Popup;
class PrestigeUpgradeInfoPanel;
class PrestigeUpgradePanel;
class UITabs;

// The skill tree screen between two runs. In prestige mode (after a death) the player buys nodes with
// the prestige currency, respecs and starts the next run; in view mode (the table's button, once the
// player has prestiged) the tree can only be read and closed again.
class PrestigePanel : public eng::SceneSingleton<PrestigePanel> {
public:
    static constexpr const char* NIGHT_MARKET_ID = "Night Market";

    float prestigeCurrencyBounceScale = 0.2f;
    float prestigeCurrencyBounceDuration = 0.4f;
    eng::Weak<eng::RectTransform> outsideScreenPos;
    float flyInDuration = 0.7f;
    eng::Ease flyInEase = eng::Ease::OutBack;
    float flyOutDuration = 0.4f;
    eng::Ease flyOutEase = eng::Ease::InSine;
    eng::Weak<eng::RectTransform> panel;
    eng::Weak<eng::Button> prestigeButton;
    eng::Weak<ButtonProgressBar> resetButton;
    eng::Weak<eng::GameObject> branchesParent;
    eng::Weak<eng::Button> prestigePanelButton;
    eng::Weak<eng::Button> backButton;
    eng::Weak<eng::Image> blackscreen;
    float blackscreenAlpha = 0.88f;
    eng::Weak<PrestigeUpgradeInfoPanel> infoPanel;
    eng::Weak<eng::Label> prestigeCurrencyLabel;
    eng::Weak<eng::GameObject> prestigeCurrencyGroup;
    eng::Weak<eng::Image> prestigeCurrencyIcon;
    std::shared_ptr<eng::Sprite> prestigeCurrencySprite;
    std::shared_ptr<eng::Sprite> tokenSprite;
    eng::Weak<UITabs> tabs;
    eng::Weak<eng::Button> challengesTabButton;
    std::shared_ptr<eng::Sprite> lockSprite;
    eng::Weak<eng::Button> settingsButton;
    eng::Weak<Popup> prestigeConfirmPopup;
    eng::Weak<eng::Button> prestigeConfirmPopupBackButton;
    eng::Vec2 startPos{};
    std::vector<eng::Weak<PrestigeUpgradePanel>> upgradePanels;
    eng::Weak<PrestigeUpgradePanel> selectedPanel;
    float lastPanelPress = -1000;
    bool IsPrestige = false;
    // Kept fitting the whole screen layout on every aspect: wider screens match the height, narrower
    // ones the width, so nothing of the board or the buttons is ever cut off.
    eng::Weak<eng::CanvasScaler> canvasScaler;

    void Show(bool isPrestige, bool instant);
    void Hide();
    // The screen is open (false without one): the table treats it as a full-screen overlay.
    static bool IsActive();
    bool PanelActive() const;
    const std::vector<eng::Weak<PrestigeUpgradePanel>>& UpgradePanels() const { return upgradePanels; }
    void UpdatePrestigeCurrencyLabel(bool bounce);
    bool IsUnlockedDeathPerk(const PrestigeUpgradePanel& node) const;
    // A death number reached by the Final Chance deaths so far (0 never is).
    static bool DeathUnlockReached(int deathPrestigeNum);
    // The challenges tab waits for the "Challenges" node: locked until it is bought (and left for
    // the tree when it is selected as it locks, after a respec).
    void UpdateChallengesTabButton();

    void OnPanelPressed(PrestigeUpgradePanel* node);
    void InfoPanelButtonPressed();
    // Asks to confirm the next run.
    void Prestige();
    void ResetUpgrades();
    void OnUpgradeBought(PrestigeUpgradePanel* node);
    void UpdateCurrencyIcon();
    // The node of a perk id (null when the tree has none).
    PrestigeUpgradePanel* FindNode(const std::string& perkID) const;

    void Start() override;
    void Update() override;

private:
    void EnsureInitialised();
    void FillInfoPanel(PrestigeUpgradePanel* node);
    void GrantDeathNodes();
    void UpdateAllStates();
    bool initialised_ = false;
    bool listeningForLanguage_ = false;
    eng::Vec2 outsidePos_{};
};
