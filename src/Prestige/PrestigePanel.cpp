/*
 * Drives the skill tree screen: nodes are bound to their perk data, presses select or buy them,
 * and the save's bought list and currency are shown and changed. EnsureInitialised does the wiring
 * once and stands behind both Start and Show, whichever comes first. A press goes to
 * OnPanelPressed, which fills the info panel; that panel's button calls Buy on the selected node,
 * and the node's OnBought event comes back to OnUpgradeBought to refresh the screen. ResetUpgrades
 * hands the spent currency back, and Prestige passes control to PrestigeManager once the popup is
 * confirmed.
 */
#include "Prestige/PrestigePanel.h"

#include <string>

#include "Challenges/ChallengesPanel.h"
#include "General/BigNumFormatter.h"
#include "General/GlobalEvents.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Perks/PerkData.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigeUpgradeInfoPanel.h"
#include "Prestige/PrestigeUpgradePanel.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/CanvasFit.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/PopInPanel.h"
#include "UI/Popup.h"
#include "UI/UITabButton.h"
#include "UI/UITabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace {
// Seconds of unscaled time, used when there is no Player to judge the double click.
constexpr float DEFAULT_DOUBLE_CLICK = 0.2f;

void SetShown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Ties a button's click to an action on the panel. The subscription is stored with the owner but
// refers to it weakly, so a click that arrives after the panel is gone does nothing. A null button
// is skipped, which lets optional buttons stay unset.
template <class F>
void OnClick(eng::Component* owner, eng::Button* button, F action) {
    if (!button) return;
    // The cast is unchecked, so owner must really be a PrestigePanel.
    eng::Weak<PrestigePanel> self(static_cast<PrestigePanel*>(owner));
    owner->subscriptions += button->onClick.Subscribe([self, action] {
        if (PrestigePanel* me = self.Get()) action(*me);
    });
}
}  // namespace

bool PrestigePanel::IsActive() {
    PrestigePanel* p = Current();
    return p && p->PanelActive();
}

bool PrestigePanel::PanelActive() const {
    eng::RectTransform* p = panel.Get();
    return p && p->gameObject()->activeSelf();
}

// Without a save the answer is false. A node with number 2 stays closed at a count of 1 and opens
// at 2 or more.
bool PrestigePanel::DeathUnlockReached(int deathPrestigeNum) {
    SaveData* save = SaveData::CurrentOrNull();
    return deathPrestigeNum != 0 && save && save->deathByFinalChanceCount >= deathPrestigeNum;
}

bool PrestigePanel::IsUnlockedDeathPerk(const PrestigeUpgradePanel& node) const {
    return DeathUnlockReached(node.deathPrestigeNum);
}

// Skips destroyed nodes and nodes without data, so a caller that has checked the result for null
// may use its Data straight away.
PrestigeUpgradePanel* PrestigePanel::FindNode(const std::string& perkID) const {
    for (const auto& weak : upgradePanels)
        if (PrestigeUpgradePanel* node = weak.Get(); node && node->Data && node->Data->id == perkID)
            return node;
    return nullptr;
}

// ---- first frame ----

void PrestigePanel::Start() {
    EnsureInitialised();
}

// Refits on every update, so a window that changes its shape is followed without a resize event.
void PrestigePanel::Update() {
    CanvasFit::FitWholeLayout(canvasScaler.Get());
}

