/*
 * Keeps achievements and saved games as files in one folder and answers through futures.
 * Achievements live in a list in memory that is read from disk on first use and written back
 * whole, all on the calling thread. Saved games are checked on the calling thread, then read or
 * written by jobs on a worker that is created on demand. A saved game has to be opened before it
 * can be read or committed, because both calls require metadata marked as open. The base class
 * answers saved game calls with an error for services that do not override them.
 */
#include "engine/services/GamesService.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/services/ServiceWorker.h"

namespace eng {

const char* SavedGameStatusName(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success:
            return "Success";
        case SavedGameStatus::TimeoutError:
            return "TimeoutError";
        case SavedGameStatus::InternalError:
            return "InternalError";
        case SavedGameStatus::AuthenticationError:
            return "AuthenticationError";
        case SavedGameStatus::BadInputError:
            return "BadInputError";
    }
    // Reached by a value that no case names, such as an integer cast to the enum, so callers get a
    // printable name for it too.
    return "Unknown";
}

// These four defaults return futures that already hold InternalError, so a caller waiting on a
// service without saved games gets an answer instead of hanging.
Future<SavedGameResult<std::vector<SavedGameMetadata>>> IGamesService::FetchAllSavedGames() {
    return Future<SavedGameResult<std::vector<SavedGameMetadata>>>::FromValue(
        {SavedGameStatus::InternalError, {}});
}
Future<SavedGameResult<SavedGameMetadata>> IGamesService::OpenSavedGame(const std::string&) {
    return Future<SavedGameResult<SavedGameMetadata>>::FromValue({SavedGameStatus::InternalError, {}});
}
Future<SavedGameResult<std::string>> IGamesService::ReadSavedGameData(const SavedGameMetadata&) {
    return Future<SavedGameResult<std::string>>::FromValue({SavedGameStatus::InternalError, {}});
}
Future<SavedGameStatus> IGamesService::CommitSavedGame(const SavedGameMetadata&, const std::string&,
                                                       const std::string&) {
    return Future<SavedGameStatus>::FromValue(SavedGameStatus::InternalError);
}

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::InternalError: return "InternalError";
        case SignInStatus::NetworkError: return "NetworkError";
        case SignInStatus::DeveloperError: return "DeveloperError";
    }
    return "Unknown";
}

}  // namespace eng

// ---- local achievements --------------------------------------------------------------------------

namespace eng {

// Touches no file: the achievements are read by the first call that needs them. With an empty
// folder they stay in memory, while opening, reading and committing saved games fail.
LocalGamesService::LocalGamesService(std::string folder) : folder_(std::move(folder)) {}

// The worker finishes the file work already given before the service goes away.
LocalGamesService::~LocalGamesService() = default;

std::string LocalGamesService::DefaultFolder() {
    std::string chosen = Prefs::GetString(CLOUD_FOLDER_PREF, "");
    if (!chosen.empty()) return chosen;
    return Files::Join(Platform::PersistentDataPath(), CLOUD_FOLDER_NAME);
}

void LocalGamesService::EnsureLoaded() {
    if (loaded_) return;
    // Set before the file is read, so a missing or damaged file is tried and logged once, and the
    // list in memory is what counts from then on.
    loaded_ = true;
    if (folder_.empty()) return;
    const std::string path = Files::Join(folder_, ACHIEVEMENTS_FILE);
    std::optional<std::string> text = Files::ReadText(path);
    if (!text) return;  // nothing stored yet
    // With exceptions off, text that is not JSON gives a discarded value. That value is not an
    // object, so the check below catches it as well.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*text, nullptr, /*allow_exceptions*/ false);
    if (!doc.is_object() || !doc.contains("achievements") || !doc["achievements"].is_array()) {
        Log::Error("Local games service: " + path + " is damaged; achievements start empty");
        return;
    }
    for (const auto& entry : doc["achievements"]) {
        // One malformed entry is skipped without losing the others. Further down, a "completed"
        // that is not a boolean counts as false, and of two entries with the same id the first
        // wins.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        GamesAchievement a;
        a.id = entry["id"].get<std::string>();
        a.completed =
            entry.contains("completed") && entry["completed"].is_boolean() && entry["completed"].get<bool>();
        bool known = false;
        for (const auto& existing : achievements_) known = known || existing.id == a.id;
        if (!known) achievements_.push_back(std::move(a));
    }
}

bool LocalGamesService::Store() {
    // Keeping achievements in memory only counts as stored; otherwise ReportProgress would take
    // every completion back.
    if (folder_.empty()) return true;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& a : achievements_) list.push_back({{"id", a.id}, {"completed", a.completed}});
    nlohmann::ordered_json doc = {{"achievements", list}};
    std::string error;
    Files::CreateDirectories(folder_);
    if (Files::WriteAtomic(Files::Join(folder_, ACHIEVEMENTS_FILE), doc.dump(2), &error)) return true;
    Log::Error("Local games service: could not store achievements: " + error);
    return false;
}

