#include "Achievements/AchievementBuilder.h"

#include "Achievements/AchievementManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {
// Above the table's reward popups (200), below the cursor.
constexpr int POPUP_CANVAS_ORDER = 250;
constexpr float SMALL_POPUP_SCALE = 0.42f;
}  // namespace

AchievementManager* BuildAchievementManager() {
    auto* tracker = eng::GameObject::Create("AchievementManager")->AddComponent<AchievementManager>();

    eng::Canvas* canvas =
        eng::UIFactory::CreateCanvas("Achievement Popups", {1920, 1080}, 0.5f, POPUP_CANVAS_ORDER);
    tracker->achievementPopup = ItemUnlockPopup::Create(canvas->gameObject(), "Achievement Popup");

    // The small popup is the same popup in a shrunken corner area, so it never covers the table.
    eng::RectTransform* corner = eng::UIFactory::CreateRect(
        canvas->gameObject(), "Small Achievement Popup Area", {-20, -20}, {1000, 1100});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->pivot = {1, 1};
    corner->gameObject()->transform().localScale = {SMALL_POPUP_SCALE, SMALL_POPUP_SCALE};
    tracker->smallAchievementPopup = ItemUnlockPopup::Create(corner->gameObject(), "Small Achievement Popup");
    return tracker;
}
