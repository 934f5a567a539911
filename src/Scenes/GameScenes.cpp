#include "Scenes/GameScenes.h"

#include "General/AnalyticsManager.h"
#include "General/AudioManager.h"
#include "General/HapticsManager.h"
#include "Localization/LocalizationManager.h"
#include "Music/MusicManager.h"
#include "General/GameManager.h"
#include "General/GlobalEvents.h"
#include "General/PersistentInitializer.h"
#include "General/StaticData.h"
#include "Save System/AutoSaver.h"
#include "Save System/SaveManager.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

// The long-lived services, kept alive across every later scene load.
void BuildPersistent(eng::Scene&) {
    eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
    eng::GameObject::Create("GlobalEvents")->AddComponent<GlobalEvents>();
    eng::GameObject::Create("SceneTransitionManager")->AddComponent<SceneTransitionManager>();
    eng::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    eng::GameObject::Create("HapticsManager")->AddComponent<HapticsManager>();
    eng::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    eng::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
}

void BuildMainMenu(eng::Scene&) { eng::GameObject::Create("PersistentInitializer")->AddComponent<PersistentInitializer>(); }

void BuildGame(eng::Scene&) {
    eng::GameObject::Create("PersistentInitializer")->AddComponent<PersistentInitializer>();
    eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
    eng::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    eng::GameObject::Create("AutoSaver")->AddComponent<AutoSaver>();
}

}  // namespace

void RegisterGameScenes(eng::SceneManager& scenes) {
    scenes.Register("Persistent", BuildPersistent);
    scenes.Register("Main Menu", BuildMainMenu);
    scenes.Register("Game", BuildGame);
}

const char* StartingSceneName() { return "Game"; }
