#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Label;
class Sprite;
}  // namespace eng
struct PerkData;

// The box beside the skill tree that reads out the selected node: name, description, what the next
// level changes and its price, with the buy button.
class PrestigeUpgradeInfoPanel : public eng::Component {
public:
    eng::Weak<eng::Label> titleLabel;
    eng::Weak<eng::Label> descriptionLabel;
    eng::Weak<eng::Label> effectIncreaseLabel;
    eng::Weak<eng::GameObject> priceGroup;
    eng::Weak<eng::Label> priceLabel;
    eng::Weak<eng::Image> icon;
    eng::LocalizedString upgradeMaxedString{"UI", "skilltree_maxed"};
    eng::LocalizedString currentValueString{"UI", "skilltree_current_value"};
    eng::Color cantAffordColor{0.9f, 0.28f, 0.3f, 1};
    float priceBounceScale = 0.2f;
    float priceBounceDuration = 0.4f;
    std::shared_ptr<eng::Sprite> questionMarkSprite;
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Image> currencyIcon;

    // `perk` null: a node without a perk, shown by its icon alone. `unlocked` false: a hidden node,
    // shown as a question mark.
    void UpdateInfo(const PerkData* perk, int price, int count, std::shared_ptr<eng::Sprite> iconSprite,
                    bool unlocked);
    void UpdateDescriptionLabel(const PerkData& perk);
    void SetButtonEnabled(bool enabled);
    void BouncePriceLabel();
    bool IsButtonShown() const;

    // The perk's value as the texts show it: a whole number without decimals.
    static std::string PlainNumber(float value);
    // The description with its placeholders filled in, for `bought` levels.
    static std::string Description(const PerkData& perk, int bought);
};
