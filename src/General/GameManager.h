#pragma once
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

// The application manager of the persistent scene. Its existence marks that the persistent services
// are up; its start-up task sets the frame rate and waits for analytics and the games-service sign-in.
class GameManager : public eng::SceneSingleton<GameManager> {
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    // The text the version label shows ("v" + version); the label binds to it.
    std::string versionNumberText;
    // True while the main menu shows.
    bool IsInMainMenu = false;
    // The start-up task has finished (the sign-in loop ended).
    bool startupFinished = false;

    void Awake() override;

private:
    static eng::Routine StartupTask(eng::Weak<GameManager> self);
};
