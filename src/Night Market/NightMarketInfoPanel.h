#pragma once
#include <memory>

#include "Night Market/CosmeticData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Button;
class Image;
class Label;
class Sprite;
}  // namespace eng

// Reads out the selected skin: its name and price with the buy, equip or unequip button, or, while it
// is locked, a silhouette and how to unlock it. Its texts follow a change of language at once.
class NightMarketInfoPanel : public eng::Component {
public:
    static constexpr const char* AFFORDABLE_COLOR = "BE9C7E";
    static constexpr const char* TOO_DEAR_COLOR = "FF3948";

    eng::Weak<eng::Label> titleLabel;
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Label> descriptionLabel;
    eng::Weak<eng::Label> priceLabel;
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Label> buttonLabel;
    eng::LocalizedString priceString{"UI", "market_price"};
    eng::LocalizedString buyButtonString{"UI", "market_buy"};
    eng::LocalizedString equipButtonString{"UI", "market_equip"};
    eng::LocalizedString unequipButtonString{"UI", "market_unequip"};
    CosmeticData currentData;

    void UpdateInfo(const CosmeticData& cosmetic, std::shared_ptr<eng::Sprite> iconSprite);
    void UpdateButtonLabel();
    // Writes the shown skin's texts again in the current language.
    void RefreshTexts();
    bool IsButtonShown() const;

private:
    bool listening_ = false;
};
