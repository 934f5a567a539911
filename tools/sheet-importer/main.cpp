// Converts the design sheets (design/sheets/*.csv) into the eleven documents the game reads
// (assets/data/*.json). Run from anywhere:
//   sheet-importer [--sheets DIR] [--out DIR] [--check]
// --check writes nothing and exits 1 when a committed document differs from what the sheets give.
#include <cstdio>
#include <memory>
#include <string>

#include "General/GoogleSheetsImporter.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

int main(int argc, char** argv) {
    eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Warning));
    std::string root = ST_SOURCE_DIR;
    std::string sheets = eng::Files::Join(root, "design/sheets");
    std::string out = eng::Files::Join(root, "assets/data");
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--sheets" && i + 1 < argc)
            sheets = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--check")
            check = true;
        else {
            std::fprintf(stderr, "usage: sheet-importer [--sheets DIR] [--out DIR] [--check]\n");
            return 2;
        }
    }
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
        if (current && *current == doc.text) continue;
        if (check) {
            std::fprintf(stderr, "out of date: %s\n", path.c_str());
            ++differing;
            continue;
        }
        std::string error;
        if (!eng::Files::WriteAtomic(path, doc.text, &error)) {
            std::fprintf(stderr, "sheet-importer: could not write %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return differing ? 1 : 0;
}
