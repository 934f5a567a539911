#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Save System/FileSystemSaveStorage.h"
#include "Save System/ISaveStorage.h"
#include "engine/services/SavedGame.h"

// The storage the game uses: the local file (through a FileSystemSaveStorage) mirrored to the games
// service's saved game of the same name. When the game scene loads it compares the cloud copy with
// the local file and keeps the better one; a winning cloud copy replaces the local file (the old one
// kept under a backup name) and raises ConflictingSaveDetected, on which the popup asks for a reload.
// Every save uploads afterwards. Cloud steps do nothing while the player is not signed in.
//
// All cloud work runs in order on the program's CloudSaveQueue, after the call that asked for it;
// an upload carries the text serialised at the save, never a document a reload may replace. Cloud
// bytes are outside input: larger than MAX_CLOUD_BYTES or failing SaveAcceptance, they count as no
// cloud copy.
class AndroidSaveStorage : public ISaveStorage {
public:
    static constexpr size_t MAX_CLOUD_BYTES = 16 * 1024 * 1024;
    // How long the first cloud job waits for a sign-in that is on its way (real seconds).
    static constexpr float SIGN_IN_WAIT_SECONDS = 5.0f;

    bool prettyPrint = true;
    bool verbose = true;  // informational log lines
    std::shared_ptr<FileSystemSaveStorage> localSaveStorage;

    AndroidSaveStorage();
    explicit AndroidSaveStorage(std::shared_ptr<FileSystemSaveStorage> local);

    bool Exists(const std::string& saveName) override;
    std::shared_ptr<SaveData> LoadCreate(const std::string& saveName,
                                         std::shared_ptr<SaveData> newObject) override;
    bool TryLoad(const std::string& saveName, std::shared_ptr<SaveData>& data) override;
    bool Save(const std::string& saveName, const SaveData& saveData) override;
    bool ReplaceSave(const std::string& saveName, const SaveData& saveData) override;
    std::optional<std::string> GetSaveAsJson(const std::string& saveName) override;
    std::optional<PendingOperation> SyncFromCloud(const std::string& saveName) override;
    eng::Event<>& ConflictingSaveDetected() override;

    // Set once a synchronisation has compared a local and a cloud copy (or a replacing write made
    // the cloud follow the local file); until then every upload synchronises first.
    bool SyncComplete() const;

    // The games service's saved-game requests, each picked up once per frame on the main thread;
    // a failure is logged with the status's name and gives none.
    static eng::Future<std::optional<eng::SavedGameMetadata>> FetchSavedGameMetaAsync(
        const std::string& saveName);
    static eng::Future<std::optional<eng::SavedGameMetadata>> OpenWithAutoConflictAsync(
        const std::string& saveName);
    static eng::Future<std::optional<std::string>> ReadBinaryAsync(const eng::SavedGameMetadata& metadata);
    static eng::Future<eng::SavedGameStatus> CommitUpdateAsync(const eng::SavedGameMetadata& metadata,
                                                               const std::string& description,
                                                               const std::string& bytes);
    // "Saved " + the local date and time now: the saved game's description.
    static std::string UploadDescription();
    // Signed in to the games service.
    static bool SignedIn();

    struct State;

private:
    std::string Serialize(const SaveData& saveData) const;
    void QueueUpload(const std::string& saveName, std::string text, bool syncFirst);
    std::shared_ptr<State> state;
};
