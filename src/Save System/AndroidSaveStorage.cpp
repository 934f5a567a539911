/*
 * Writes saves to the local file at once and mirrors them to the games service through jobs on
 * CloudSaveQueue. Save and ReplaceSave write locally, then queue an UploadJob, while SyncFromCloud
 * queues a SyncJob. When a comparison is due, both jobs go through Sync, which downloads and
 * checks the cloud copy and lets one side win. Jobs hold the shared State instead of the storage
 * object, and its flags are how a replacing write and a sync under way notice each other. A
 * service request is a future filled by a small routine, which the job awaits.
 */
#include "Save System/AndroidSaveStorage.h"

#include <cstdio>

#include "General/GameManager.h"
#include "General/Platforms/GooglePlayManager.h"
#include "General/StaticData.h"
#include "Save System/CloudSaveQueue.h"
#include "Save System/JsonSerializer.h"
#include "Save System/SaveAcceptance.h"
#include "Save System/SaveData.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/services/Services.h"

// Shared by pointer between the storage object and its queued jobs, so a job can still finish
// after that object is gone. prettyPrint and verbose are copies of the public fields, refreshed
// when a load, an upload or a sync is asked for.
struct AndroidSaveStorage::State {
    bool syncComplete = false;
    bool prettyPrint = true;
    bool verbose = true;
    std::shared_ptr<FileSystemSaveStorage> local;
    eng::Event<> conflictingSaveDetected;
    // A sync asked for and not begun yet: another request shares it.
    std::optional<eng::Future<bool>> queuedSync;
    // Counts replacing writes: a sync that began before one never writes over what it wrote.
    int replacements = 0;

    void Info(const std::string& line) const {
        if (verbose) eng::Log::Info(line);
    }
};

