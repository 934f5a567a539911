// Two copies of the game on one data folder: the second one says so and leaves without writing.
#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ExeRun {
    int code = -1;
    std::string output;
};

ExeRun Execute(const std::string& args) {
    std::string cmd = std::string("\"") + ST_EXECUTABLE + "\" " + args + " 2>&1";
    ExeRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct DataFolderLockTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("scratch-table-lock-" + std::to_string(::getpid()));
    std::string cacheArg;
    DataFolderLockTest() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const char* cache = std::getenv("ST_TEST_CACHE");
        if (cache && *cache) cacheArg = std::string(" --cache-dir \"") + cache + "\"";
    }
    ~DataFolderLockTest() override { fs::remove_all(folder); }
};

TEST_F(DataFolderLockTest, OneHolderAtATimeAndTheLockEndsWithItsHolder) {
    eng::DataFolderLock first, second;
    ASSERT_TRUE(first.Acquire(folder.string()));
    // flock locks belong to the open file, so a second holder in the same process is refused too.
    std::string error;
    EXPECT_FALSE(second.Acquire(folder.string(), &error));
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_NE(error.find("another copy of the game"), std::string::npos);
    first.Release();
    EXPECT_TRUE(second.Acquire(folder.string()));
}

TEST_F(DataFolderLockTest, ASecondCopyOnTheSameFolderLeavesWithoutWriting) {
    {
        eng::DataFolderLock running;  // the first copy
        ASSERT_TRUE(running.Acquire(folder.string()));
        ExeRun second = Execute("--headless --frames 30 --data-dir \"" + folder.string() + "\"" + cacheArg);
        EXPECT_EQ(second.code, 1) << second.output;
        EXPECT_NE(second.output.find("already running with the data folder"), std::string::npos)
            << second.output;
        EXPECT_EQ(Names(folder), std::vector<std::string>{".lock"}) << "no save, log or settings written";
    }
    // Once the first copy is gone the game starts on the folder as usual.
    // In the game itself, which stores a save there.
    ExeRun alone =
        Execute("--headless --frames 30 --scene Game --data-dir \"" + folder.string() + "\"" + cacheArg);
    EXPECT_EQ(alone.code, 0) << alone.output;
    EXPECT_TRUE(fs::exists(folder / "save.json"));
}

}  // namespace