// Adds the ids not known yet and leaves the others with their completed state; nothing is removed.
// Each id is checked against the growing list, so {"a", "a"} adds one entry, and the file is
// written at most once per call.
void LocalGamesService::DeclareAchievements(const std::vector<std::string>& ids) {
    EnsureLoaded();
    bool changed = false;
    for (const auto& id : ids) {
        bool known = false;
        for (const auto& a : achievements_) known = known || a.id == id;
        if (!known) {
            achievements_.push_back({id, false});
            changed = true;
        }
    }
    if (changed) Store();
}

Future<bool> LocalGamesService::ReportProgress(const std::string& id, double progress) {
    EnsureLoaded();
    GamesAchievement* found = nullptr;
    for (auto& a : achievements_)
        if (a.id == id) found = &a;
    // Like a hosted service, only registered achievements take progress.
    if (!found) return Future<bool>::FromValue(false);
    // Partial progress is accepted but not kept: 99.9 answers true and changes nothing, 100
    // completes. A repeated report of a completed achievement answers true without another write.
    if (progress < 100 || found->completed) return Future<bool>::FromValue(true);
    // The flag has to change before Store, which writes the list itself. The pointer into the list
    // stays valid because nothing is added in between.
    found->completed = true;
    if (Store()) return Future<bool>::FromValue(true);
    found->completed = false;  // not stored: the next synchronisation tries again
    return Future<bool>::FromValue(false);
}

Future<std::vector<GamesAchievement>> LocalGamesService::LoadAchievements() {
    EnsureLoaded();
    return Future<std::vector<GamesAchievement>>::FromValue(achievements_);
}

// ---- local saved games ---------------------------------------------------------------------------

namespace {

// First line of each saved game file. DecodeSavedGame refuses a file that starts otherwise, so
// changing this text makes existing saved games unreadable.
constexpr const char* SAVED_GAME_MAGIC = "ScratchTableSavedGame 1";

namespace fs = std::filesystem;

// Reads a whole file of at most `limit` bytes; false for a missing, unreadable or larger one.
bool ReadLimited(const std::string& path, int64_t limit, std::string& out, bool& tooLarge) {
    // Cleared first, so it is true on return only when the size was over the limit, which lets the
    // caller log that case separately.
    tooLarge = false;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) return false;
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<int64_t>(size) > limit) {
        tooLarge = true;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(static_cast<size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives fewer bytes and is refused.
    if (in.gcount() != static_cast<std::streamsize>(size)) return false;
    // A file that grew while it was read is not taken whole either.
    return in.peek() == std::char_traits<char>::eof();
}

}  // namespace

