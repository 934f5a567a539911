#pragma once
#include <string>

#include "Tarnwick/BuildSettings.h"
#include "Tarnwick/GoogleSheetsImporterSettings.h"

// Settings of the makers' tools (release uploads, the sheet importer). Nothing in the running game
// reads them. Values that must stay private are never in the repository: Load() fills them from
//   1. `local-settings.json` in the repository root (untracked), e.g.
//        { "googleSheetsImporterSettings": { "googleSheetsUrlID": "...", "googleSheetsAPIKey": "..." },
//          "buildSettings": { "primaryStoreAppID": "..." } }
//   2. then the environment, which wins: ST_GOOGLE_SHEETS_URL_ID, ST_GOOGLE_SHEETS_API_KEY,
//      ST_GOOGLE_SHEETS_ADDRESS (the service's address, "sheetsUrlStart" in the file).
// Missing members keep their empty defaults. Nothing here ever writes a value to the log.
struct SO_TarnwickSettings {
    BuildSettings buildSettings;
    GoogleSheetsImporterSettings googleSheetsImporterSettings;

    static constexpr const char* LOCAL_SETTINGS_FILE = "local-settings.json";
    static constexpr const char* URL_ID_VARIABLE = "ST_GOOGLE_SHEETS_URL_ID";
    static constexpr const char* API_KEY_VARIABLE = "ST_GOOGLE_SHEETS_API_KEY";
    static constexpr const char* ADDRESS_VARIABLE = "ST_GOOGLE_SHEETS_ADDRESS";

    // Defaults, then the repository's local file (when present), then the environment.
    static SO_TarnwickSettings Load();
    // The path of the local file in the repository root.
    static std::string LocalSettingsPath();

    // Fills this record from a local settings file; false (logged, without any value) when the file
    // exists but cannot be read. A missing file is not an error.
    bool ReadFile(const std::string& path);
    // Takes the importer settings from the environment variables that are set and not empty.
    void ReadEnvironment();
};
