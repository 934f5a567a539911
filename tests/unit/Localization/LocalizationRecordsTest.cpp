/*
 * Joins the design sheets to the English string table. ReadSheet turns each CSV into rows keyed by
 * column name and drops those not marked for inclusion; the needs table then says how a sheet's id
 * becomes a key stem and which suffixes must exist for it in en.json. A tree without the sheets
 * skips the test instead of failing it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

// Every design record the game names on screen has its entries in the English table (the other
// locales are held to English by the content test). Reads the design sheets, so a designer who adds
// a row learns here that it still needs its text.

namespace {

using Row = std::map<std::string, std::string>;

// Enough CSV for the sheets: commas, double-quoted fields with doubled quotes, CRLF or LF.
std::vector<Row> ReadSheet(const std::string& path) {
    // An unreadable sheet gives no rows, which the test reports as a failure for that sheet.
    std::vector<Row> rows;
    auto text = eng::Files::ReadText(path);
    if (!text) return rows;
    // Starts with one empty record, so records.back() is valid from the first character on.
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text->size(); ++i) {
        char c = (*text)[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote: "say ""hi""" reads as say "hi".
            // This must be tested before the closing quote, or the field would end too early.
            if (c == '"' && i + 1 < text->size() && (*text)[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Commas and line breaks inside quotes are part of the field.
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(field);
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CRLF is consumed as one line end; otherwise each line would be followed by a blank
            // record.
            if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') ++i;
            records.back().push_back(field);
            field.clear();
            records.emplace_back();
        } else {
            field += c;
        }
    }
    // Keeps a last line that has no line end. After a final line end both parts are empty and
    // nothing is added.
    if (!field.empty() || !records.back().empty()) records.back().push_back(field);
    if (records.empty()) return rows;
    const auto& header = records.front();
    for (size_t r = 1; r < records.size(); ++r) {
        // A blank line is a record with one empty field, and the record opened after the final
        // line end has none; both are skipped.
        if (records[r].size() <= 1 && (records[r].empty() || records[r][0].empty())) continue;
        Row row;
        // Pairs fields with headers up to the shorter of the two, so a short row simply lacks its
        // last columns.
        for (size_t c = 0; c < header.size() && c < records[r].size(); ++c) row[header[c]] = records[r][c];
        auto inc = row.find("include");
        // Only the exact text "yes" keeps a row. A sheet without the column, or a row too short to
        // reach it, is kept.
        if (inc != row.end() && inc->second != "yes") continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Ids that differ only after the first underscore share one set of entries: "Lucky Cat_2" gives
// "Lucky Cat". With no underscore, find returns npos and the whole id is kept.
std::string BeforeUnderscore(const std::string& id) {
    return id.substr(0, id.find('_'));
}

}  // namespace

TEST(LocalizationRecords, EveryNamedRecordHasItsEnglishEntries) {
    namespace fs = std::filesystem;
    fs::path sheets = fs::path(eng::Platform::AssetsPath()).parent_path() / "design" / "sheets";
    if (!fs::is_directory(sheets)) GTEST_SKIP() << "no design sheets in this tree";
    auto text =
        eng::Files::ReadText(eng::Files::Join(eng::Platform::AssetsPath(), "localization/UI/en.json"));
    ASSERT_TRUE(text);
    nlohmann::json en = nlohmann::json::parse(*text);

    struct Need {
        const char* sheet;
        std::string (*key)(const std::string& id);
        std::vector<const char*> suffixes;
        const char* onlyWhenColumnSet;  // optional suffix gated on a column (cosmetics' unlock text)
        const char* gatedSuffix;
    };
    // Must stay without captures, since only then does it convert to the plain function pointer in
    // Need.
    auto whole = [](const std::string& id) { return id; };
    const Need needs[] = {
        {"Tickets.csv", BeforeUnderscore, {"_name", "_description"}, nullptr, nullptr},
        {"Upgrades.csv", BeforeUnderscore, {"_name"}, nullptr, nullptr},
        {"Perks.csv", whole, {"_name", "_description"}, nullptr, nullptr},
        {"Achievements.csv", whole, {"_name", "_description"}, nullptr, nullptr},
        {"Loans.csv", whole, {"_name", "_description"}, nullptr, nullptr},
        {"Challenges.csv",
         whole,
         {"_name", "_description", "_rewardDescription"},
         "unlockCondition",
         "_unlockDescription"},
        {"Cosmetics.csv", whole, {"_name"}, "unlockDescription", "_unlockDescription"},
    };
    for (const auto& need : needs) {
        std::vector<Row> rows = ReadSheet((sheets / need.sheet).string());
        EXPECT_FALSE(rows.empty()) << need.sheet;
        for (const Row& row : rows) {
            auto id = row.find("id");
            ASSERT_NE(id, row.end()) << need.sheet << " has no id column";
            std::string stem = need.key(id->second);
            for (const char* suffix : need.suffixes)
                EXPECT_TRUE(en.contains(stem + suffix))
                    << need.sheet << ": no entry '" << stem << suffix << "'";
            // gatedSuffix is read only behind this check, so a row in needs sets both pointers or
            // neither.
            if (need.onlyWhenColumnSet) {
                auto gate = row.find(need.onlyWhenColumnSet);
                if (gate != row.end() && !gate->second.empty()) {
                    EXPECT_TRUE(en.contains(stem + need.gatedSuffix))
                        << need.sheet << ": no entry '" << stem << need.gatedSuffix << "'";
                }
            }
        }
    }
}
