#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

SceneTransitionManager::SceneTransitionManager() {
    sharedMaterial.SetFloat(PROGRESS, progressMaxValue);
    sharedMaterial.SetFloat(INVERT_DIRECTION, 0.0f);
    materialInstance = sharedMaterial;
}

void SceneTransitionManager::Start() {
    materialInstance = sharedMaterial;  // a private copy, so the shared one never changes
    imageScale *= mobileScale;
    eng::Weak<SceneTransitionManager> self(this);
    subscriptions += eng::Engine::Get().Scenes().sceneLoaded.Subscribe([self](eng::Scene&, eng::LoadSceneMode) {
        SceneTransitionManager* me = self.Get();
        if (!me || !me->loadedScene) return;
        me->loadedScene = false;
        me->Hide();
    });
    renderHook_ = eng::Engine::Get().AddPhaseHook(eng::FramePhase::Render, [self] {
        if (auto* me = self.Get()) me->Draw();
    });
    // The game opens covered; reveal the first scene.
    if (materialInstance.GetFloat(PROGRESS) > 0.0f) Hide();
}

void SceneTransitionManager::OnDestroy() { renderHook_.Reset(); }

void SceneTransitionManager::LoadScene(const std::string& sceneName, eng::LoadSceneMode mode) {
    eng::Scene* active = eng::Engine::Get().Scenes().GetActiveScene();
    if (!active || active->name() != sceneName) {
        // Music fades with the wipe when the scene really changes.
        if (fadeOutMusic) fadeOutMusic(duration);
    }
    eng::Weak<SceneTransitionManager> self(this);
    Show([self, sceneName, mode] {
        eng::Engine::Get().Scenes().LoadScene(sceneName, mode);
        if (auto* me = self.Get()) me->loadedScene = true;
    });
}

void SceneTransitionManager::QuitGame() {
    if (fadeOutMusic) fadeOutMusic(1.0f);
    Show([] { eng::Platform::Quit(); });
}

void SceneTransitionManager::Show(std::function<void()> callback) { StartRoutine(DoShow(this, std::move(callback))); }

void SceneTransitionManager::Hide(std::function<void()> callback) { StartRoutine(DoHide(this, std::move(callback))); }

eng::Routine SceneTransitionManager::DoShow(eng::Weak<SceneTransitionManager> self, std::function<void()> callback) {
    self->materialInstance.SetFloat(INVERT_DIRECTION, 0.0f);
    float elapsed = 0.0f;
    while (self && elapsed < self->duration) {
        elapsed += eng::Time::unscaledDeltaTime();
        self->materialInstance.SetFloat(PROGRESS, self->progressMaxValue * elapsed / self->duration);
        co_await eng::NextFrame();
    }
    if (callback) callback();
}

eng::Routine SceneTransitionManager::DoHide(eng::Weak<SceneTransitionManager> self, std::function<void()> callback) {
    co_await eng::WaitForSeconds(0.01f);
    if (!self) co_return;
    self->materialInstance.SetFloat(INVERT_DIRECTION, 1.0f);
    float elapsed = 0.0f;
    while (self && elapsed < self->duration) {
        elapsed += eng::Time::deltaTime();
        self->materialInstance.SetFloat(PROGRESS,
                                        self->progressMaxValue - elapsed / self->duration * self->progressMaxValue);
        co_await eng::NextFrame();
    }
    if (callback) callback();
}

void SceneTransitionManager::Draw() {
    // A plain dark cover whose extent follows the progress; the drawing layer gives it its final look.
    float t = progressMaxValue > 0 ? std::clamp(materialInstance.GetFloat(PROGRESS) / progressMaxValue, 0.0f, 1.0f)
                                   : 0.0f;
    if (t <= 0.0f) return;
    eng::IGraphics& g = eng::Engine::Get().Graphics();
    eng::Vec2 size = g.ScreenSize();
    bool uncovering = materialInstance.GetFloat(INVERT_DIRECTION) > 0.5f;
    float w = size.x * t;
    eng::Rect r = uncovering ? eng::Rect{size.x - w, 0, w, size.y} : eng::Rect{0, 0, w, size.y};
    g.FillRect(r, eng::Color::FromRGBA8(16, 36, 28));
}
