#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {
struct ExeResult {
    int code;
    std::string output;
};

ExeResult Execute(const std::string& args) {
    std::string cmd = std::string("\"") + ST_EXECUTABLE + "\" " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ExeResult r{-1, ""};
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
}  // namespace

TEST(CommandLine, HeadlessRunOf120FramesExitsCleanly) {
    const char* cache = std::getenv("ST_TEST_CACHE");
    std::string cacheArg = cache && *cache ? std::string(" --cache-dir \"") + cache + "\"" : "";
    ExeResult r = Execute("--headless --frames 120 --seed 7" + cacheArg);
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(CommandLine, HelpVersionAndBadOptions) {
    ExeResult help = Execute("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    ExeResult version = Execute("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.output.find("scratch-table "), std::string::npos);
    ExeResult unknown = Execute("--bogus");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.output.find("unknown option"), std::string::npos);
    ExeResult badFrames = Execute("--headless --frames abc");
    EXPECT_EQ(badFrames.code, 2);
    ExeResult missing = Execute("--seed");
    EXPECT_EQ(missing.code, 2);
    ExeResult badRenderer = Execute("--headless --frames 1 --renderer vulkan");
    EXPECT_EQ(badRenderer.code, 2);
    EXPECT_NE(badRenderer.output.find("auto, software, opengl or opengles2"), std::string::npos);
    EXPECT_NE(help.output.find("--renderer"), std::string::npos);
}
