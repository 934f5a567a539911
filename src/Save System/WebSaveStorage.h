#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Save System/ISaveStorage.h"

// Keeps documents in the key-value preferences store, under "json_" + save name: the storage of a
// platform without a writable data folder. Nothing in the shipped game makes one.
class WebSaveStorage : public ISaveStorage {
public:
    static constexpr const char* KEY_PREFIX = "json_";

    bool prettyPrint = true;

    static std::string Key(const std::string& saveName) { return KEY_PREFIX + saveName; }

    bool Exists(const std::string& saveName) override;
    // Like the file storage: a stored text that does not read is kept under a dated ".bak" key and the
    // new document is stored and given; never null.
    std::shared_ptr<SaveData> LoadCreate(const std::string& saveName,
                                         std::shared_ptr<SaveData> newObject) override;
    bool TryLoad(const std::string& saveName, std::shared_ptr<SaveData>& data) override;
    bool Save(const std::string& saveName, const SaveData& saveData) override;
    std::optional<std::string> GetSaveAsJson(const std::string& saveName) override;
    std::optional<PendingOperation> SyncFromCloud(const std::string&) override { return std::nullopt; }
    eng::Event<>& ConflictingSaveDetected() override { return conflictingSaveDetected; }

private:
    eng::Event<> conflictingSaveDetected;  // never raised
};
