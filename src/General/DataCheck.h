#pragma once
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class StaticData;

// The rules the shipped design tables and art keep (design/sheets/README.md lists them by the same
// ids). `scratch-table --check-data` and the content test run the same rules: each names what breaks in
// the game when the data does not keep it, and lists every row that breaks it.
class DataCheck {
public:
    using Faults = std::vector<std::string>;

    // What the rules read: the registry as the game loads it, the documents as written (member order
    // and repeated keys included), the sheets when the source tree is at hand.
    struct Input {
        StaticData* data = nullptr;
        std::array<nlohmann::ordered_json, 11> documents;  // DESIGN_TABLES order; null when unreadable
        std::array<std::vector<std::string>, 11> repeatedKeys;
        std::string assetsFolder;
        std::string sheetsFolder;  // empty: no sheets to check
        std::vector<std::string> loadErrors;
    };

    struct Rule {
        const char* id;    // "T1", as in the README
        const char* text;  // what the rule promises
        std::function<Faults(const Input&)> check;
    };

    struct Result {
        const Rule* rule;
        Faults faults;
    };

    static const std::vector<Rule>& Rules();

    // Sprite folders whose art is still being drawn: a missing one is named in the output, not failed.
    // A folder drops out of this list when its art lands.
    static const std::vector<std::string>& PendingSpriteFolders();

    // Loads `assetsFolder` (documents, sprites, templates) and runs every rule. Needs a running engine
    // (a headless one will do).
    static std::vector<Result> Run(const std::string& assetsFolder, const std::string& sheetsFolder);

    // Runs the rules and prints the outcome: every failed rule with its faults, the pending folders, a
    // summary line. 0 when every rule holds, else 1.
    static int RunAndReport(const std::string& assetsFolder, const std::string& sheetsFolder, std::FILE* out);
};
