#pragma once
#include <memory>

#include "engine/core/Component.h"

class ISaveStorage;

// Saves through the scene's save manager every `timeBetweenAutoSaves` seconds of real time: it keeps
// counting while the game is paused, and skips (without making up for it) while the ending runs.
class AutoSaver : public eng::Component {
public:
    float timeBetweenAutoSaves = 120.0f;
    int autoSaveCount = 5;  // designer field; nothing reads it
    float elapsedTime = 0.0f;
    std::shared_ptr<ISaveStorage> autoSaveStorage;  // designer field; nothing sets or reads it

    void Update() override;

    // The game is closing: saves now so nothing since the last auto-save is lost (the same rule as
    // the timer: never while the ending runs). Does nothing outside a game scene.
    static void SaveBeforeQuit();
};
