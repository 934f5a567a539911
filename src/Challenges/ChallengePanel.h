#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class Sprite;
}  // namespace eng
struct ChallengeData;

// One challenge in the challenges tab of the skill tree: its icon, a check mark once completed, a
// question mark while it is still locked, and an outline while selected.
class ChallengePanel : public eng::Component {
public:
    eng::Color defaultColor{1, 1, 1, 1};
    eng::Color lockedColor{0.42f, 0.4f, 0.38f, 1};
    eng::Color notCompletedIconTint{0.72f, 0.7f, 0.66f, 1};
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Image> outline;
    eng::Weak<eng::Image> questionMarkIcon;
    eng::Weak<eng::Image> checkmarkIcon;
    eng::Weak<eng::Image> bg;
    std::shared_ptr<eng::Sprite> defaultSprite;
    bool completed = false;
    bool selected = false;
    const ChallengeData* Data = nullptr;
    // Not unlocked yet.
    bool Hidden = false;

    // Keeps the row, takes the icon named by the id's part before the first "_", refreshes.
    void UpdateData(const ChallengeData* data);
    // Locked, completed and selected as the save has them now.
    void UpdateState();
    void SetSelected(bool value);
};
