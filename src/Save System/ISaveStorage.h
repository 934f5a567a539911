#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

class SaveData;

// Where save documents live, by save name (a plain name without extension: "save"). The save manager
// only knows this interface; the local file, the prefs store and the cloud mirror implement it.
//
// Rule for every implementation: work that cannot finish inside the call is handed back as a pending
// operation whose result the caller picks up in a later frame poll. A storage never completes it by
// running the caller's continuation inside the call that started it.
class ISaveStorage {
public:
    // Completes with true when the work ended normally; false after a failure (already logged).
    using PendingOperation = eng::Future<bool>;

    virtual ~ISaveStorage() = default;

    virtual bool Exists(const std::string& saveName) = 0;
    // The stored document, or `newObject` (stored first) when there is none or it cannot be read.
    // Never null.
    virtual std::shared_ptr<SaveData> LoadCreate(const std::string& saveName,
                                                 std::shared_ptr<SaveData> newObject) = 0;
    // True and the document when one is stored and reads; false and null otherwise.
    virtual bool TryLoad(const std::string& saveName, std::shared_ptr<SaveData>& data) = 0;
    // Writes the document; a failure is logged and leaves the stored copy as it was. True when written.
    virtual bool Save(const std::string& saveName, const SaveData& saveData) = 0;
    // Writes a document that replaces the player's progress on purpose (a new game, an import): every
    // other copy must follow it rather than be compared with it. True when the local copy was written.
    virtual bool ReplaceSave(const std::string& saveName, const SaveData& saveData) {
        return Save(saveName, saveData);
    }
    // The stored text as it is, unread; none (with a log line) when nothing is stored.
    virtual std::optional<std::string> GetSaveAsJson(const std::string& saveName) = 0;
    // The cloud synchronisation, or none when there is nothing to synchronise.
    virtual std::optional<PendingOperation> SyncFromCloud(const std::string& saveName) = 0;
    // Raised when another copy has replaced the stored document behind the game's back.
    virtual eng::Event<>& ConflictingSaveDetected() = 0;
};
