#pragma once
#include <optional>
#include <string>

#include "General/JsonCodec.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

// Writes any record (one with a Fields list) as a JSON file `fileName + ".json"` in a sub-folder of the
// persistent data folder, and reads it back. Also the small text helpers the save storages share.
class JsonSerializer {
public:
    // Writes the record; false, with a logged error, when the names are not plain or the write fails.
    template <JsonRecord T>
    static bool Save(const T& object, const std::string& folder, const std::string& fileName,
                     bool prettyPrint = true) {
        std::optional<std::string> path = FilePath(folder, fileName);
        if (!path) return false;
        JsonWriter w;
        WriteJson(w, object);
        std::string error;
        if (!eng::Files::WriteAtomic(*path, prettyPrint ? w.Text() : Minify(w.Text()), &error)) {
            eng::Log::Error("Could not write " + *path + ": " + error);
            return false;
        }
        return true;
    }

    // Reads the record. A missing file is created from `defaultObject`, which is given back. A file
    // that does not read gives `defaultObject` with a logged error and is left as it is.
    template <JsonRecord T>
    static T Load(const std::string& folder, const std::string& fileName, const T& defaultObject) {
        std::optional<std::string> path = FilePath(folder, fileName);
        if (!path) return defaultObject;
        if (!eng::Files::Exists(*path)) {
            Save(defaultObject, folder, fileName);
            return defaultObject;
        }
        std::optional<std::string> text = eng::Files::ReadText(*path);
        Json json = text ? Json::parse(*text, nullptr, false) : Json(nullptr);
        if (!text || json.is_discarded() || !json.is_object()) {
            eng::Log::Error("Could not read " + *path + ": not a JSON object");
            return defaultObject;
        }
        T object = defaultObject;
        try {
            ReadJson(json, object);
        } catch (const JsonReadError& e) {
            eng::Log::Error("Could not read " + *path + ": " + e.what());
            return defaultObject;
        }
        return object;
    }

    // persistent data folder / folder / fileName + ".json", creating the folder. None, with a logged
    // error, when a name is not plain (see IsPlainName) or the folder cannot be made.
    static std::optional<std::string> FilePath(const std::string& folder, const std::string& fileName);

    // A name that stays inside its folder: not empty, not "." or "..", no path separators, no
    // control characters. Sub-folders ("a/b") are plain when each part is.
    static bool IsPlainName(const std::string& name, bool allowSubFolders = false);

    // The same JSON without the whitespace between tokens; strings and numbers are kept byte for byte
    // (re-dumping through a parser would change the number forms the save relies on).
    static std::string Minify(const std::string& text);
};
