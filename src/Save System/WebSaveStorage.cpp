/*
 * Stores each document as JSON text under one preferences key and reads it back through the
 * current registry. Loading tries the stored text first; if it can't be read, the text is copied
 * to a backup key before the new document takes over the main one.
 */
#include "Save System/WebSaveStorage.h"

#include "General/StaticData.h"
#include "Save System/FileSystemSaveStorage.h"
#include "Save System/JsonSerializer.h"
#include "Save System/SaveData.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace {
// Finds a key not yet in use, so an earlier backup with the same stamp is not overwritten. For key
// "json_save" and stamp S it tries "json_save.S.bak", then "json_save.S.1.bak", then
// "json_save.S.2.bak".
std::string BackupKey(const std::string& key) {
    std::string base = key + "." + FileSystemSaveStorage::BackupStamp();
    std::string candidate = base + ".bak";
    for (int n = 1; eng::Prefs::HasKey(candidate); ++n) candidate = base + "." + std::to_string(n) + ".bak";
    return candidate;
}
}  // namespace

bool WebSaveStorage::Exists(const std::string& saveName) {
    return eng::Prefs::HasKey(Key(saveName));
}

// Missing or empty text gives false without a log line; text that fails to parse gives false with
// the reason logged. `data` is null in both cases.
bool WebSaveStorage::TryLoad(const std::string& saveName, std::shared_ptr<SaveData>& data) {
    data = nullptr;
    std::string text = eng::Prefs::GetString(Key(saveName));
    if (text.empty()) return false;
    std::string error;
    data = SaveData::FromJson(text, StaticData::Current(), &error);
    if (!data) {
        eng::Log::Error("Failed to load save " + saveName + ": " + error);
        return false;
    }
    return true;
}

std::shared_ptr<SaveData> WebSaveStorage::LoadCreate(const std::string& saveName,
                                                     std::shared_ptr<SaveData> newObject) {
    if (!newObject) newObject = std::make_shared<SaveData>();
    if (Exists(saveName)) {
        std::shared_ptr<SaveData> loaded;
        if (TryLoad(saveName, loaded)) return loaded;
        std::string backup = BackupKey(Key(saveName));
        // The copy has to come before the Save below, which overwrites the main key.
        eng::Prefs::SetString(backup, eng::Prefs::GetString(Key(saveName)));
        eng::Log::Warning("Moved the unreadable save aside to the preference " + backup);
    }
    Save(saveName, *newObject);
    return newObject;
}

bool WebSaveStorage::Save(const std::string& saveName, const SaveData& saveData) {
    std::string text = saveData.ToJson();
    eng::Prefs::SetString(Key(saveName), prettyPrint ? text : JsonSerializer::Minify(text));
    // The text is held by the store at once; writing the store's file logs its own failure.
    eng::Prefs::Save();
    // True means the text was handed to the store, not that its file was written.
    return true;
}

// Gives the text exactly as stored, without parsing it, so even an unreadable save can be
// exported.
std::optional<std::string> WebSaveStorage::GetSaveAsJson(const std::string& saveName) {
    if (!Exists(saveName)) {
        eng::Log::Error("No stored save " + saveName + " in the preferences");
        return std::nullopt;
    }
    return eng::Prefs::GetString(Key(saveName));
}
