/*
 * Builds the tools' settings record in layers, where each later layer overwrites only what it
 * actually supplies. Load starts from the defaults, lets ReadFile copy in the members found in the
 * JSON file, then lets ReadEnvironment replace the importer's three strings. Section and
 * ReadString do the tolerant part: an absent member is passed over silently, and one of the wrong
 * kind costs a warning and leaves the field as it was.
 */
#include "Tarnwick/SO_TarnwickSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace {

// Copies a string member into `field`; other kinds are skipped with a line that names the member only.
void ReadString(const nlohmann::ordered_json& object, const char* member, std::string& field) {
    auto it = object.find(member);
    if (it == object.end()) return;
    if (!it->is_string()) {
        eng::Log::Warning(std::string("Local settings: \"") + member + "\" is not a string; it was ignored");
        return;
    }
    field = it->get<std::string>();
}

// The result points into `root`, so it is usable only while the parsed document lives. Null covers
// both an absent section and one of the wrong kind; callers skip it the same way.
const nlohmann::ordered_json* Section(const nlohmann::ordered_json& root, const char* name) {
    auto it = root.find(name);
    if (it == root.end()) return nullptr;
    if (!it->is_object()) {
        eng::Log::Warning(std::string("Local settings: \"") + name + "\" is not an object; it was ignored");
        return nullptr;
    }
    return &*it;
}

}  // namespace

SO_TarnwickSettings SO_TarnwickSettings::Load() {
    SO_TarnwickSettings settings;
    // The result is deliberately unused here: after a failed read the record still holds its
    // defaults, and the environment can still fill the importer's part.
    settings.ReadFile(LocalSettingsPath());
    settings.ReadEnvironment();
    return settings;
}

std::string SO_TarnwickSettings::LocalSettingsPath() {
    return (std::filesystem::path(ST_SOURCE_DIR) / LOCAL_SETTINGS_FILE).string();
}

bool SO_TarnwickSettings::ReadFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports trouble without throwing. A missing file returns true and
    // leaves every field untouched.
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::Log::Error("Local settings: could not open " + path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parse without exceptions: a parse error's message quotes the text around it, which may be a key.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    // With exceptions off, a syntax error comes back as a discarded value. Valid JSON of another
    // kind, such as an array, is refused too, because the member lookups below need an object.
    if (root.is_discarded() || !root.is_object()) {
        eng::Log::Error("Local settings: " + path + " is not a JSON object; its values were not used");
        return false;
    }
    if (const auto* importer = Section(root, "googleSheetsImporterSettings")) {
        ReadString(*importer, "googleSheetsUrlID", googleSheetsImporterSettings.googleSheetsUrlID);
        ReadString(*importer, "googleSheetsAPIKey", googleSheetsImporterSettings.googleSheetsAPIKey);
        ReadString(*importer, "sheetsUrlStart", googleSheetsImporterSettings.sheetsUrlStart);
    }
    if (const auto* build = Section(root, "buildSettings")) {
        ReadString(*build, "primaryStoreAppID", buildSettings.primaryStoreAppID);
        ReadString(*build, "primaryStoreDepotID", buildSettings.primaryStoreDepotID);
        ReadString(*build, "primaryStoreUserName", buildSettings.primaryStoreUserName);
        ReadString(*build, "secondaryStoreProjectName", buildSettings.secondaryStoreProjectName);
        ReadString(*build, "secondaryStoreUserName", buildSettings.secondaryStoreUserName);
    }
    return true;
}

void SO_TarnwickSettings::ReadEnvironment() {
    // The test on the first character makes a variable set to an empty string count as unset, so
    // it cannot wipe out a value the file supplied.
    if (const char* v = std::getenv(URL_ID_VARIABLE); v && *v)
        googleSheetsImporterSettings.googleSheetsUrlID = v;
    if (const char* v = std::getenv(API_KEY_VARIABLE); v && *v)
        googleSheetsImporterSettings.googleSheetsAPIKey = v;
    if (const char* v = std::getenv(ADDRESS_VARIABLE); v && *v) googleSheetsImporterSettings.sheetsUrlStart = v;
}