namespace {

using State = AndroidSaveStorage::State;
using eng::SavedGameMetadata;
using eng::SavedGameStatus;

// What a synchronisation decided.
struct SyncOutcome {
    bool ok = true;
    // True only after the cloud copy has been written to the local file, not merely chosen;
    // UploadJob then drops its older text.
    bool pickedCloud = false;
};

// ---- the four service requests as futures picked up by a routine ---------------------------------

eng::Routine FetchRoutine(eng::Future<eng::SavedGameResult<std::vector<SavedGameMetadata>>> request,
                          std::string saveName, eng::Future<std::optional<SavedGameMetadata>> out) {
    // The name and the futures are parameters by value because this routine goes on after the
    // function that started it has returned.
    eng::SavedGameResult<std::vector<SavedGameMetadata>> result = co_await request;
    if (result.status != SavedGameStatus::Success) {
        eng::Log::Error(std::string("Failed to fetch cloud saves. Status: ") +
                        eng::SavedGameStatusName(result.status));
        // Every path out must fill the future, or the job awaiting it would never go on and would
        // hold up the queue.
        out.SetValue(std::nullopt);
        co_return;
    }
    std::optional<SavedGameMetadata> found;
    // Listed names are only compared with ours; none is ever made into a path.
    for (const SavedGameMetadata& entry : result.value)
        if (entry.fileName == saveName) {
            found = entry;
            break;
        }
    // Still empty when no entry has our name, so the awaiting job sees a missing save and a failed
    // request alike.
    out.SetValue(found);
}

eng::Routine OpenRoutine(eng::Future<eng::SavedGameResult<SavedGameMetadata>> request,
                         eng::Future<std::optional<SavedGameMetadata>> out) {
    eng::SavedGameResult<SavedGameMetadata> result = co_await request;
    if (result.status != SavedGameStatus::Success) {
        eng::Log::Error(std::string("Failed to open cloud save. Status: ") +
                        eng::SavedGameStatusName(result.status));
        out.SetValue(std::nullopt);
        co_return;
    }
    out.SetValue(result.value);
}

eng::Routine ReadRoutine(eng::Future<eng::SavedGameResult<std::string>> request,
                         eng::Future<std::optional<std::string>> out) {
    eng::SavedGameResult<std::string> result = co_await request;
    if (result.status != SavedGameStatus::Success) {
        eng::Log::Error(std::string("Failed to read cloud save data. Status: ") +
                        eng::SavedGameStatusName(result.status));
        out.SetValue(std::nullopt);
        co_return;
    }
    out.SetValue(std::move(result.value));
}

// Hands the status on as it came, failures included; Upload words the log line.
eng::Routine CommitRoutine(eng::Future<SavedGameStatus> request, eng::Future<SavedGameStatus> out) {
    SavedGameStatus status = co_await request;
    out.SetValue(status);
}

// ---- the cloud steps ------------------------------------------------------------------------------

// The first cloud job of the program gives a sign-in that is under way a few seconds to finish: the
// game scene loads (and saves) in its first frames, before the start-up task has signed in.
eng::Routine WaitForSignIn() {
    CloudSaveQueue& queue = CloudSaveQueue::Instance();
    if (queue.signInGraceOver) co_return;
    // Set before the wait, so the grace is spent once even if the sign-in never comes; later jobs
    // go straight on.
    queue.signInGraceOver = true;
    GameManager* manager = GameManager::Current();
    if (!manager || manager->startupFinished) co_return;
    // Unscaled time keeps the limit real while the game is paused: a wait begun at 3.0 s gives up
    // at the first check from 8.0 s on, or ends sooner with the sign-in.
    const double until = eng::Time::unscaledTime() + AndroidSaveStorage::SIGN_IN_WAIT_SECONDS;
    auto waiting = [until] { return !AndroidSaveStorage::SignedIn() && eng::Time::unscaledTime() < until; };
    co_await eng::WaitWhile(waiting);
}

// The cloud copy as a document, or null: not signed in, none there, or one that is not a save.
eng::Routine GetSaveDataFromCloud(std::shared_ptr<State> state, std::string saveName,
                                  std::shared_ptr<std::shared_ptr<SaveData>> out) {
    *out = nullptr;
    if (!AndroidSaveStorage::SignedIn()) co_return;
    eng::Future<std::optional<SavedGameMetadata>> meta =
        AndroidSaveStorage::FetchSavedGameMetaAsync(saveName);
    std::optional<SavedGameMetadata> entry = co_await meta;
    if (!entry) {
        state->Info("No cloud save found.");
        co_return;
    }
    // Only a name found in the list is opened here, so having no cloud save ends the routine
    // before this request.
    eng::Future<std::optional<SavedGameMetadata>> open =
        AndroidSaveStorage::OpenWithAutoConflictAsync(saveName);
    std::optional<SavedGameMetadata> opened = co_await open;
    if (!opened) co_return;
    eng::Future<std::optional<std::string>> read = AndroidSaveStorage::ReadBinaryAsync(*opened);
    std::optional<std::string> bytes = co_await read;
    if (!bytes || bytes->empty()) co_return;
    // Checked before parsing, so an oversized download costs no parse; exactly 16 * 1024 * 1024 =
    // 16777216 bytes still passes.
    if (bytes->size() > AndroidSaveStorage::MAX_CLOUD_BYTES) {
        eng::Log::Error("Failed to deserialize cloud save: " + std::to_string(bytes->size()) +
                        " bytes is larger than a save can be");
        co_return;
    }
    SaveAcceptance::Result accepted = SaveAcceptance::Check(*bytes, StaticData::Current());
    if (accepted.outcome != SaveAcceptance::Outcome::Accepted) {
        eng::Log::Error("Failed to deserialize cloud save: " + (accepted.reason.empty()
                                                                    ? std::string("it holds no save document")
                                                                    : accepted.reason));
        co_return;
    }
    state->Info("Found cloud save.");
    *out = accepted.document;
}

// Keeps the local file under its backup name before a cloud copy takes its place.
bool BackUpLocalFile(const State& state, const std::string& saveName) {
    std::optional<std::string> path = state.local->SavePath(saveName);
    // Without a file there is nothing to lose, so this counts as success and the cloud copy may be
    // written.
    if (!path || !eng::Files::Exists(*path)) return true;
    std::optional<std::string> text = eng::Files::ReadText(*path);
    std::string error;
    const std::string backup = FileSystemSaveStorage::BackupPath(*path);
    // An unreadable file stops before the write and leaves `error` empty; the log line then names
    // the read as the cause.
    if (!text || !eng::Files::WriteAtomic(backup, *text, &error)) {
        eng::Log::Error("Could not keep the local save before the cloud copy replaced it: " +
                        (error.empty() ? std::string("cannot read it") : error));
        return false;
    }
    state.Info("Kept the local save as " + backup);
    return true;
}

// The winning cloud copy goes into the local file; the game is told once it lies there.
void TakeCloudCopy(const std::shared_ptr<State>& state, const std::string& saveName, const SaveData& cloud,
                   int replacementsAtStart, SyncOutcome& outcome) {
    // ReplaceSave may run while the download is awaited. With a count of 0 at the start and 1 now,
    // the file holds that newer write, so the cloud copy is dropped.
    if (state->replacements != replacementsAtStart) {
        eng::Log::Warning("A new save replaced the local file during the cloud sync; keeping it");
        return;
    }
    // The order matters: backup, overwrite, then flag and event. A failure in either of the first
    // two returns before the event, so the game is not told of a copy that is not in the file.
    if (!BackUpLocalFile(*state, saveName)) return;
    if (!state->local->Save(saveName, cloud)) return;
    outcome.pickedCloud = true;
    state->conflictingSaveDetected.Invoke();
}

eng::Routine Upload(std::shared_ptr<State> state, std::string saveName, std::string text);

// Chooses between two existing copies and carries the choice out: a cloud winner goes into the
// local file, a local winner is uploaded. Matching timestamps end it with nothing written.
eng::Routine ResolveConflict(std::shared_ptr<State> state, std::string saveName,
                             std::shared_ptr<SaveData> local, std::shared_ptr<SaveData> cloud,
                             int replacementsAtStart, std::shared_ptr<SyncOutcome> outcome) {
    if (local->HasSameTimestamp(*cloud)) {
        state->Info("Local and cloud save are the same.");
        co_return;
    }
    bool pickCloud;
    // The first test that holds decides, so longer cloud play beats a higher local act: cloud act
    // 1 with 500 played wins over local act 2 with 400. prestigeCount matters only when the acts
    // are equal and the cloud has not been played longer; a tie there keeps the local copy.
    if (cloud->currentAct > local->currentAct)
        pickCloud = true;
    else if (cloud->playedTime > local->playedTime)
        pickCloud = true;
    else if (local->currentAct > cloud->currentAct)
        pickCloud = false;
    else
        pickCloud = cloud->prestigeCount > local->prestigeCount;
    state->Info(std::string("Picked ") + (pickCloud ? "cloud" : "local"));
    if (pickCloud) {
        TakeCloudCopy(state, saveName, *cloud, replacementsAtStart, *outcome);
        co_return;
    }
    // The comparison is over at this point, so the flag is already up while the upload is awaited.
    state->syncComplete = true;
    // Serialised from the document read from the file, under the same layout rule as Serialize,
    // which belongs to the storage object and is out of reach here.
    std::string text = local->ToJson();
    if (!state->prettyPrint) text = JsonSerializer::Minify(text);
    co_await Upload(state, saveName, text);
}

eng::Routine Sync(std::shared_ptr<State> state, std::string saveName, std::shared_ptr<SyncOutcome> outcome) {
    // Signed out, the game is simply offline: no cloud step, not even a log line.
    if (!AndroidSaveStorage::SignedIn()) co_return;
    // Taken before the first wait, so a replacing write at any later point of this sync changes
    // the count and is noticed by TakeCloudCopy.
    const int replacementsAtStart = state->replacements;
    auto cloudSlot = std::make_shared<std::shared_ptr<SaveData>>();
    co_await GetSaveDataFromCloud(state, saveName, cloudSlot);
    std::shared_ptr<SaveData> cloud = *cloudSlot;
    std::shared_ptr<SaveData> local;
    // Read after the download, so a save made during that wait is the one compared.
    state->local->TryLoad(saveName, local);
    // Neither one-sided case sets syncComplete, so the next upload queued by Save compares again.
    if (local && !cloud) {
        state->Info("No cloud save exists, only local.");
    } else if (cloud && !local) {
        state->Info("Only cloud save exists.");
        // The game runs on another document than the one now in the file: it must reload too.
        TakeCloudCopy(state, saveName, *cloud, replacementsAtStart, *outcome);
    } else if (cloud && local) {
        state->Info("Found local and cloud save. Resolving");
        co_await ResolveConflict(state, saveName, local, cloud, replacementsAtStart, outcome);
        state->syncComplete = true;
    }
}

// Uploads text to the saved game (the pre-sync, if any, has been done by the caller).
eng::Routine Upload(std::shared_ptr<State> state, std::string saveName, std::string text) {
    if (!AndroidSaveStorage::SignedIn()) co_return;
    eng::Future<std::optional<SavedGameMetadata>> open =
        AndroidSaveStorage::OpenWithAutoConflictAsync(saveName);
    std::optional<SavedGameMetadata> opened = co_await open;
    if (!opened) {
        eng::Log::Error("Failed to open saved game metadata for upload.");
        co_return;
    }
    eng::Future<SavedGameStatus> commit =
        AndroidSaveStorage::CommitUpdateAsync(*opened, AndroidSaveStorage::UploadDescription(), text);
    SavedGameStatus status = co_await commit;
    if (status == SavedGameStatus::Success)
        state->Info("Saved to cloud");
    else
        state->Info(std::string("Cloud save commit failed: ") + eng::SavedGameStatusName(status));
}

eng::Routine SyncJob(std::shared_ptr<State> state, std::string saveName, eng::Future<bool> done) {
    // From here on a new request gets a sync of its own: this one may already have read the files.
    state->queuedSync.reset();
    co_await WaitForSignIn();
    auto outcome = std::make_shared<SyncOutcome>();
    co_await Sync(state, saveName, outcome);
    // Reached when signed out too, since Sync then just returns; whoever holds the future from
    // SyncFromCloud is not left waiting.
    done.SetValue(outcome->ok);
}

eng::Routine UploadJob(std::shared_ptr<State> state, std::string saveName, std::string text, bool syncFirst) {
    co_await WaitForSignIn();
    if (!AndroidSaveStorage::SignedIn()) co_return;
    // Read when the job runs, not when it was queued: after three quick saves, a comparison made
    // by the first job spares the other two theirs.
    if (syncFirst && !state->syncComplete) {
        auto outcome = std::make_shared<SyncOutcome>();
        co_await Sync(state, saveName, outcome);
        if (outcome->pickedCloud) {
            // The text is older than the copy now in the file; uploading it would undo the sync.
            eng::Log::Warning("Upload dropped: the cloud copy won the sync and is in the local file");
            co_return;
        }
    }
    co_await Upload(state, saveName, text);
}

}  // namespace

