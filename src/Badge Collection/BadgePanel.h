#pragma once
#include <memory>

#include "Achievements/AchievementData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class Sprite;
}  // namespace eng

// One badge of the collection: the achievement's picture (earned or not), a dot while its tokens
// wait to be claimed, and an outline while it is selected.
class BadgePanel : public eng::Component {
public:
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Image> outline;
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Image> notificationIcon;
    std::shared_ptr<eng::Sprite> achievedIcon;
    std::shared_ptr<eng::Sprite> unachievedIcon;
    AchievementData Data;

    // Takes the row and its two pictures (the key, and the key with "_unachieved"), then refreshes.
    void UpdateData(const AchievementData& row);
    // The picture and the dot follow the save document.
    void UpdateState();
    void SetSelected(bool selected);

    bool IsGotten() const;
    bool IsClaimed() const;
};
