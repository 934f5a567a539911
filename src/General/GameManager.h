#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Label;
}

// The application manager of the persistent scene. Its existence marks that the persistent services
// are up; its start-up task sets the frame rate and waits for analytics and the games-service sign-in.
class GameManager : public eng::SceneSingleton<GameManager> {
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    // The label that shows the version, and its text ("v" + version).
    eng::Weak<eng::Label> versionNumberLabel;
    std::string versionNumberText;
    // True while the main menu shows.
    bool IsInMainMenu = false;
    // The start-up task has finished (the sign-in loop ended).
    bool startupFinished = false;

    void Awake() override;

    // The manager with its version label: small print in the screen's bottom right corner, over
    // every scene.
    static GameManager* Create();

private:
    static eng::Routine StartupTask(eng::Weak<GameManager> self);
};
