/*
 * Awake subscribes to sceneLoaded before it asks for the additive load, and the handler rescues
 * the scene's roots, unloads it and then reports through OnInitialized.
 */
#include "General/PersistentInitializer.h"

#include "General/GameManager.h"
#include "engine/core/Engine.h"

void PersistentInitializer::Awake() {
    if (GameManager::Current()) return;  // the persistent services are already up
    eng::SceneManager& scenes = eng::Engine::Get().Scenes();
    eng::Weak<PersistentInitializer> self(this);
    sceneLoadedSub_ = scenes.sceneLoaded.Subscribe([self](eng::Scene& scene, eng::LoadSceneMode) {
        if (scene.name() != PERSISTENT_SCENE) return;
        PersistentInitializer* me = self.Get();
        eng::SceneManager& sm = eng::Engine::Get().Scenes();
        // KeepAlive has to come before UnloadScene, or the roots would go down with their scene;
        // this happens even if the initializer itself is already gone.
        for (eng::GameObject* root : scene.GetRootGameObjects()) sm.KeepAlive(root);
        sm.UnloadScene(PERSISTENT_SCENE);
        if (!me) return;
        auto callback = me->OnInitialized;
        me->sceneLoadedSub_.Reset();  // stop listening (safe inside the raise: the handler is copied)
        if (callback) callback();
    });
    scenes.LoadScene(PERSISTENT_SCENE, eng::LoadSceneMode::Additive);
}