// The flag is set before the work, so a later call returns at once and no handler is attached
// twice. A button reference filled in after the first call gets no handler from here.
void PrestigePanel::EnsureInitialised() {
    if (initialised_) return;
    initialised_ = true;
    if (eng::RectTransform* p = panel.Get()) {
        // The laid-out place has to be read before the panel is moved away, because FlyIn later
        // brings the panel back to it.
        startPos = p->anchoredPosition;
        if (eng::RectTransform* outside = outsideScreenPos.Get()) outsidePos_ = outside->anchoredPosition;
        p->anchoredPosition = outsidePos_;
        p->gameObject()->SetActive(false);
    }
    OnClick(this, prestigeButton.Get(), [](PrestigePanel& me) { me.Prestige(); });
    if (ButtonProgressBar* reset = resetButton.Get()) {
        eng::Weak<PrestigePanel> self(this);
        subscriptions += reset->OnAction.Subscribe([self] {
            if (PrestigePanel* me = self.Get()) me->ResetUpgrades();
        });
    }
    OnClick(this, prestigeConfirmPopupBackButton.Get(), [](PrestigePanel& me) {
        if (Popup* popup = me.prestigeConfirmPopup.Get()) popup->Hide();
    });

    StaticData* registry = StaticData::Current();
    upgradePanels.clear();
    if (eng::GameObject* branches = branchesParent.Get()) {
        std::vector<PrestigeUpgradePanel*> nodes;
        branches->GetComponentsInChildren<PrestigeUpgradePanel>(nodes, true);
        for (PrestigeUpgradePanel* node : nodes) {
            // A node without a perk gets no data and no purchase handlers, but it still takes
            // presses and joins the list.
            if (node->perk != PerkType::Null) {
                const std::string id = Helper::EnumToDisplayName(node->perk);
                const PerkData* data = registry ? registry->GetPerkData(id) : nullptr;
                if (data) {
                    node->UpdateData(data);
                    eng::Weak<PrestigePanel> self(this);
                    subscriptions += node->OnBought.Subscribe([self](PrestigeUpgradePanel* bought) {
                        if (PrestigePanel* me = self.Get()) me->OnUpgradeBought(bought);
                    });
                    subscriptions += node->OnCouldNotAfford.Subscribe([self] {
                        if (PrestigePanel* me = self.Get())
                            if (PrestigeUpgradeInfoPanel* info = me->infoPanel.Get())
                                info->BouncePriceLabel();
                    });
                } else {
                    // The registry does not know this perk. The node is cleared and hidden yet
                    // stays in upgradePanels, which is why FindNode and GrantDeathNodes test Data
                    // before using it.
                    node->perk = PerkType::Null;
                    node->SetHidden(true, true);
                }
            }
            eng::Weak<PrestigePanel> self(this);
            // The node is held weakly as well: once it is destroyed, Get gives null and
            // OnPanelPressed drops the press.
            eng::Weak<PrestigeUpgradePanel> weakNode(node);
            if (eng::Button* b = node->button.Get())
                subscriptions += b->onClick.Subscribe([self, weakNode] {
                    if (PrestigePanel* me = self.Get()) me->OnPanelPressed(weakNode.Get());
                });
            upgradePanels.emplace_back(node);
        }
    } else {
        eng::Log::Error("Skill tree: no branches to find the nodes under");
    }
    // Comes after the loop, so the nodes have their data before any state is worked out.
    UpdateAllStates();
    UpdateChallengesTabButton();
    OnClick(this, prestigePanelButton.Get(), [](PrestigePanel& me) { me.Show(false, false); });
    OnClick(this, backButton.Get(), [](PrestigePanel& me) { me.Hide(); });
    if (PrestigeUpgradeInfoPanel* info = infoPanel.Get()) {
        OnClick(this, info->button.Get(), [](PrestigePanel& me) { me.InfoPanelButtonPressed(); });
        info->gameObject()->SetActive(false);
    }
    if (eng::Button* settings = settingsButton.Get()) {
        settings->gameObject()->SetActive(true);
        OnClick(this, settings, [](PrestigePanel&) {
            if (PauseMenu* pause = PauseMenu::Current()) pause->Show();
        });
    }
}

void PrestigePanel::UpdateAllStates() {
    for (const auto& weak : upgradePanels)
        if (PrestigeUpgradePanel* node = weak.Get()) node->UpdateState();
}

// ---- opening and closing ----

void PrestigePanel::Show(bool isPrestige, bool instant) {
    // Show may come before Start, and the fly-in below needs the startPos that is read during the
    // wiring.
    EnsureInitialised();
    IsPrestige = isPrestige;
    SetShown(prestigeButton.Get(), isPrestige);
    SetShown(resetButton.Get(), isPrestige);
    SetShown(backButton.Get(), !isPrestige);
    PopInPanel::FlyIn(panel.Get(), startPos, instant ? 0.0f : flyInDuration, flyInEase);
    // After a death the screen is black already.
    PopInPanel::Darken(blackscreen.Get(), blackscreenAlpha, isPrestige ? 0.0f : flyOutDuration);
    // Death nodes are granted first, so the states and the info panel below already count them as
    // bought.
    GrantDeathNodes();
    UpdateAllStates();
    UpdatePrestigeCurrencyLabel(false);
    // A selection outlives Hide, so its price and count are filled in again for the reopened
    // screen.
    if (PrestigeUpgradePanel* selected = selectedPanel.Get()) FillInfoPanel(selected);
    // After a death the challenge that ran is over; a look at the tree leaves a running one alone.
    if (ChallengesPanel* challenges = ChallengesPanel::Current()) {
        if (isPrestige)
            challenges->Init();
        else
            challenges->ResetSelection();
    }
    if (UITabs* t = tabs.Get()) t->Show();
    UpdateChallengesTabButton();
}

