/*
 * Shows one achievement as a badge whose look is derived from the loaded save. UpdateData stores
 * the row and looks up both pictures; UpdateState then picks between them and can be called again
 * whenever the save's lists have changed. With no save loaded, an achievement counts as neither
 * gotten nor claimed.
 */
#include "Badge Collection/BadgePanel.h"

#include <algorithm>

#include "General/StaticData.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace {
bool Holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
const SaveData* Document() {
    return SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
}
}  // namespace

void BadgePanel::UpdateData(const AchievementData& row) {
    Data = row;
    StaticData* registry = StaticData::Current();
    achievedIcon = registry ? registry->SpriteAsset(row.id) : nullptr;
    unachievedIcon = registry ? registry->SpriteAsset(row.id + "_unachieved") : nullptr;
    UpdateState();
}

bool BadgePanel::IsGotten() const {
    const SaveData* save = Document();
    return save && Holds(save->achievementsGotten, Data.id);
}

bool BadgePanel::IsClaimed() const {
    const SaveData* save = Document();
    return save && Holds(save->achievementsClaimed, Data.id);
}

void BadgePanel::UpdateState() {
    const bool gotten = IsGotten();
    if (eng::Image* image = icon.Get()) image->sprite = gotten ? achievedIcon : unachievedIcon;
    // Both tests are needed: an id in both lists shows the earned picture without the dot.
    if (eng::Image* dot = notificationIcon.Get()) dot->gameObject()->SetActive(gotten && !IsClaimed());
}

void BadgePanel::SetSelected(bool selected) {
    if (eng::Image* o = outline.Get()) o->gameObject()->SetActive(selected);
}
