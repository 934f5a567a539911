#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"

#include <algorithm>

#include "Music/MusicManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/BackgroundDecoder.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/Texture.h"
#include "engine/render/WipeEffect.h"

namespace {
// Above every canvas: nothing shows through a covered screen.
constexpr int WIPE_ORDER = 10000;
// The longest the covered screen waits for art still being decoded before it uncovers anyway (real
// seconds; what is still missing then is made as it is drawn).
constexpr float MAX_LOADING_WAIT = 1.0f;
// At launch the cover stays through the first frame that takes input (the second): the frame that
// first draws the scene whole is the slowest of all, and it comes after it.
constexpr uint64_t FIRST_INPUT_FRAME = 2;
}  // namespace

void SceneTransitionManager::Awake() {
    if (image) return;
    // The wipe image with its shared material; the game opens covered and reveals its first scene.
    eng::GameObject* go = eng::GameObject::Create("Wipe", gameObject());
    eng::ScreenEffect* effect = go->AddComponent<eng::ScreenEffect>();
    effect->order = WIPE_ORDER;
    effect->material = eng::WipeEffect::CreateMaterial();
    effect->material->SetFloat("_ProgressMax", progressMaxValue);
    effect->material->SetFloat(PROGRESS, progressMaxValue);
    effect->material->SetFloat(INVERT_DIRECTION, 0.0f);
    image = effect;
    // The game opens covered: the first scene's art is decoded on workers meanwhile.
    eng::Texture::SetMakeInBackground(true);
}

void SceneTransitionManager::Start() {
    if (image) {
        // A private copy, so the shared material never changes.
        materialInstance = image->material ? image->material->Clone() : eng::WipeEffect::CreateMaterial();
        image->material = materialInstance;
    } else {
        materialInstance = eng::WipeEffect::CreateMaterial();
    }
    imageScale *= mobileScale;
    eng::Weak<SceneTransitionManager> self(this);
    subscriptions += eng::Engine::Get().Scenes().sceneLoaded.Subscribe([self](eng::Scene&, eng::LoadSceneMode) {
        SceneTransitionManager* me = self.Get();
        if (!me || !me->loadedScene) return;
        me->loadedScene = false;
        me->Hide();
    });
    if (materialInstance->GetFloat(PROGRESS) > 0.0f) Hide();
}

eng::Material& SceneTransitionManager::Material() const {
    if (materialInstance) return *materialInstance;
    return *image->material;
}

void SceneTransitionManager::FadeOutMusic(float seconds) {
    if (MusicManager* music = MusicManager::Current()) music->FadeOutMusic(seconds);
}

void SceneTransitionManager::LoadScene(const std::string& sceneName, eng::LoadSceneMode mode) {
    eng::Scene* active = eng::Engine::Get().Scenes().GetActiveScene();
    // Music fades with the wipe only when the scene really changes.
    if (!active || active->name() != sceneName) FadeOutMusic(duration);
    eng::Weak<SceneTransitionManager> self(this);
    Show([self, sceneName, mode] {
        eng::Engine::Get().Scenes().LoadScene(sceneName, mode);
        if (auto* me = self.Get()) me->loadedScene = true;
    });
}

void SceneTransitionManager::QuitGame() {
    FadeOutMusic(1.0f);
    Show([] { eng::Platform::Quit(); });
}

void SceneTransitionManager::Show(std::function<void()> callback) { StartRoutine(DoShow(this, std::move(callback))); }

void SceneTransitionManager::Hide(std::function<void()> callback) { StartRoutine(DoHide(this, std::move(callback))); }

eng::Routine SceneTransitionManager::DoShow(eng::Weak<SceneTransitionManager> self, std::function<void()> callback) {
    self->Material().SetFloat(INVERT_DIRECTION, 0.0f);
    float elapsed = 0.0f;
    while (self && elapsed < self->duration) {
        elapsed += eng::Time::unscaledDeltaTime();
        self->Material().SetFloat(PROGRESS, self->progressMaxValue * elapsed / self->duration);
        co_await eng::NextFrame();
    }
    // Wholly covered: the next scene's art is decoded on workers until the wipe lifts.
    if (self) eng::Texture::SetMakeInBackground(true);
    if (callback) callback();
}

eng::Routine SceneTransitionManager::DoHide(eng::Weak<SceneTransitionManager> self, std::function<void()> callback) {
    co_await eng::WaitForSeconds(0.01f);
    // Art still being decoded comes first (up to a limit, in real time), so the scene shows whole
    // from its first uncovered frame; the frames meanwhile draw the cover alone and take input. The
    // scene is drawn under the cover once first: that is what asks for its art.
    const uint64_t drawnFrom = eng::Time::frameCount();
    float waited = 0.0f;
    while (self && (eng::Time::frameCount() <= std::max(drawnFrom, FIRST_INPUT_FRAME) ||
                    (eng::Texture::MakesInBackground() && eng::BackgroundDecoder::Busy() > 0 &&
                     waited < MAX_LOADING_WAIT))) {
        co_await eng::NextFrame();
        waited += eng::Time::unscaledDeltaTime();
    }
    eng::Texture::SetMakeInBackground(false);
    if (!self) co_return;
    self->Material().SetFloat(INVERT_DIRECTION, 1.0f);
    float elapsed = 0.0f;
    while (self && elapsed < self->duration) {
        elapsed += eng::Time::deltaTime();
        self->Material().SetFloat(PROGRESS, self->progressMaxValue - elapsed / self->duration * self->progressMaxValue);
        co_await eng::NextFrame();
    }
    if (callback) callback();
}