// Works the lock out afresh on each call instead of remembering it. A button with a UITabButton is
// locked through that component; a plain one just stops being interactable.
void PrestigePanel::UpdateChallengesTabButton() {
    eng::Button* button = challengesTabButton.Get();
    if (!button) return;
    const bool locked = !ChallengesPanel::IsUnlocked();
    UITabButton* tab = button->GetComponent<UITabButton>();
    if (tab)
        tab->SetLocked(locked);
    else
        button->SetInteractable(!locked);
    // A tab that locks while it is open gives the screen back to the tree.
    if (locked && tab && tab->selected)
        if (UITabs* t = tabs.Get()) t->Show();
}

// Gives away the nodes earned by Final Chance deaths. With a count of 2, nodes numbered 1 and 2
// are granted and 3 still waits. Nothing is added to the spent total, so a respec pays nothing
// back for them, and nodes already in the bought list are passed over, so repeated calls activate
// no perk twice.
void PrestigePanel::GrantDeathNodes() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    for (const auto& weak : upgradePanels) {
        PrestigeUpgradePanel* node = weak.Get();
        if (!node || !node->Data || !IsUnlockedDeathPerk(*node)) continue;
        if (save->boughtPrestigeUpgrades.Contains(node->Data->id)) continue;
        save->boughtPrestigeUpgrades.Set(node->Data->id, 1);
        if (PerkManager* perks = PerkManager::Current()) perks->ActivatePerk(node->Data->type, 1, node->Data);
        node->UpdateState();
    }
}

void PrestigePanel::Hide() {
    PopInPanel::FlyOut(panel.Get(), blackscreen.Get(), outsidePos_, flyOutDuration, flyOutEase);
}

// ---- currency ----

void PrestigePanel::UpdatePrestigeCurrencyLabel(bool bounce) {
    SaveData* save = SaveData::CurrentOrNull();
    if (eng::Label* label = prestigeCurrencyLabel.Get(); label && save) {
        // While the Night Market node is selected the counter shows tokens instead of prestige
        // currency, matching the icon set by UpdateCurrencyIcon.
        PrestigeUpgradePanel* selected = selectedPanel.Get();
        if (selected && selected->Data && selected->Data->id == NIGHT_MARKET_ID)
            label->SetText("<color=#BE9C7E>" +
                           BigNumFormatter::ToFormattedString(save->GetTokens(), false, 1));
        else
            label->SetText(std::to_string(save->prestigeCurrency));
    }
    if (!bounce) return;
    if (eng::GameObject* group = prestigeCurrencyGroup.Get()) {
        // Finishes a punch that is still running, so the new one starts from the resting scale and
        // quick purchases do not leave the group distorted.
        eng::Tweens::Complete(&group->transform());
        eng::Tweens::PunchScale(group->transform(),
                                {prestigeCurrencyBounceScale, prestigeCurrencyBounceScale},
                                prestigeCurrencyBounceDuration, 10, 1);
    }
}

void PrestigePanel::UpdateCurrencyIcon() {
    PrestigeUpgradePanel* selected = selectedPanel.Get();
    const bool tokens = selected && selected->Data && selected->Data->id == NIGHT_MARKET_ID;
    const std::shared_ptr<eng::Sprite>& sprite = tokens ? tokenSprite : prestigeCurrencySprite;
    if (eng::Image* i = prestigeCurrencyIcon.Get()) i->sprite = sprite;
    if (PrestigeUpgradeInfoPanel* info = infoPanel.Get())
        if (eng::Image* i = info->currencyIcon.Get()) i->sprite = sprite;
    // The number has to change together with the icon, or one currency's amount would stand beside
    // the other's picture.
    UpdatePrestigeCurrencyLabel(false);
}

// ---- selecting and buying ----