// The name becomes a file name in the folder. "slot 1.v2" passes, while ".." fails on its leading
// dot and "a/b" on the slash. The ranges are spelled out so the result does not depend on the
// locale, and bytes of non-ASCII letters fail.
bool LocalGamesService::IsValidSavedGameName(const std::string& fileName) {
    if (fileName.empty() || fileName.size() > 100 || fileName[0] == '.') return false;
    for (unsigned char c : fileName) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                  c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Writes the magic line, a JSON header line and the raw bytes. The description "Day 3" with the
// bytes "abc" gives the header {"bytes":3,"description":"Day 3"}. The JSON dump escapes line
// breaks inside the description, so the header stays on one line.
std::string LocalGamesService::EncodeSavedGame(const std::string& description, const std::string& bytes) {
    nlohmann::json header = {{"bytes", bytes.size()}, {"description", description}};
    return std::string(SAVED_GAME_MAGIC) + "\n" + header.dump() + "\n" + bytes;
}

bool LocalGamesService::DecodeSavedGame(const std::string& file, std::string& description,
                                        std::string& bytes) {
    const std::string magic = std::string(SAVED_GAME_MAGIC) + "\n";
    if (file.compare(0, magic.size(), magic) != 0) return false;
    // Finds the end of the header. Only this first line break matters, so the payload may contain
    // any bytes, line breaks included.
    size_t end = file.find('\n', magic.size());
    if (end == std::string::npos || end - magic.size() > 4096) return false;
    nlohmann::json header = nlohmann::json::parse(file.substr(magic.size(), end - magic.size()), nullptr,
                                                  /*allow_exceptions*/ false);
    // Requiring an unsigned number refuses negative and fractional counts before the conversion
    // below.
    if (!header.is_object() || !header.contains("bytes") || !header["bytes"].is_number_unsigned() ||
        !header.contains("description") || !header["description"].is_string())
        return false;
    const uint64_t count = header["bytes"].get<uint64_t>();
    // A header that says 3 followed by only "ab" leaves 2 bytes and fails. Both outputs are
    // assigned after this check, so a refused file leaves them as they were.
    if (file.size() - (end + 1) != count) return false;  // torn or padded: not this commit
    description = header["description"].get<std::string>();
    bytes = file.substr(end + 1);
    return true;
}

// Created by the first saved game job, so a service used only for achievements has none and
// WaitForFileWork returns at once.
ServiceWorker& LocalGamesService::Worker() {
    if (!worker_) worker_ = std::make_shared<ServiceWorker>();
    return *worker_;
}

void LocalGamesService::WaitForFileWork() {
    if (worker_) worker_->Drain();
}

Future<SavedGameResult<std::vector<SavedGameMetadata>>> LocalGamesService::FetchAllSavedGames() {
    Future<SavedGameResult<std::vector<SavedGameMetadata>>> answer;
    if (folder_.empty()) {
        answer.SetValue({SavedGameStatus::Success, {}});
        return answer;
    }
    // The job holds its own folder string and future and does not capture this, so it reads no
    // members from the worker. The captured future is the one returned to the caller, and each
    // path through the job must set it.
    Worker().Post([folder = folder_, answer]() mutable {
        SavedGameResult<std::vector<SavedGameMetadata>> result{SavedGameStatus::Success, {}};
        std::error_code ec;
        // A folder that does not exist yet means nothing was saved, which is a success with an
        // empty list.
        if (!fs::is_directory(folder, ec)) {
            answer.SetValue(std::move(result));
            return;
        }
        const std::string extension = SAVED_GAME_EXTENSION;
        // If the folder cannot be opened, the iterator starts at its end and the loop is skipped;
        // ec is examined afterwards.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::error_code fileError;
            if (!entry.is_regular_file(fileError)) continue;
            const std::string name = entry.path().filename().string();
            // A file named with the extension alone is skipped too, since it would leave an empty
            // name.
            if (name.size() <= extension.size() ||
                name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
                continue;
            SavedGameMetadata meta;
            meta.fileName = name.substr(0, name.size() - extension.size());
            // The same rule as in OpenSavedGame, so a listed name is not refused there as bad
            // input.
            if (!IsValidSavedGameName(meta.fileName)) continue;
            auto written = entry.last_write_time(fileError);
            if (!fileError) {
                // The file clock may count from another epoch than the system clock, so the file's
                // age is carried over: one written 5000 ms ago becomes system time now minus 5000
                // ms.
                auto since = written - fs::file_time_type::clock::now() + std::chrono::system_clock::now();
                meta.lastModifiedMilliseconds =
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::time_point_cast<std::chrono::system_clock::duration>(since)
                            .time_since_epoch())
                        .count();
            }
            result.value.push_back(std::move(meta));
        }
        if (ec) {
            Log::Error("Local games service: could not list " + folder + ": " + ec.message());
            // A listing that failed drops the entries already found, so a partial list is not
            // taken for the whole.
            result.status = SavedGameStatus::InternalError;
            result.value.clear();
        }
        answer.SetValue(std::move(result));
    });
    return answer;
}

