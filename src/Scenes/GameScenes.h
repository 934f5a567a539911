#pragma once
#include <string>

namespace eng {
class SceneManager;
}

// Registers the builders of the game's scenes ("Persistent", "Main Menu", "Game") and templates.
void RegisterGameScenes(eng::SceneManager& scenes);

// The scene the game starts in: the main menu.
const char* StartingSceneName();
// The scenes a start may name instead (--scene): "Main Menu" and "Game".
bool IsStartingSceneChoice(const std::string& name);
