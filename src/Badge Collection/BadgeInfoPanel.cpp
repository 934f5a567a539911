/*
 * Shows one badge's texts, icon and claim state. UpdateInfo takes the state from the save document
 * and remembers the badge's id and tokens; RefreshTexts writes the texts from those two alone, so
 * it can run again after a language change without the table row.
 */
#include "Badge Collection/BadgeInfoPanel.h"

#include <algorithm>

#include "Achievements/AchievementData.h"
#include "General/BigNumFormatter.h"
#include "Localization/LocalizationManager.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {
bool Holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
void Shown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

// An earned, unclaimed badge gets the button, a claimed one the label, and an unearned one
// neither. Without a loaded save both flags are false, so neither shows.
void BadgeInfoPanel::UpdateInfo(const AchievementData& row, std::shared_ptr<eng::Sprite> iconSprite) {
    const SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    const bool gotten = save && Holds(save->achievementsGotten, row.id);
    const bool claimed = save && Holds(save->achievementsClaimed, row.id);
    Shown(titleLabel.Get(), true);
    Shown(rewardLabel.Get(), true);
    if (eng::Image* i = icon.Get()) i->sprite = std::move(iconSprite);
    shownID_ = row.id;
    shownTokens_ = row.tokens;
    RefreshTexts();
    SetButtonShown(gotten && !claimed);
    Shown(claimedLabel.Get(), claimed);
    // Registered on the first badge shown and not again once the call has returned true, so
    // repeated selections do not pile up listeners.
    if (!listening_)
        listening_ = LocalizationManager::RefreshOnLocaleChange(*this, [this] { RefreshTexts(); });
}

void BadgeInfoPanel::RefreshTexts() {
    // An empty id means no badge has been shown yet, so there is nothing to look up.
    if (shownID_.empty()) return;
    if (eng::Label* l = titleLabel.Get()) l->SetText(LocalizationManager::GetName(shownID_));
    if (eng::Label* l = descriptionLabel.Get()) l->SetText(LocalizationManager::GetDescription(shownID_));
    if (eng::Label* l = rewardLabel.Get())
        l->SetText(rewardString.GetLocalizedString() + " <color=#BE9C7E>" +
                   BigNumFormatter::ToFormattedString(shownTokens_, false, 1));
}

// The button's active flag is the record of whether a claim is on offer; the collection reads it
// before claiming on a double press.
bool BadgeInfoPanel::IsButtonShown() const {
    eng::Button* b = button.Get();
    return b && b->gameObject()->activeSelf();
}

void BadgeInfoPanel::SetButtonShown(bool shown) {
    Shown(button.Get(), shown);
}
