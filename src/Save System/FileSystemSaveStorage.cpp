/*
 * Turns save names into file paths and reads, writes and sets aside the JSON documents stored
 * there. Each operation on a save name begins with SavePath, which checks the names and makes the
 * folder, so even a question like Exists can create that folder. LoadCreate ties the rest
 * together: it tries TryLoad, has MoveAside rename a file that gave no document, and stores the
 * fresh one through Save. No document is cached here, so each call goes back to the disk.
 */
#include "Save System/FileSystemSaveStorage.h"

#include <cstdio>

#include "General/JsonCodec.h"
#include "General/StaticData.h"
#include "Save System/JsonSerializer.h"
#include "Save System/SaveData.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace {
// An empty text counts as blank too, because the loop then finds nothing to object to.
bool IsBlank(const std::string& text) {
    for (unsigned char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return false;
    return true;
}

bool IsJsonNull(const std::string& text) {
    size_t first = text.find_first_not_of(" \n\r\t");
    size_t last = text.find_last_not_of(" \n\r\t");
    // The npos test must come first, since compare throws when its start lies past the end of the
    // text. For " null\n" the trimmed range runs from 1 to 4, so four characters are compared.
    return first != std::string::npos && text.compare(first, last - first + 1, "null") == 0;
}
}  // namespace

FileSystemSaveStorage::FileSystemSaveStorage()
    : writer([](const std::string& path, const std::string& text, std::string* error) {
          return eng::Files::WriteAtomic(path, text, error);
      }) {}

std::optional<std::string> FileSystemSaveStorage::SavePath(const std::string& saveName) {
    // The save name has to be a single file name, while saveDirectory may name nested folders such
    // as "a/b". An empty saveDirectory is allowed and skips its check.
    if (!JsonSerializer::IsPlainName(saveName) ||
        (!saveDirectory.empty() && !JsonSerializer::IsPlainName(saveDirectory, true))) {
        eng::Log::Error("Refusing save name \"" + saveName + "\" in folder \"" + saveDirectory +
                        "\": it must be a plain file name");
        return std::nullopt;
    }
    std::string dir = eng::Platform::PersistentDataPath();
    if (!saveDirectory.empty()) dir = eng::Files::Join(dir, saveDirectory);
    if (!eng::Files::Exists(dir) && !eng::Files::CreateDirectories(dir)) {
        eng::Log::Error("Could not create the save folder " + dir);
        return std::nullopt;
    }
    return eng::Files::Join(dir, saveName + ".json");
}