AndroidSaveStorage::AndroidSaveStorage() : AndroidSaveStorage(nullptr) {}

AndroidSaveStorage::AndroidSaveStorage(std::shared_ptr<FileSystemSaveStorage> local)
    : localSaveStorage(local ? std::move(local) : std::make_shared<FileSystemSaveStorage>()),
      state(std::make_shared<State>()) {
    // Cloud jobs reach the local file through this pointer, so it has to name the same storage as
    // localSaveStorage.
    state->local = localSaveStorage;
}

bool AndroidSaveStorage::SignedIn() {
    return GooglePlayManager::Current().IsInitialized;
}

std::string AndroidSaveStorage::UploadDescription() {
    std::tm local = eng::Clock::LocalTime(eng::Clock::Now());
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets: a tm_mon of 0 prints as 01.
    // With a four-digit year the text is 25 characters, well within the buffer.
    std::snprintf(text, sizeof text, "Saved %04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool AndroidSaveStorage::SyncComplete() const {
    return state->syncComplete;
}

eng::Event<>& AndroidSaveStorage::ConflictingSaveDetected() {
    return state->conflictingSaveDetected;
}

bool AndroidSaveStorage::Exists(const std::string& saveName) {
    return localSaveStorage->Exists(saveName);
}

std::shared_ptr<SaveData> AndroidSaveStorage::LoadCreate(const std::string& saveName,
                                                         std::shared_ptr<SaveData> newObject) {
    if (!newObject) newObject = std::make_shared<SaveData>();
    state->prettyPrint = prettyPrint;
    state->verbose = verbose;
    // Creating the file through Save, not through the local storage directly, also queues its
    // first upload.
    if (!localSaveStorage->Exists(saveName)) Save(saveName, *newObject);
    return localSaveStorage->LoadCreate(saveName, newObject);
}

bool AndroidSaveStorage::TryLoad(const std::string& saveName, std::shared_ptr<SaveData>& data) {
    return localSaveStorage->TryLoad(saveName, data);
}

std::string AndroidSaveStorage::Serialize(const SaveData& saveData) const {
    std::string text = saveData.ToJson();
    return prettyPrint ? text : JsonSerializer::Minify(text);
}

void AndroidSaveStorage::QueueUpload(const std::string& saveName, std::string text, bool syncFirst) {
    state->prettyPrint = prettyPrint;
    state->verbose = verbose;
    CloudSaveQueue::Instance().Enqueue("upload", [st = state, saveName, text = std::move(text), syncFirst] {
        return UploadJob(st, saveName, text, syncFirst);
    });
}

bool AndroidSaveStorage::Save(const std::string& saveName, const SaveData& saveData) {
    state->Info("Saving...");
    // The result speaks for the local write only: if that fails nothing is uploaded, and an upload
    // that fails later shows in the log, not here.
    if (!localSaveStorage->Save(saveName, saveData)) return false;
    QueueUpload(saveName, Serialize(saveData), true);
    return true;
}

bool AndroidSaveStorage::ReplaceSave(const std::string& saveName, const SaveData& saveData) {
    state->Info("Saving...");
    if (!localSaveStorage->Save(saveName, saveData)) return false;
    // The cloud follows this document: no sync may compare it with the older copy and write that back.
    ++state->replacements;
    // Uploads that Save queued earlier now skip their comparison and go out first; this document
    // is queued behind them and so is the last to reach the cloud.
    state->syncComplete = true;
    // Answers a sync still waiting in the queue, whose job then finds its future ready and returns
    // an empty routine. A sync already begun has cleared queuedSync and is caught by the count
    // instead.
    if (state->queuedSync) {
        state->queuedSync->SetValue(true);
        state->queuedSync.reset();
    }
    QueueUpload(saveName, Serialize(saveData), false);
    return true;
}

std::optional<std::string> AndroidSaveStorage::GetSaveAsJson(const std::string& saveName) {
    return localSaveStorage->GetSaveAsJson(saveName);
}

std::optional<ISaveStorage::PendingOperation> AndroidSaveStorage::SyncFromCloud(const std::string& saveName) {
    state->prettyPrint = prettyPrint;
    state->verbose = verbose;
    // Two requests made before the queued sync begins get the same future and cause one download.
    if (state->queuedSync) return *state->queuedSync;
    eng::Future<bool> done;
    // This copy, the job's and the caller's must share one result, because ReplaceSave completes
    // the sync through this one.
    state->queuedSync = done;
    CloudSaveQueue::Instance().Enqueue("sync", [st = state, saveName, done] {
        // A replacing write in the meantime answered it already.
        if (done.IsReady()) return eng::Routine();
        return SyncJob(st, saveName, done);
    });
    return done;
}

eng::Future<std::optional<eng::SavedGameMetadata>> AndroidSaveStorage::FetchSavedGameMetaAsync(
    const std::string& saveName) {
    eng::Future<std::optional<SavedGameMetadata>> out;
    // Started beside the job list, not enqueued in it: the job awaiting this result occupies the
    // runner, so a queued request would never get its turn. The three requests below do the same.
    CloudSaveQueue::Instance().StartRoutine(
        FetchRoutine(eng::Services::GamesService().FetchAllSavedGames(), saveName, out));
    return out;
}

eng::Future<std::optional<eng::SavedGameMetadata>> AndroidSaveStorage::OpenWithAutoConflictAsync(
    const std::string& saveName) {
    eng::Future<std::optional<SavedGameMetadata>> out;
    CloudSaveQueue::Instance().StartRoutine(
        OpenRoutine(eng::Services::GamesService().OpenSavedGame(saveName), out));
    return out;
}

eng::Future<std::optional<std::string>> AndroidSaveStorage::ReadBinaryAsync(
    const eng::SavedGameMetadata& metadata) {
    eng::Future<std::optional<std::string>> out;
    CloudSaveQueue::Instance().StartRoutine(
        ReadRoutine(eng::Services::GamesService().ReadSavedGameData(metadata), out));
    return out;
}

eng::Future<eng::SavedGameStatus> AndroidSaveStorage::CommitUpdateAsync(
    const eng::SavedGameMetadata& metadata, const std::string& description, const std::string& bytes) {
    eng::Future<SavedGameStatus> out;
    CloudSaveQueue::Instance().StartRoutine(
        CommitRoutine(eng::Services::GamesService().CommitSavedGame(metadata, description, bytes), out));
    return out;
}