Future<SavedGameResult<SavedGameMetadata>> LocalGamesService::OpenSavedGame(const std::string& fileName) {
    Future<SavedGameResult<SavedGameMetadata>> answer;
    // A missing folder is reported ahead of a bad name, as InternalError.
    if (!IsValidSavedGameName(fileName) || folder_.empty()) {
        answer.SetValue(
            {folder_.empty() ? SavedGameStatus::InternalError : SavedGameStatus::BadInputError, {}});
        return answer;
    }
    Worker().Post([folder = folder_, fileName, answer]() mutable {
        SavedGameMetadata meta;
        meta.fileName = fileName;
        meta.isOpen = true;
        std::string file, description, bytes;
        bool tooLarge = false;
        // A file that is missing or cannot be decoded still opens with Success, just without a
        // description, which is how a new saved game begins. Damage is reported by
        // ReadSavedGameData.
        if (ReadLimited(Files::Join(folder, fileName + SAVED_GAME_EXTENSION), MAX_SAVED_GAME_BYTES + 4096,
                        file, tooLarge) &&
            DecodeSavedGame(file, description, bytes))
            meta.description = description;
        answer.SetValue({SavedGameStatus::Success, meta});
    });
    return answer;
}

Future<SavedGameResult<std::string>> LocalGamesService::ReadSavedGameData(const SavedGameMetadata& opened) {
    Future<SavedGameResult<std::string>> answer;
    // FetchAllSavedGames does not mark its entries as open, so they have to pass through
    // OpenSavedGame first.
    if (!opened.isOpen || !IsValidSavedGameName(opened.fileName) || folder_.empty()) {
        answer.SetValue({SavedGameStatus::BadInputError, {}});
        return answer;
    }
    Worker().Post([folder = folder_, name = opened.fileName, answer]() mutable {
        const std::string path = Files::Join(folder, name + SAVED_GAME_EXTENSION);
        if (!Files::Exists(path)) {
            answer.SetValue({SavedGameStatus::Success, {}});  // a new saved game holds nothing yet
            return;
        }
        std::string file, description, bytes;
        bool tooLarge = false;
        if (!ReadLimited(path, MAX_SAVED_GAME_BYTES + 4096, file, tooLarge)) {
            Log::Error(tooLarge ? "Local games service: the saved game " + name + " is too large to read"
                                : "Local games service: could not read the saved game " + name);
            answer.SetValue({SavedGameStatus::InternalError, {}});
            return;
        }
        // The read limit has 4096 bytes on top for the lines ahead of the payload, so the payload
        // is measured again once it is separated.
        if (!DecodeSavedGame(file, description, bytes) ||
            static_cast<int64_t>(bytes.size()) > MAX_SAVED_GAME_BYTES) {
            Log::Error("Local games service: the saved game " + name + " is damaged");
            answer.SetValue({SavedGameStatus::InternalError, {}});
            return;
        }
        answer.SetValue({SavedGameStatus::Success, std::move(bytes)});
    });
    return answer;
}

Future<SavedGameStatus> LocalGamesService::CommitSavedGame(const SavedGameMetadata& opened,
                                                           const std::string& description,
                                                           const std::string& bytes) {
    Future<SavedGameStatus> answer;
    if (!opened.isOpen || !IsValidSavedGameName(opened.fileName) || folder_.empty() ||
        static_cast<int64_t>(bytes.size()) > MAX_SAVED_GAME_BYTES) {
        answer.SetValue(SavedGameStatus::BadInputError);
        return answer;
    }
    // The file text is encoded here on the calling thread, so the job owns all it writes and the
    // caller may change its strings right after the call.
    Worker().Post([folder = folder_, name = opened.fileName, file = EncodeSavedGame(description, bytes),
                   answer]() mutable {
        std::string error;
        // A false result counts as failure only when the folder is not there either.
        if (!Files::CreateDirectories(folder) && !Files::Exists(folder)) {
            Log::Error("Local games service: could not create " + folder);
            answer.SetValue(SavedGameStatus::InternalError);
            return;
        }
        // Through a temporary file, synced, then renamed: a crash never leaves half a saved game.
        if (!Files::WriteAtomic(Files::Join(folder, name + SAVED_GAME_EXTENSION), file, &error)) {
            Log::Error("Local games service: could not store the saved game " + name + ": " + error);
            answer.SetValue(SavedGameStatus::InternalError);
            return;
        }
        answer.SetValue(SavedGameStatus::Success);
    });
    return answer;
}

}  // namespace eng
