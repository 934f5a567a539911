/*
 * Checks how a settings object is filled from its defaults, a JSON file and environment variables,
 * with a non-empty variable taking precedence over the file. The file tests write their JSON into
 * the TestWorld's data folder, read it into a settings object, then check both the fields and the
 * captured log, because a key's text must not show up there. ReadFile has to run before
 * ReadEnvironment for that precedence to be tested.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Tarnwick/SO_Bool.h"
#include "Tarnwick/SO_TarnwickSettings.h"
#include "engine/backends/null/TestWorld.h"

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // stop being valid after setenv or unsetenv. A null value removes the variable, while ""
    // leaves it present but empty.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is removed again rather
    // than left behind as an empty one.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the destructor reads it again.
    const char* name_;
    std::optional<std::string> old_;
};

// The temporary stream is destroyed at the end of its statement, which flushes and closes the
// file, so callers can read the path at once. The file name is fixed: a second call with the same
// folder replaces the earlier text.
std::string WriteFile(const std::string& folder, const std::string& text) {
    std::string path = (std::filesystem::path(folder) / "local-settings.json").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

TEST(SO_TarnwickSettings, EverythingIsEmptyByDefault) {
    SO_TarnwickSettings settings;
    EXPECT_TRUE(settings.googleSheetsImporterSettings.googleSheetsUrlID.empty());
    EXPECT_TRUE(settings.googleSheetsImporterSettings.googleSheetsAPIKey.empty());
    EXPECT_FALSE(settings.googleSheetsImporterSettings.IsComplete());
    EXPECT_TRUE(settings.buildSettings.primaryStoreAppID.empty());
    EXPECT_FALSE(SO_Bool{}.isOn);
    EXPECT_EQ(std::filesystem::path(SO_TarnwickSettings::LocalSettingsPath()),
              std::filesystem::path(ST_SOURCE_DIR) / "local-settings.json");
}

TEST(SO_TarnwickSettings, ReadsTheLocalFileInPlace) {
    eng::TestWorld w;
    std::string path = WriteFile(w.DataPath(), R"({
        "googleSheetsImporterSettings": { "googleSheetsUrlID": "sheet-123", "googleSheetsAPIKey": "key-abc" },
        "buildSettings": { "primaryStoreUserName": "builder", "unknown": "ignored" },
        "somethingElse": 5
    })");
    SO_TarnwickSettings settings;
    // Set to a non-default value first, so the check below can tell a member that was left alone
    // from one reset to empty.
    settings.buildSettings.primaryStoreAppID = "kept";
    EXPECT_TRUE(settings.ReadFile(path));
    EXPECT_EQ(settings.googleSheetsImporterSettings.googleSheetsUrlID, "sheet-123");
    EXPECT_EQ(settings.googleSheetsImporterSettings.googleSheetsAPIKey, "key-abc");
    EXPECT_TRUE(settings.googleSheetsImporterSettings.IsComplete());
    EXPECT_EQ(settings.buildSettings.primaryStoreUserName, "builder");
    EXPECT_EQ(settings.buildSettings.primaryStoreAppID, "kept");  // missing members keep their value
    EXPECT_FALSE(w.log().Contains("key-abc"));
}

TEST(SO_TarnwickSettings, AMissingFileIsFineAndABrokenOneNeverEchoesItsText) {
    eng::TestWorld w;
    SO_TarnwickSettings settings;
    EXPECT_TRUE(settings.ReadFile(w.DataPath() + "/absent.json"));
    EXPECT_TRUE(w.log().Entries().empty());

    // The first text is cut off inside the key's string; the second is well-formed JSON whose root
    // is an array instead of an object. Both must fail with an error in the log and leave the key
    // empty.
    for (const char* text :
         {R"({"googleSheetsImporterSettings": {"googleSheetsAPIKey": "key-secret)", R"(["key-secret"])"}) {
        w.log().Clear();
        std::string path = WriteFile(w.DataPath(), text);
        EXPECT_FALSE(settings.ReadFile(path));
        EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "Local settings"));
        EXPECT_FALSE(w.log().Contains("key-secret"));
        EXPECT_TRUE(settings.googleSheetsImporterSettings.googleSheetsAPIKey.empty());
    }

    w.log().Clear();
    // A number where a string is expected does not fail the whole file: the member stays empty and
    // the warning gives its name but not its value.
    std::string path =
        WriteFile(w.DataPath(), R"({"googleSheetsImporterSettings": {"googleSheetsAPIKey": 12345}})");
    EXPECT_TRUE(settings.ReadFile(path));
    EXPECT_TRUE(settings.googleSheetsImporterSettings.googleSheetsAPIKey.empty());
    EXPECT_TRUE(w.log().Contains(eng::LogType::Warning, "googleSheetsAPIKey"));
    EXPECT_FALSE(w.log().Contains("12345"));
}

TEST(SO_TarnwickSettings, TheEnvironmentWinsOverTheFile) {
    eng::TestWorld w;
    std::string path = WriteFile(w.DataPath(), R"({"googleSheetsImporterSettings":
        {"googleSheetsUrlID": "file-sheet", "googleSheetsAPIKey": "file-key"}})");
    {
        ScopedEnv id(SO_TarnwickSettings::URL_ID_VARIABLE, "env-sheet");
        ScopedEnv key(SO_TarnwickSettings::API_KEY_VARIABLE, "");  // set but empty: not used
        SO_TarnwickSettings settings;
        settings.ReadFile(path);
        settings.ReadEnvironment();
        EXPECT_EQ(settings.googleSheetsImporterSettings.googleSheetsUrlID, "env-sheet");
        EXPECT_EQ(settings.googleSheetsImporterSettings.googleSheetsAPIKey, "file-key");
    }
    {
        // The variable is unset here so that a value from the developer's own shell cannot reach
        // Load.
        ScopedEnv id(SO_TarnwickSettings::URL_ID_VARIABLE, nullptr);
        ScopedEnv key(SO_TarnwickSettings::API_KEY_VARIABLE, "env-key");
        SO_TarnwickSettings settings = SO_TarnwickSettings::Load();
        EXPECT_EQ(settings.googleSheetsImporterSettings.googleSheetsAPIKey, "env-key");
    }
    EXPECT_FALSE(w.log().Contains("env-key"));
}
