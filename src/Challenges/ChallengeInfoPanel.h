#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Image;
class Label;
class Sprite;
}  // namespace eng
class ButtonProgressBar;
struct ChallengeData;

// The selected challenge in words: name, rules and reward, with the hold button that starts it; a
// locked one shows only a black padlock and what unlocks it. Its texts follow a change of language
// at once.
class ChallengeInfoPanel : public eng::Component {
public:
    eng::Weak<eng::Label> titleLabel;
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Label> descriptionLabel;
    eng::Weak<eng::Label> rewardLabel;
    eng::LocalizedString rewardString{"UI", "challenge_reward"};
    eng::Weak<ButtonProgressBar> button;
    std::shared_ptr<eng::Sprite> lockSprite;

    void UpdateInfo(const ChallengeData* data, bool hidden, std::shared_ptr<eng::Sprite> iconSprite);
    // Writes the shown challenge's texts again in the current language.
    void RefreshTexts();
    // The start button shows only where a start is allowed (see ChallengesPanel).
    void SetButtonShown(bool shown);

private:
    std::string shownID_;
    bool shownHidden_ = false;
    bool listening_ = false;
};
