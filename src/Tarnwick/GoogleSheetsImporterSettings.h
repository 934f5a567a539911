#pragma once
#include <string>

// The design spreadsheet and the access key the sheet importer uses. Both are empty in the code and
// in the repository; they come from the environment or the untracked local settings file
// (SO_TarnwickSettings::Load) and are never logged. The editor's masked display of these fields has
// no counterpart here.
struct GoogleSheetsImporterSettings {
    std::string googleSheetsUrlID;
    std::string googleSheetsAPIKey;
    // The service's spreadsheets address; empty: GoogleSheetsImporter::sheetsUrlStart. Plain http is
    // accepted for a server on this machine only (tests).
    std::string sheetsUrlStart;

    bool IsComplete() const { return !googleSheetsUrlID.empty() && !googleSheetsAPIKey.empty(); }
};
