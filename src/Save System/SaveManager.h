#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "Save System/ISaveSceneHooks.h"
#include "Save System/ISaveStorage.h"
#include "Tickets/Scripts/TableItemSave.h"
#include "engine/core/SceneSingleton.h"

class SaveData;

// Owns the save document for the game scene. When created (every load of the game scene) it loads or
// creates the document, stamps and repairs it, and a frame later has the shops, the player, the
// progression and the table rebuilt from it. Runs after the design-data registry (-1000) and before
// everything else of the scene, so the document is current when they are created.
class SaveManager : public eng::SceneSingleton<SaveManager> {
public:
    static constexpr int EXECUTION_ORDER = -500;

    // Raised when the cloud copy has replaced the local save file (the conflict popup listens).
    eng::Event<> ConflictingSaveDetected;
    std::string saveName = "save";

    // The cloud-mirrored storage and the game's own managers.
    SaveManager();
    // Another storage or other hooks (tests, the cloud storage); null ones take the defaults.
    SaveManager(std::shared_ptr<ISaveStorage> storage, std::shared_ptr<ISaveSceneHooks> hooks);

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Awake() override;

    // Writes the current document: the table as it lies (plus the saved items still waiting to fall
    // back in), the play time since the last load or save, then the storage. True when written.
    // After the cloud copy has replaced the file, or an import has, nothing is written until the
    // game scene reloads: the document in memory is the older one.
    bool Save();
    // A new document, stored as the one every copy must follow; the caller reloads the game scene.
    // Lifts the hold on saves.
    void ClearSave();
    // A new run layer, saved; the caller reloads the game scene.
    void ResetLayerOne();
    // The stored text of the save as the storage holds it (not the document in memory); none when
    // nothing is stored.
    std::optional<std::string> Export();
    // Stamps `saveData` as made by this build and now, and stores it as the one every copy must
    // follow; the current document is left alone until the caller reloads the game scene, and no save
    // writes it meanwhile. False when the local file could not be written.
    bool Import(SaveData& saveData);
    // Saves are held until the game scene reloads (see Save).
    bool SavesHeld() const { return savesHeld; }

    ISaveStorage& Storage() { return *saveStorage; }
    std::shared_ptr<ISaveStorage> StorageShared() const { return saveStorage; }
    // Saved items of the loaded document not yet put back on the table, in the order they will come.
    const std::deque<TableItemSave>& PendingTableItemSaves() const { return pendingTableItems; }
    bool IsRebuilding() const { return rebuild.IsRunning(); }

private:
    eng::Routine RebuildRoutine();
    eng::Routine CloudSyncRoutine();

    std::shared_ptr<ISaveStorage> saveStorage;
    std::shared_ptr<ISaveSceneHooks> hooks;
    std::deque<TableItemSave> pendingTableItems;
    eng::RoutineHandle rebuild;
    std::optional<ISaveStorage::PendingOperation> cloudSync;  // kept here, not in the routine's frame
    bool savesHeld = false;
    bool heldSaveLogged = false;
    void HoldSaves(const char* why);
};
