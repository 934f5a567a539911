#pragma once

namespace eng {
class SceneManager;
}

// Registers the builders of the game's scenes ("Persistent", "Main Menu", "Game") and templates.
void RegisterGameScenes(eng::SceneManager& scenes);

// The scene the game starts in.
const char* StartingSceneName();
