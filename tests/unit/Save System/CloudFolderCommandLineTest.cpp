// The executable with --cloud-folder: the setting is kept, and the save written when the game quits
// reaches the cloud folder before the program ends.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Files.h"
#include "engine/services/GamesService.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell and appends what it prints to `output`. Returns its
// exit code, or -1 when the pipe could not be opened or the child did not exit normally.
int Execute(const std::string& args, std::string& output) {
    // The arguments reach the shell unchanged, so the caller quotes its own paths. Error output
    // joins the same pipe and so appears in the assertion text.
    std::string cmd = std::string("\"") + ST_EXECUTABLE + "\" " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) output += buf.data();
    // The output is drained first, so a child with much to print is not stuck on a full pipe.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CloudFolderCommandLine, TheLastSaveIsMirroredBeforeTheGameEndsAndTheFolderIsKept) {
    const fs::path root =
        fs::temp_directory_path() / ("scratch-table-cloud-cli-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The space in the folder name shows that it survives the command line and reaches the
    // settings whole.
    const fs::path data = root / "data", cloud = root / "Synced Folder";
    const char* cache = std::getenv("ST_TEST_CACHE");
    const std::string cacheArg = cache && *cache ? std::string(" --cache-dir \"") + cache + "\"" : "";
    std::string output;
    ASSERT_EQ(Execute("--headless --frames 240 --scene Game --data-dir \"" + data.string() + "\" --cloud-folder \"" +
                          cloud.string() + "\"" + cacheArg,
                      output),
              0)
        << output;
    const auto saved = eng::Files::ReadText((data / "save.json").string());
    const auto mirrored = eng::Files::ReadText((cloud / "save.savedgame").string());
    ASSERT_TRUE(saved && mirrored) << output;
    std::string description, bytes;
    // The cloud file wraps the save together with a description, so it is unpacked before its
    // bytes can be compared with the local file.
    ASSERT_TRUE(eng::LocalGamesService::DecodeSavedGame(*mirrored, description, bytes));
    EXPECT_EQ(bytes, *saved) << "the cloud holds the save written at quitting";
    EXPECT_EQ(description.rfind("Saved ", 0), 0u);
    EXPECT_TRUE(fs::exists(cloud / "achievements.json"));
    // The folder is a setting from now on.
    const auto prefs = eng::Files::ReadText((data / "prefs.json").string()).value_or("");
    EXPECT_NE(prefs.find("CloudSaveFolder"), std::string::npos);
    EXPECT_NE(prefs.find("Synced Folder"), std::string::npos);
    fs::remove_all(root);
}

}  // namespace
