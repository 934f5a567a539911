#include "Scenes/GameScenes.h"

#include "engine/core/Scene.h"

void RegisterGameScenes(eng::SceneManager& scenes) {
    scenes.Register("Persistent", [](eng::Scene&) {});
    scenes.Register("Main Menu", [](eng::Scene&) {});
    scenes.Register("Game", [](eng::Scene&) {});
}

const char* StartingSceneName() { return "Game"; }
