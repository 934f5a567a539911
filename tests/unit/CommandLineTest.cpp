/*
 * Runs the built game as a child process and checks what a caller outside can see: the exit code,
 * the printed text and the JSON map written at exit. Execute launches it and collects the result;
 * the runs of 90 and 120 frames also get CacheArgs joined onto their arguments. Tests that need
 * files use a temp folder with the test's process id in its name, so test processes running side
 * by side keep apart, and they clear it before and after. The codes expected are 0 for success, 1
 * for a data check that found failures and 2 for arguments the game refuses.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// code is the child's exit status, 0 to 255, or -1 when the pipe or fork failed or a signal ended
// the child, so -1 can't be mistaken for a status.
struct ExeResult {
    int code;
    std::string output;
};

// Runs the game with an argument vector (no shell), stdout and stderr together.
ExeResult Execute(std::vector<std::string> args) {
    // execv below takes the first entry as the path to run, and the program sees it as argv[0].
    args.insert(args.begin(), ST_EXECUTABLE);
    ExeResult r{-1, ""};
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        // Both streams share one pipe, so a single read loop gets them. The copies at 1 and 2 stay
        // open when the original descriptors are closed.
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        // The pointers refer to the strings in args, which must stay unchanged until execv; the
        // null entry marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers
        // inherited from the test process, which would otherwise run or print twice.
        _exit(127);
    }
    // The parent must give up its own write end, or read would never report the end of the output
    // and the loop would hang.
    close(fds[1]);
    // The output is drained before waitpid: a child that fills the pipe blocks until someone
    // reads, so waiting first could leave both processes stuck.
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// An unset or empty variable adds no arguments, and the game runs without --cache-dir.
std::vector<std::string> CacheArgs() {
    const char* cache = std::getenv("ST_TEST_CACHE");
    if (!cache || !*cache) return {};
    return {"--cache-dir", cache};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

TEST(CommandLine, HeadlessRunOf120FramesExitsCleanly) {
    ExeResult r = Execute(Join({"--headless", "--frames", "120", "--seed", "7"}, CacheArgs()));
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(CommandLine, HelpVersionAndBadOptions) {
    ExeResult help = Execute({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("--ui-map"), std::string::npos);
    ExeResult version = Execute({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.output.find("scratch-table "), std::string::npos);
    // Bad arguments give 2, so a script can tell them from a failed check, which gives 1.
    ExeResult unknown = Execute({"--bogus"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.output.find("unknown option"), std::string::npos);
    ExeResult badFrames = Execute({"--headless", "--frames", "abc"});
    EXPECT_EQ(badFrames.code, 2);
    ExeResult missing = Execute({"--seed"});
    EXPECT_EQ(missing.code, 2);
    ExeResult badRenderer = Execute({"--headless", "--frames", "1", "--renderer", "vulkan"});
    EXPECT_EQ(badRenderer.code, 2);
    EXPECT_NE(badRenderer.output.find("auto, software, opengl or opengles2"), std::string::npos);
    EXPECT_NE(help.output.find("--renderer"), std::string::npos);
    ExeResult noMap = Execute({"--headless", "--ui-map"});
    EXPECT_EQ(noMap.code, 2);
    EXPECT_NE(help.output.find("--scene"), std::string::npos);
    // Scene names are matched with their case: "Game" is accepted in the next test, "game" is
    // refused here.
    for (const char* scene : {"Persistent", "game", ""}) {
        ExeResult badScene = Execute({"--headless", "--frames", "1", "--scene", scene});
        EXPECT_EQ(badScene.code, 2) << scene;
        EXPECT_NE(badScene.output.find("--scene takes \"Main Menu\" or \"Game\""), std::string::npos)
            << badScene.output;
    }
}

// The map a tool outside reads to find the shop's first row: written at exit with the scene, the
// time scale, the transition and the controls in window pixels.
TEST(CommandLine, UiMapTellsWhereTheShopRowIs) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("scratch-table-uimap-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The space in the name shows that the path arrives as one argument; no shell splits it.
    const fs::path map = dir / "ui map.json";
    ExeResult r = Execute(Join({"--headless", "--frames", "90", "--seed", "3", "--scene", "Game", "--data-dir",
                                (dir / "data").string(), "--ui-map", map.string()},
                               CacheArgs()));
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(map);
    ASSERT_TRUE(in) << "no map written";
    const nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["scene"], "Game");
    EXPECT_EQ(doc["timeScale"], 1.0);
    EXPECT_TRUE(doc["transition"].contains("state"));
    EXPECT_EQ(doc["money"], 1.0);
    // Without this flag a map that lacks the row would pass, since the checks inside the loop
    // would not run.
    bool row = false;
    for (const auto& c : doc["controls"])
        if (c["label"] == "Day Job") {
            row = true;
            const auto& rect = c["rect"];
            EXPECT_GT(rect[2].get<double>(), 0);
            EXPECT_GE(rect[0].get<double>(), 0);
            // The left edge plus the width must stay within the screen's width: on a screen 1280
            // wide, 1000 + 300 = 1300 would fail.
            EXPECT_LE(rect[0].get<double>() + rect[2].get<double>(), doc["screen"][0].get<double>());
            EXPECT_TRUE(c["reachable"].get<bool>());
        }
    EXPECT_TRUE(row) << doc.dump(1);
    EXPECT_TRUE(doc["tableItems"].is_array());
    fs::remove_all(dir);
}

// A player's start: the main menu, its first launch's consent popup up and the version shown.
TEST(CommandLine, TheGameStartsInTheMainMenu) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("scratch-table-start-" + std::to_string(::getpid()));
    // Only cleared, not created: the folder has to come from the game's own run before the map can
    // be there.
    fs::remove_all(dir);
    const fs::path map = dir / "map.json";
    ExeResult r = Execute(Join({"--headless", "--frames", "90", "--data-dir", (dir / "data").string(), "--ui-map",
                                map.string()},
                               CacheArgs()));
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(map);
    ASSERT_TRUE(in) << "no map written";
    const nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["scene"], "Main Menu");
    EXPECT_EQ(doc["timeScale"], 1.0);
    bool consent = false;
    for (const auto& c : doc["controls"])
        if (c["path"].get<std::string>().find("Data Consent Popup") != std::string::npos) consent = true;
    EXPECT_TRUE(consent) << doc.dump(1);
    fs::remove_all(dir);
}

// The data check over the shipped assets passes; over a copy without its art it fails and says why.
TEST(CommandLine, CheckDataPassesOnTheShippedDataAndListsWhatFails) {
    namespace fs = std::filesystem;
    ExeResult shipped = Execute({"--check-data"});
    EXPECT_EQ(shipped.code, 0) << shipped.output;
    EXPECT_NE(shipped.output.find("data check passed"), std::string::npos) << shipped.output;

    const fs::path dir =
        fs::temp_directory_path() / ("scratch-table-checkdata-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    // Just the data tables are copied, so the sprite folders they rely on are absent and the check
    // has something to report.
    fs::copy(fs::path(ST_SOURCE_DIR) / "assets" / "data", dir / "assets" / "data",
             fs::copy_options::recursive);
    ExeResult broken = Execute({"--check-data", "--assets-dir", (dir / "assets").string()});
    EXPECT_EQ(broken.code, 1) << broken.output;
    EXPECT_NE(broken.output.find("FAILED S1"), std::string::npos) << broken.output;
    EXPECT_NE(broken.output.find("no folder sprites/Tickets/Sprites"), std::string::npos) << broken.output;
    EXPECT_NE(broken.output.find("sprites/Perks"), std::string::npos) << "the pending folders are named";
    EXPECT_NE(broken.output.find("data check failed"), std::string::npos);
    fs::remove_all(dir);

    // dir was removed just above, so this path can't exist. That is a refused argument (2), not a
    // check that ran and failed (1).
    ExeResult nowhere = Execute({"--check-data", "--assets-dir", (dir / "nothing").string()});
    EXPECT_EQ(nowhere.code, 2) << nowhere.output;
}
