#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Button;
class Image;
class Label;
class Sprite;
}  // namespace eng
struct AchievementData;

// Reads out the selected badge: name, what earns it, the tokens it pays, and the claim button while
// its tokens wait (or "claimed" once taken). Its texts follow a change of language at once.
class BadgeInfoPanel : public eng::Component {
public:
    eng::Weak<eng::Label> titleLabel;
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Label> descriptionLabel;
    eng::Weak<eng::Label> rewardLabel;
    eng::Weak<eng::Label> claimedLabel;
    eng::LocalizedString rewardString{"UI", "badges_reward"};
    eng::Weak<eng::Button> button;

    void UpdateInfo(const AchievementData& row, std::shared_ptr<eng::Sprite> iconSprite);
    // Writes the shown badge's texts again in the current language.
    void RefreshTexts();
    bool IsButtonShown() const;
    void SetButtonShown(bool shown);

private:
    std::string shownID_;
    double shownTokens_ = 0;
    bool listening_ = false;
};
