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
    eng::Image* i = icon.Get();
    eng::Label* description = descriptionLabel.Get();
    if (hidden) {
        if (i) {
            i->sprite = lockSprite;
            i->color = {0, 0, 0, 1};
        }
        if (description) description->SetText(LocalizationManager::GetUnlockDescription(data->id));
        return;
    }
    if (i) {
        i->sprite = std::move(iconSprite);
        i->color = eng::Color::White();
    }
    if (eng::Label* t = titleLabel.Get()) t->SetText(LocalizationManager::GetName(data->id));
    if (description) description->SetText(LocalizationManager::GetDescription(data->id));
    if (eng::Label* r = rewardLabel.Get())
        r->SetText(rewardString.GetLocalizedString() + " " + LocalizationManager::GetRewardDescription(data->id));
}

void ChallengeInfoPanel::SetButtonShown(bool shown) {
    if (ButtonProgressBar* b = button.Get()) b->gameObject()->SetActive(shown);
}
