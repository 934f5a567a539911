#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Save System/ISaveStorage.h"

// Keeps each document as "<saveName>.json" in the persistent data folder (or its `saveDirectory`
// sub-folder). Writes go through "<saveName>.json.tmp", synced, then renamed over the file, so a
// failed or interrupted write never damages the previous save. A file that does not read is moved
// aside under a dated ".bak" name, never overwritten, and a fresh document takes its place.
// The cloud storage keeps its local copy through one of these.
class FileSystemSaveStorage : public ISaveStorage {
public:
    // Writes `text` to `path` safely (through path + ".tmp"); false and the reason on failure.
    using Writer = std::function<bool(const std::string& path, const std::string& text, std::string* error)>;

    std::string saveDirectory;  // empty: the files lie directly in the persistent data folder
    bool prettyPrint = true;
    Writer writer;  // eng::Files::WriteAtomic unless replaced

    FileSystemSaveStorage();

    bool Exists(const std::string& saveName) override;
    std::shared_ptr<SaveData> LoadCreate(const std::string& saveName,
                                         std::shared_ptr<SaveData> newObject) override;
    bool TryLoad(const std::string& saveName, std::shared_ptr<SaveData>& data) override;
    bool Save(const std::string& saveName, const SaveData& saveData) override;
    std::optional<std::string> GetSaveAsJson(const std::string& saveName) override;
    std::optional<PendingOperation> SyncFromCloud(const std::string&) override { return std::nullopt; }
    eng::Event<>& ConflictingSaveDetected() override { return conflictingSaveDetected; }

    // The file of a save, creating its folder; none, with a logged error, for a name that is not a
    // plain file name or a folder that cannot be made.
    std::optional<std::string> SavePath(const std::string& saveName);
    // The name a damaged file is moved to: path + ".yyyy-MM-dd_HH-mm-ss.bak" in local time, with a
    // counter before ".bak" when that name is taken.
    static std::string BackupPath(const std::string& path);
    // The local date and time of now as "yyyy-MM-dd_HH-mm-ss", the stamp of a backup name.
    static std::string BackupStamp();

private:
    bool MoveAside(const std::string& path);
    eng::Event<> conflictingSaveDetected;  // never raised by the local file
};
