// Converts the design sheets (design/sheets/*.csv) into the eleven documents the game reads
// (assets/data/*.json). Run from anywhere:
//   sheet-importer [--sheets DIR] [--out DIR] [--check]
//   sheet-importer --fetch [--sheets DIR] [--out DIR] [--timeout SECONDS]
// --check writes nothing and exits 1 when a committed document differs from what the sheets give.
// --fetch reads the eleven sheets from the spreadsheet service instead (the spreadsheet id, the key
// and, if not the usual one, the service's address come from SO_TarnwickSettings: the environment
// or local-settings.json). Nothing is written unless every sheet came, parsed, and the CSV sheets
// they become convert to the same documents; then the sheets and the documents are written together.
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "General/DesignTables.h"
#include "General/GoogleSheetsImporter.h"
#include "RedactingLogSink.h"
#include "SheetFetcher.h"
#include "Tarnwick/SO_TarnwickSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

// One file to be written: its final path and its full contents.
struct OutFile {
    std::string path;
    std::string text;
};

// Every file to a temporary name first, then all renamed: a failed write leaves the old set whole.
bool WriteTogether(const std::vector<OutFile>& files) {
    // Runs parallel to files: once the first loop is done, temporaries[i] holds the text for
    // files[i].
    std::vector<std::string> temporaries;
    auto dropTemporaries = [&] {
        for (const auto& t : temporaries) eng::Files::Remove(t);
    };
    for (const auto& f : files) {
        // The temporary sits beside its target, so the later move is a rename within one folder
        // and not a copy across disks.
        const std::string temporary = f.path + ".fetch-tmp";
        if (!eng::Files::WriteText(temporary, f.text)) {
            eng::Log::Error("Could not write " + temporary + "; nothing written");
            dropTemporaries();
            return false;
        }
        temporaries.push_back(temporary);
    }
    // Reached only when every text has been written, so a failure in the loop above has replaced
    // no target. If the third of five writes fails, the first two temporaries are removed and all
    // five targets are untouched.
    for (size_t i = 0; i < files.size(); ++i) {
        std::string error;
        if (!eng::Files::Move(temporaries[i], files[i].path, &error)) {
            eng::Log::Error("Could not replace " + files[i].path + ": " + error);
            dropTemporaries();
            return false;
        }
        std::printf("wrote %s\n", files[i].path.c_str());
    }
    return true;
}

// Runs the whole --fetch path and returns the exit code. The order carries the guarantee:
// settings, address, every download and both conversions must succeed before a folder or file is
// touched.
int Fetch(const std::string& sheetsDir, const std::string& outDir, long timeoutSeconds) {
    const SO_TarnwickSettings settings = SO_TarnwickSettings::Load();
    const GoogleSheetsImporterSettings& importer = settings.googleSheetsImporterSettings;
    // From here on nothing reaches the terminal without the key taken out.
    eng::Log::ClearSinks();
    // The key is masked both as it stands and percent-encoded, since a message may quote either
    // form: a key of a+b would also appear as a%2Bb. The sink goes in before the first error below
    // can be logged.
    auto sink = std::make_shared<RedactingLogSink>(
        std::make_shared<eng::StderrSink>(eng::LogType::Info),
        std::vector<std::string>{importer.googleSheetsAPIKey,
                                 SheetFetcher::PercentEncode(importer.googleSheetsAPIKey)});
    eng::Log::AddSink(sink);
    if (!importer.IsComplete()) {
        eng::Log::Error(std::string("sheet-importer: the spreadsheet id and the key are not set (") +
                        SO_TarnwickSettings::URL_ID_VARIABLE + ", " + SO_TarnwickSettings::API_KEY_VARIABLE +
                        " or " + SO_TarnwickSettings::LOCAL_SETTINGS_FILE + "); nothing fetched");
        return 1;
    }
    SheetFetcher::Settings fetch;
    // An address from the settings wins; an empty one falls back to the importer's built-in start.
    fetch.address =
        importer.sheetsUrlStart.empty() ? GoogleSheetsImporter::sheetsUrlStart : importer.sheetsUrlStart;
    fetch.spreadsheetId = importer.googleSheetsUrlID;
    fetch.apiKey = importer.googleSheetsAPIKey;
    fetch.timeoutSeconds = timeoutSeconds;
    SheetFetcher fetcher(fetch);
    std::string addressError;
    // SheetFetcher::Fetch repeats this check for each sheet. Doing it here reports a bad address
    // once, before any request is prepared.
    if (!fetcher.CheckAddress(&addressError)) {
        eng::Log::Error("sheet-importer: " + addressError + "; nothing fetched");
        return 1;
    }

    // Global setup comes before the first easy handle. Each handle is closed inside
    // SheetFetcher::Fetch, so none is left when the matching cleanup runs after the loop.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::vector<std::optional<GoogleSheetsJSONWrapper>> sheets;
    bool ok = true;
    // Sheets are stored in table order, and the code below relies on it: index i means the same
    // table in sheets, csvTexts and DESIGN_TABLES.
    for (const auto& table : DESIGN_TABLES) {
        auto text = fetcher.Fetch(table.sheet);
        std::optional<GoogleSheetsJSONWrapper> sheet;
        // No text means the fetcher has already logged why, so only a reply that cannot be read
        // gets a message here.
        if (text) sheet = GoogleSheetsImporter::ReadResponse(*text);
        if (text && !sheet)
            eng::Log::Error(std::string("Sheet \"") + table.sheet + "\": the reply is not a values response");
        // Values in another order would have rows and columns exchanged. Resetting the sheet makes
        // it count as missing, which ends the loop.
        if (sheet && sheet->majorDimension != "ROWS") {
            eng::Log::Error(std::string("Sheet \"") + table.sheet + "\" came in " + sheet->majorDimension +
                            " order, not ROWS");
            sheet.reset();
        }
        ok = ok && sheet.has_value();
        sheets.push_back(std::move(sheet));
        if (!ok) break;  // one sheet short is no set; spare the service the rest
    }
    curl_global_cleanup();
    // Past this point every entry of sheets holds a value, which the dereference in the CSV loop
    // needs.
    if (!ok) {
        eng::Log::Error("sheet-importer: not every sheet was fetched; nothing written");
        return 1;
    }

    // The same sheets are converted twice, straight from the replies and by way of their CSV
    // texts. A later run without --fetch reads the CSV files, so both routes have to give the same
    // documents.
    auto documents = GoogleSheetsImporter::ConvertResponses(sheets);
    std::vector<std::string> csvTexts;
    for (const auto& sheet : sheets) csvTexts.push_back(GoogleSheetsImporter::ToCsv(*sheet));
    auto fromCsv = GoogleSheetsImporter::ConvertSheetTexts(csvTexts);
    if (!documents || !fromCsv) {
        eng::Log::Error("sheet-importer: the fetched sheets did not convert; nothing written");
        return 1;
    }
    for (size_t i = 0; i < documents->size(); ++i) {
        // Compares the full text, so a difference in spacing alone also stops the run. The first
        // mismatch ends it.
        if ((*documents)[i].text != (*fromCsv)[i].text) {
            eng::Log::Error("sheet-importer: \"" + std::string(DESIGN_TABLES[i].sheet) +
                            "\" converts differently once kept as a CSV sheet (a note row or a blank row?); "
                            "nothing written");
            return 1;
        }
    }

    eng::Files::CreateDirectories(sheetsDir);
    eng::Files::CreateDirectories(outDir);
    // Sheets and documents go into one list so that a failed temporary write for either kind
    // leaves both kinds as they were.
    std::vector<OutFile> files;
    for (size_t i = 0; i < DESIGN_TABLES.size(); ++i)
        files.push_back(
            {eng::Files::Join(sheetsDir, std::string(DESIGN_TABLES[i].sheet) + ".csv"), csvTexts[i]});
    for (const auto& doc : *documents) files.push_back({eng::Files::Join(outDir, doc.name), doc.text});
    return WriteTogether(files) ? 0 : 1;
}

}  // namespace

