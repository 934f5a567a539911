/*
 * Fills the info panel from a challenge row and keeps only the row's id and hidden flag, so the
 * texts can be written again later without the row. UpdateInfo sets visibility and picture, then
 * leaves the wording to RefreshTexts, which the locale listener calls too. A null row changes only
 * whether title, reward and button are visible.
 */
#include "Challenges/ChallengeInfoPanel.h"

#include "Challenges/ChallengeData.h"
#include "Localization/LocalizationManager.h"
#include "UI/ButtonProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {
void SetShown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

void ChallengeInfoPanel::UpdateInfo(const ChallengeData* data, bool hidden,
                                    std::shared_ptr<eng::Sprite> iconSprite) {
    SetShown(titleLabel.Get(), !hidden);
    SetShown(rewardLabel.Get(), !hidden);
    SetButtonShown(!hidden);
    if (!data) return;
    shownID_ = data->id;
    shownHidden_ = hidden;
    if (eng::Image* i = icon.Get()) {
        i->sprite = hidden ? lockSprite : std::move(iconSprite);
        i->color = hidden ? eng::Color{0, 0, 0, 1} : eng::Color::White();
    }
    RefreshTexts();
    // The stored result keeps later calls from adding a second listener; after a false result the
    // next UpdateInfo tries again.
    if (!listening_)
        listening_ = LocalizationManager::RefreshOnLocaleChange(*this, [this] { RefreshTexts(); });
}

void ChallengeInfoPanel::RefreshTexts() {
    if (shownID_.empty()) return;
    eng::Label* description = descriptionLabel.Get();
    if (shownHidden_) {
        // Title and reward are switched off for a hidden challenge, so only the description needs
        // text.
        if (description) description->SetText(LocalizationManager::GetUnlockDescription(shownID_));
        return;
    }
    if (eng::Label* t = titleLabel.Get()) t->SetText(LocalizationManager::GetName(shownID_));
    if (description) description->SetText(LocalizationManager::GetDescription(shownID_));
    if (eng::Label* r = rewardLabel.Get())
        r->SetText(rewardString.GetLocalizedString() + " " + LocalizationManager::GetRewardDescription(shownID_));
}

void ChallengeInfoPanel::SetButtonShown(bool shown) {
    if (ButtonProgressBar* b = button.Get()) b->gameObject()->SetActive(shown);
}
