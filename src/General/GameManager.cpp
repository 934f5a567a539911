#include "General/GameManager.h"

#include "General/AnalyticsManager.h"
#include "General/Platforms/GooglePlayManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {
// Above the table and its menus, below the popups and the cursor.
constexpr int VERSION_CANVAS_ORDER = 150;
}  // namespace

GameManager* GameManager::Create() {
    auto* manager = eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("Version", {1920, 1080}, 0.5f, VERSION_CANVAS_ORDER);
    eng::Label* label =
        eng::UIFactory::CreateLabel(canvas->gameObject(), "Version Label", "", 22, {-12, 6}, {300, 30});
    eng::RectTransform* rt = label->rectTransform();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->pivot = {1, 0};
    label->alignment = eng::Label::Align::Right;
    label->color = {1, 1, 1, 0.45f};
    label->raycastTarget = false;
    manager->versionNumberLabel = label;
    return manager;
}

void GameManager::Awake() {
    StartRoutine(StartupTask(this));
}

eng::Routine GameManager::StartupTask(eng::Weak<GameManager> self) {
    self->versionNumberText = "v" + eng::Platform::Version();
    if (eng::Label* label = self->versionNumberLabel.Get()) label->SetText(self->versionNumberText);
    eng::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    while (true) {
        AnalyticsManager* analytics = AnalyticsManager::Current();
        if (analytics && analytics->initialized) break;
        co_await eng::WaitForSecondsRealtime(0.1f);
    }
    co_await GooglePlayManager::Current().Initialize();
    if (self) self->startupFinished = true;
}