void PrestigePanel::OnPanelPressed(PrestigeUpgradePanel* node) {
    if (!node) return;
    Player* player = Player::Current();
    // The time is measured from the press that selected the node, since a quick press returns
    // before lastPanelPress is set. With the 0.2 default and a selection at 10.00, presses at
    // 10.10 and 10.18 both count as quick; one at 10.25 selects again and restarts the clock.
    const bool quick =
        player ? player->IsDoubleClick(lastPanelPress)
               : static_cast<float>(eng::Time::unscaledTime()) - lastPanelPress <= DEFAULT_DOUBLE_CLICK;
    if (node == selectedPanel.Get() && quick) {
        PrestigeUpgradeInfoPanel* info = infoPanel.Get();
        // A double click buys only while the info panel offers its button, so it can do no more
        // than a press on that button.
        if (info && info->IsButtonShown()) InfoPanelButtonPressed();
        return;
    }
    selectedPanel = node;
    for (const auto& weak : upgradePanels)
        if (PrestigeUpgradePanel* n = weak.Get()) n->SetSelected(n == node);
    FillInfoPanel(node);
    if (PrestigeUpgradeInfoPanel* info = infoPanel.Get()) info->gameObject()->SetActive(true);
    UpdateCurrencyIcon();
    // The selected node's words follow a change of language at once.
    if (!listeningForLanguage_)
        listeningForLanguage_ = LocalizationManager::RefreshOnLocaleChange(*this, [this] {
            if (PrestigeUpgradePanel* selected = selectedPanel.Get()) FillInfoPanel(selected);
        });
    lastPanelPress = static_cast<float>(eng::Time::unscaledTime());
}

void PrestigePanel::FillInfoPanel(PrestigeUpgradePanel* node) {
    PrestigeUpgradeInfoPanel* info = infoPanel.Get();
    if (!info || !node) return;
    if (node->Data) {
        eng::Image* icon = node->icon.Get();
        // The icon is taken from the node itself, so both places show the same picture.
        info->UpdateInfo(node->Data, node->CurrentPrice, node->BoughtCount(), icon ? icon->sprite : nullptr,
                         node->IsUnlocked());
    } else {
        info->UpdateInfo(nullptr, 0, 0, lockSprite, true);
    }
}

void PrestigePanel::InfoPanelButtonPressed() {
    PrestigeUpgradePanel* node = selectedPanel.Get();
    if (!node) return;
    // The outcome comes back through the node's events, so the currency label may already be
    // updated when this returns. The node is then refreshed before the info panel, which reads its
    // new price and count.
    node->Buy();
    node->UpdateState();
    FillInfoPanel(node);
}

void PrestigePanel::OnUpgradeBought(PrestigeUpgradePanel* node) {
    UpdatePrestigeCurrencyLabel(true);
    // One purchase can open other nodes and lowers what is left to spend, so the whole tree is
    // refreshed before listeners hear of it.
    UpdateAllStates();
    if (GlobalEvents* hub = GlobalEvents::Current()) hub->OnPrestigeUpgradeBought.Invoke(node);
}

// ---- respec and the next run ----

void PrestigePanel::ResetUpgrades() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    // The ids are copied because the bought list is cleared below, while the loop after that still
    // needs to know what was owned.
    std::vector<std::string> ids;
    for (const auto& [id, count] : save->boughtPrestigeUpgrades) ids.push_back(id);
    PerkManager* perks = PerkManager::Current();
    if (perks) perks->DeactivateAllPerks();
    save->boughtPrestigeUpgrades.clear();
    // With 12 in hand and 30 spent, the player ends up with 42 and a spent total of 0. Zeroing the
    // total keeps a second respec from paying the same 30 again.
    save->prestigeCurrency += save->totalPrestigeCurrencySpent;
    save->totalPrestigeCurrencySpent = 0;
    UpdatePrestigeCurrencyLabel(true);
    for (const std::string& id : ids) {
        PrestigeUpgradePanel* node = FindNode(id);
        if (!node) {
            eng::Log::Error("Respec: the perk " + id + " has no node in the tree; it is not given back");
            continue;
        }
        // Night Market and the earned death nodes survive a respec. All perks were deactivated
        // above, so these are activated again as well as put back in the list.
        if (id == NIGHT_MARKET_ID || IsUnlockedDeathPerk(*node)) {
            if (perks) perks->ActivatePerk(node->Data->type, 1, node->Data);
            save->boughtPrestigeUpgrades.Set(id, 1);
        }
    }
    // Saved after the kept nodes are back, so the refund and the final list are stored together.
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
    UpdateAllStates();
    if (PrestigeUpgradePanel* selected = selectedPanel.Get()) FillInfoPanel(selected);
    // The respec can take away the node that unlocks the challenges, so the tab is checked again.
    UpdateChallengesTabButton();
}

void PrestigePanel::Prestige() {
    Popup* popup = prestigeConfirmPopup.Get();
    // Without a popup there is nothing to confirm and the next run starts at once.
    if (!popup) {
        if (PrestigeManager* manager = PrestigeManager::Current()) manager->Prestige();
        return;
    }
    eng::Weak<PrestigePanel> self(this);
    popup->Show([self] {
        if (PrestigePanel* me = self.Get()) me->Hide();
        if (PrestigeManager* manager = PrestigeManager::Current()) manager->Prestige();
    });
}