std::string FileSystemSaveStorage::BackupStamp() {
    std::tm local = eng::Clock::LocalTime(eng::Clock::Now());
    char stamp[80];
    // A std::tm counts years from 1900 and months from 0, hence the two corrections: a tm_mon of 0
    // is printed as 01. Zero padding keeps the fields at a fixed width, so backup names sort by
    // time.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

std::string FileSystemSaveStorage::BackupPath(const std::string& path) {
    std::string base = path + "." + BackupStamp();
    std::string candidate = base + ".bak";
    // Two damaged loads within one second would otherwise land on the same name.
    for (int n = 1; eng::Files::Exists(candidate); ++n) candidate = base + "." + std::to_string(n) + ".bak";
    return candidate;
}

bool FileSystemSaveStorage::Exists(const std::string& saveName) {
    std::optional<std::string> path = SavePath(saveName);
    // A refused name answers false, the same as a missing file; only the log tells them apart.
    return path && eng::Files::Exists(*path);
}

bool FileSystemSaveStorage::TryLoad(const std::string& saveName, std::shared_ptr<SaveData>& data) {
    // Cleared before anything can fail, so a false result never leaves the caller holding an
    // earlier document.
    data = nullptr;
    std::optional<std::string> path = SavePath(saveName);
    // A save that does not exist is an ordinary case and returns without an error line of its own,
    // unlike the failures below.
    if (!path || !eng::Files::Exists(*path)) return false;
    auto fail = [&](const std::string& why) {
        eng::Log::Error("Failed to load save " + saveName + ": " + why);
        return false;
    };
    std::optional<std::string> text = eng::Files::ReadText(*path);
    if (!text) return fail("cannot read " + *path);
    if (IsBlank(*text)) return fail("the file is empty");
    // A file holding only null has no document in it, so it gives false without an error being
    // logged. LoadCreate still moves such a file aside.
    if (IsJsonNull(*text)) return false;
    std::string error;
    // FromJson gives null and fills in the error when the text does not fit, which the next line
    // turns into a logged failure.
    data = SaveData::FromJson(*text, StaticData::Current(), &error);
    if (!data) return fail(error);
    return true;
}

// False means the file still lies at its old path. LoadCreate relies on that answer to know
// whether it may write there.
bool FileSystemSaveStorage::MoveAside(const std::string& path) {
    std::string backup = BackupPath(path);
    std::string error;
    if (!eng::Files::Move(path, backup, &error)) {
        eng::Log::Error("Could not move corrupted file: " + error);
        return false;
    }
    eng::Log::Warning("Moved the unreadable save aside to " + backup);
    return true;
}

std::shared_ptr<SaveData> FileSystemSaveStorage::LoadCreate(const std::string& saveName,
                                                            std::shared_ptr<SaveData> newObject) {
    // Callers may pass null; replacing it here is what lets every return below hand back a real
    // document.
    if (!newObject) newObject = std::make_shared<SaveData>();
    std::optional<std::string> path = SavePath(saveName);
    // Without a usable path nothing can be stored, so the game gets a document that exists in
    // memory only.
    if (!path) return newObject;
    if (eng::Files::Exists(*path)) {
        std::shared_ptr<SaveData> loaded;
        if (TryLoad(saveName, loaded)) return loaded;
        if (!MoveAside(*path)) {
            // The damaged file could not be kept under another name: leave it where it is rather than
            // write over it. The game runs on the fresh document; the next save replaces the file.
            eng::Log::Error("Keeping the unreadable save " + *path + " untouched for now");
            return newObject;
        }
    }
    // Reached when there was no file or the old one has been moved away. The result is not
    // checked: Save logs its own failure, and the caller gets the document either way.
    Save(saveName, *newObject);
    return newObject;
}

bool FileSystemSaveStorage::Save(const std::string& saveName, const SaveData& saveData) {
    std::optional<std::string> path = SavePath(saveName);
    if (!path) {
        eng::Log::Error("Save failed: no valid path for save " + saveName);
        return false;
    }
    std::string text = saveData.ToJson();
    if (!prettyPrint) text = JsonSerializer::Minify(text);
    std::string error;
    bool written = false;
    // The writer is a replaceable function and may throw. Catching here turns an exception into
    // the same logged false as an ordinary failed write.
    try {
        written = writer(*path, text, &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (written) return true;
    eng::Log::Error("Save failed: " + (error.empty() ? std::string("unknown error") : error));
    // A failed write can leave its temporary file behind. Only that file is removed; the save
    // under its real name is not touched here.
    std::string tmp = *path + ".tmp";
    if (eng::Files::Exists(tmp)) eng::Files::Remove(tmp);
    return false;
}

std::optional<std::string> FileSystemSaveStorage::GetSaveAsJson(const std::string& saveName) {
    std::optional<std::string> path = SavePath(saveName);
    if (!path) return std::nullopt;
    // Here a missing file is logged as an error, whereas TryLoad passes over it quietly.
    if (!eng::Files::Exists(*path)) {
        eng::Log::Error("No stored save " + saveName + " to read: " + *path + " does not exist");
        return std::nullopt;
    }
    std::optional<std::string> text = eng::Files::ReadText(*path);
    if (!text) eng::Log::Error("Could not read the save file " + *path);
    return text;
}
