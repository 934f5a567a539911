#pragma once
#include <vector>

#include "Perks/PerkType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Button;
class Image;
class Label;
}  // namespace eng
struct PerkData;

// One node of the skill tree: one perk, bought level by level. A node shows itself once any of its
// prerequisites has been bought (or always, without any); a death node instead once the player has
// lost enough Final Chances. Hidden nodes show a question mark; a node whose perk has no design
// record is locked for good.
class PrestigeUpgradePanel : public eng::Component {
public:
    PerkType perk = PerkType::Null;
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Image> bg;
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Image> questionMarkIcon;
    eng::Weak<eng::Image> lockImage;
    eng::Weak<eng::Image> goldOutline;
    eng::Weak<eng::Image> outline;
    eng::Weak<eng::Label> countLabel;
    eng::Color bgDefaultColor{1, 1, 1, 1};
    eng::Color bgLockedColor{0.45f, 0.42f, 0.4f, 1};
    eng::LocalizedString maxStringShort{"UI", "skilltree_max_short"};
    std::vector<eng::Weak<PrestigeUpgradePanel>> unlockedAfter;
    int deathPrestigeNum = 0;
    int CurrentPrice = 0;
    const PerkData* Data = nullptr;
    eng::Event<PrestigeUpgradePanel*> OnBought;
    eng::Event<> OnCouldNotAfford;

    void UpdateData(const PerkData* data);
    void UpdateState();
    void SetHidden(bool hidden, bool locked);
    void SetLocked(bool locked);
    void SetSelected(bool selected);
    void UpdateCount();
    // Prices the next level: floor(priceIncrease ^ bought x price) in single precision.
    void UpdatePrice();
    // One level, in prestige mode only, paid in prestige currency (tokens for "Night Market").
    void Buy();

    int BoughtCount() const;
    bool IsMaxed() const;
    // Not a question mark: the node's perk can be read.
    bool IsUnlocked() const { return !questionMark_; }
    // Shown with its icon (neither hidden nor locked).
    bool IsShown() const { return !hidden_ && !locked_; }
    bool IsLocked() const { return locked_; }
    bool IsSelected() const { return selected_; }
    bool IsDeathNode() const { return deathPrestigeNum > 0; }

    void Start() override;

private:
    void Apply();
    bool HasIcon() const;
    bool hidden_ = false;
    bool locked_ = false;
    bool questionMark_ = false;
    bool selected_ = false;
    bool goldOutline_ = false;
    bool countShown_ = true;
    bool subscribed_ = false;
};
