#pragma once
// The small fixed set of design tables (tests/fixtures/sheets) converted in memory, and a scratch
// assets folder to load them from.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/GoogleSheetsImporter.h"
#include "engine/platform/Files.h"

inline std::string SourcePath(const std::string& relative) {
    return std::string(ST_SOURCE_DIR) + "/" + relative;
}

// A temporary assets folder holding the fixture documents under data/; removed with the object.
class FixtureAssets {
public:
    explicit FixtureAssets(const std::string& tag) {
        root = (std::filesystem::temp_directory_path() /
                ("scratch-table-assets-" + tag + "-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/data");
        auto docs = GoogleSheetsImporter::ConvertSheets(SourcePath("tests/fixtures/sheets"));
        EXPECT_TRUE(docs.has_value()) << "fixture sheets did not convert";
        if (docs)
            for (auto& d : *docs) {
                eng::Files::WriteText(root + "/data/" + d.name, d.text);
                documents.push_back(d);
            }
    }
    ~FixtureAssets() { std::filesystem::remove_all(root); }
    void AddFile(const std::string& relative, const std::string& text = "") {
        std::filesystem::path p = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(p.parent_path());
        eng::Files::WriteText(p.string(), text);
    }
    std::string root;
    std::vector<GoogleSheetsImporter::Document> documents;
};