// Exit code 2 means the arguments were wrong, 1 that the work failed or --check found a
// difference, and 0 success.
int main(int argc, char** argv) {
    // Serves the local conversion; Fetch clears it and installs its redacting sink instead.
    eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Warning));
    std::string root = ST_SOURCE_DIR;
    std::string sheets = eng::Files::Join(root, "design/sheets");
    std::string out = eng::Files::Join(root, "assets/data");
    bool check = false;
    bool fetch = false;
    long timeout = 30;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last fails the i + 1 test and falls through to
        // the usage text.
        if (arg == "--sheets" && i + 1 < argc) {
            sheets = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--fetch") {
            fetch = true;
        } else if (arg == "--timeout" && i + 1 < argc) {
            char* end = nullptr;
            timeout = std::strtol(argv[++i], &end, 10);
            // The end pointer must have reached the end of the text, so 30s is refused. An empty
            // argument parses as 0 and is refused by the sign test, which also matters because
            // libcurl takes a timeout of 0 as no limit.
            if (!end || *end || timeout <= 0) {
                std::fprintf(stderr, "sheet-importer: --timeout needs a whole number of seconds\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: sheet-importer [--sheets DIR] [--out DIR] [--check]\n"
                         "       sheet-importer --fetch [--sheets DIR] [--out DIR] [--timeout SECONDS]\n");
            return 2;
        }
    }
    if (fetch && check) {
        std::fprintf(stderr, "sheet-importer: --fetch and --check do not go together\n");
        return 2;
    }
    if (fetch) return Fetch(sheets, out, timeout);

    // All sheets are converted before the output folder is touched, so a bad sheet changes no
    // document.
    auto documents = GoogleSheetsImporter::ConvertSheets(sheets);
    if (!documents) {
        std::fprintf(stderr, "sheet-importer: the sheets in %s did not convert; nothing written\n",
                     sheets.c_str());
        return 1;
    }
    int differing = 0;
    if (!check) eng::Files::CreateDirectories(out);
    for (const auto& doc : *documents) {
        std::string path = eng::Files::Join(out, doc.name);
        auto current = eng::Files::ReadText(path);
        // A document that already matches is left alone and keeps its file time. One that cannot
        // be read counts as different.
        if (current && *current == doc.text) continue;
        // Goes on after a difference, so one --check run lists every outdated document.
        if (check) {
            std::fprintf(stderr, "out of date: %s\n", path.c_str());
            ++differing;
            continue;
        }
        std::string error;
        // Documents are replaced one at a time here, and the first failure ends the run.
        if (!eng::Files::WriteAtomic(path, doc.text, &error)) {
            std::fprintf(stderr, "sheet-importer: could not write %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    // The count rises only under --check, so a conversion that gets this far returns 0 even when
    // it rewrote files.
    return differing ? 1 : 0;
}
