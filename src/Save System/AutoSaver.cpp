/*
 * Saves the running game through the scene's SaveManager, on a timer and once more at quit, with
 * both paths held back during an ending.
 */
#include "Save System/AutoSaver.h"

#include "Ending/EndingManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void AutoSaver::Update() {
    elapsedTime += eng::Time::unscaledDeltaTime();
    if (elapsedTime < timeBetweenAutoSaves) return;
    // Cleared without carrying the rest over: at 120.4 s the extra 0.4 is dropped.
    elapsedTime = 0.0f;
    if (EndingManager::IsEnding()) return;
    if (SaveManager* manager = SaveManager::Current())
        manager->Save();
    else
        eng::Log::Error("Auto-save skipped: no save manager in the scene");
}

void AutoSaver::SaveBeforeQuit() {
    if (EndingManager::IsEnding()) return;
    SaveManager* manager = SaveManager::Current();
    if (!manager || !SaveData::HasSaveFileLoaded()) return;
    eng::Log::Info("Saving before quitting");
    manager->Save();
}
