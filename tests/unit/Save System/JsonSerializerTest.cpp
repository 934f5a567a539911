/*
 * Saves a small record as JSON under the data folder, loads it back, and checks what happens when
 * the file is missing, damaged or badly named. The tests that touch the disk build their own
 * TestWorld, whose DataPath() is the root that JsonSerializer resolves folder and file names
 * against. Settings supplies the record, and its single Fields template names the members for both
 * directions.
 */
#include "Save System/JsonSerializer.h"

#include <gtest/gtest.h>

#include "engine/backends/null/TestWorld.h"

using namespace eng;

namespace {

struct Settings {
    std::string name = "default";
    int volume = 5;
    std::vector<std::string> tags;
    template <class Io>
    void Fields(Io& io) {
        io("name", name);
        io("volume", volume);
        io("tags", tags);
    }
};

TEST(JsonSerializerTest, WritesARecordInASubFolderAndReadsItBackCreatingItWhenMissing) {
    TestWorld w;
    Settings defaults;
    defaults.volume = 7;
    // No file exists yet, so the load hands back the given defaults (volume 7, not the 5 of a new
    // Settings) and writes them out, creating the folder.
    Settings first = JsonSerializer::Load("Config", "settings", defaults);
    EXPECT_EQ(first.volume, 7);
    const std::string path = Files::Join(w.DataPath(), "Config/settings.json");
    EXPECT_TRUE(Files::Exists(path));

    // The volume stays 5 here while the later load is given a default of 7, so reading 5 proves
    // that the value came from the file.
    Settings changed;
    changed.name = "with \"quotes\" and  spaces";
    changed.tags = {"a", "b"};
    ASSERT_TRUE(JsonSerializer::Save(changed, "Config", "settings", false));
    EXPECT_EQ(Files::ReadText(path).value_or("").find('\n'), std::string::npos);
    Settings back = JsonSerializer::Load("Config", "settings", defaults);
    EXPECT_EQ(back.name, changed.name);
    EXPECT_EQ(back.tags, changed.tags);
    EXPECT_EQ(back.volume, 5);
}

TEST(JsonSerializerTest, ADamagedFileGivesTheDefaultAndIsLeftAlone) {
    TestWorld w;
    Files::CreateDirectories(Files::Join(w.DataPath(), "Config"));
    const std::string path = Files::Join(w.DataPath(), "Config/settings.json");
    // Broken syntax, a root that is no object, and a member of the wrong type.
    for (const std::string text : {"{ nope", "[]", R"({"volume": "loud"})"}) {
        SCOPED_TRACE(text);
        Files::WriteText(path, text);
        w.log().Clear();
        EXPECT_EQ(JsonSerializer::Load("Config", "settings", Settings{}).name, "default");
        EXPECT_TRUE(w.log().Contains(LogType::Error, "Could not read " + path));
        EXPECT_EQ(Files::ReadText(path), text);
    }
}

TEST(JsonSerializerTest, NamesThatLeaveTheDataFolderAreRefused) {
    TestWorld w;
    // A folder may be nested but must not climb out: "a/../.." enters a, returns to the root and
    // then leaves it. A file name may hold no separator at all.
    for (auto [folder, file] : std::vector<std::pair<std::string, std::string>>{{"..", "x"},
                                                                                {"a/../..", "x"},
                                                                                {"/etc", "x"},
                                                                                {"Config", "../x"},
                                                                                {"Config", ""},
                                                                                {"Config", "a/b"}}) {
        SCOPED_TRACE(folder + " | " + file);
        EXPECT_FALSE(JsonSerializer::Save(Settings{}, folder, file));
        EXPECT_EQ(JsonSerializer::FilePath(folder, file), std::nullopt);
    }
    EXPECT_TRUE(JsonSerializer::FilePath("Nested/Folder", "file").has_value());
}

// The string value contains an escaped quote and ends in an escaped backslash, so the scan has to
// step over escape pairs to know where the string really closes.
TEST(JsonSerializerTest, MinifyDropsOnlyTheWhitespaceBetweenTokens) {
    EXPECT_EQ(
        JsonSerializer::Minify("{\n  \"a b\": [1.0, 2E+21],\n  \"c\": \"x \\\" y\\\\\", \"d\": null\n}"),
        "{\"a b\":[1.0,2E+21],\"c\":\"x \\\" y\\\\\",\"d\":null}");
}

}  // namespace
