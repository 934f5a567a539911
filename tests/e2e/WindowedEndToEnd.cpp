// The real executable in a real window: an X server of its own (Xvfb on a free display), the
// pointer moved by xdotool, where to click read from the game's --ui-map file. A new player (a fresh
// HOME, the game's own data folder in it) starts in the main menu, answers the consent popup, plays:
// the game comes in behind the wipe. They buy the Day Job card by its shop row, open it, scratch its
// window and cash out; Escape and the pause menu's main-menu button lead back to the menu, whose Play
// returns to the same table; the menu's Quit ends the game with code 0. A second start shows no
// popup and the same money and Day Job row (its level), and quits with a signal.
// Each step leaves a screenshot (written by the game itself) in the artifacts folder.
//
// usage: e2e_windowed SCRATCH_TABLE_EXECUTABLE ARTIFACTS_DIR
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Failure {
    std::string what;
};

[[noreturn]] void Fail(const std::string& what) {
    throw Failure{what};
}

void Log(const std::string& line) {
    std::printf("[e2e] %s\n", line.c_str());
    std::fflush(stdout);
}

// Starts a program from an argument vector (never a shell), with extra environment variables and
// stdout/stderr to `logFile` (or inherited). Keeps `keepFd` open in the child.
pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::string& logFile = "", int keepFd = -1, int closeFd = -1) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        const std::string key = s.substr(0, s.find('='));
        if (!env.count(key)) envStrings.push_back(s);
    }
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!logFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
    (void)keepFd;
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    return pid;
}

// Runs a program to its end; its exit code (-1 when it could not start or was killed).
int Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    pid_t pid = Spawn(args, env);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for a child to end within `seconds`; its exit code, or -2 on a timeout.
int WaitFor(pid_t pid, double seconds, int* signalOut = nullptr) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFSIGNALED(status) && signalOut) *signalOut = WTERMSIG(status);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -2;
}

bool Running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

// The X server on a display it picks itself (-displayfd), so parallel runs never collide.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) Fail("Xvfb cannot start: no pipe");
        pid_ = Spawn(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x900x24", "-nolisten", "tcp"},
            {}, "", fds[1], fds[0]);
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            Fail(
                "Xvfb cannot start: the program \"Xvfb\" was not found (scripts/install-deps installs xvfb)");
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 200) > 0) {
                char buf[32];
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                number.append(buf, static_cast<size_t>(n));
            }
            if (!Running(pid_)) break;
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            Stop();
            Fail("Xvfb cannot start: it reported no display within 15 s");
        }
        display_ = ":" + number;
    }
    ~XServer() { Stop(); }
    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (WaitFor(pid_, 5) == -2) {
                kill(pid_, SIGKILL);
                WaitFor(pid_, 5);
            }
            pid_ = -1;
        }
    }
    pid_t pid_ = -1;
    std::string display_;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One running copy of the game in the window, read through its UI map.
class Game {
public:
    // `home`: the player's home folder; the game keeps its saves and settings where it does for a
    // player (under it), as no data folder is given.
    Game(const std::string& exe, const std::string& display, const fs::path& home, const fs::path& artifacts,
         const std::string& tag)
        : display_(display),
          map_(artifacts / ("ui-map-" + tag + ".json")),
          shots_(artifacts / ("shots-" + tag)),
          artifacts_(artifacts),
          tag_(tag) {
        fs::create_directories(shots_);
        std::vector<std::string> args{exe,    "--windowed", "--ui-map",         map_.string(),
                                      "--seed", "5",          "--screenshot-dir", shots_.string()};
        if (const char* cache = std::getenv("ST_TEST_CACHE"); cache && *cache) {
            args.push_back("--cache-dir");
            args.push_back(cache);
        }
        env_ = {{"DISPLAY", display},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"HOME", home.string()},
                {"XDG_DATA_HOME", (home / ".local" / "share").string()}};
        // The X11 and GL driver libraries SDL loads keep a few hundred bytes to the end, some in a
        // library already unloaded (no name to suppress); the game's own leaks are checked by every
        // headless and SDL test, so only the leak report is off here. The other checks stay on.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env_["ASAN_OPTIONS"] = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
        pid_ = Spawn(args, env_, (artifacts / ("game-" + tag + ".log")).string());
        if (pid_ < 0) Fail("cannot start " + exe);
        Log("started the game (" + tag + ") on display " + display);
    }
    ~Game() {
        if (pid_ > 0 && Running(pid_)) {
            kill(pid_, SIGKILL);
            WaitFor(pid_, 5);
        }
    }

    // The newest map the game wrote (it replaces the file whole, so a read never sees half of one).
    json Map() {
        if (!Running(pid_)) Fail("the game (" + tag_ + ") ended early; see game-" + tag_ + ".log");
        std::string text = ReadFile(map_);
        json doc = json::parse(text, nullptr, false);
        if (!doc.is_discarded()) last_ = doc;
        return last_;
    }
    const json& LastMap() const { return last_; }

    json WaitUntil(const std::string& what, const std::function<bool(const json&)>& pred,
                   double seconds = 20) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            json m = Map();
            if (!m.is_null() && pred(m)) return m;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Fail("waited " + std::to_string(static_cast<int>(seconds)) + " s for " + what);
    }

    std::string Window() {
        if (!window_.empty()) return window_;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            const fs::path out = artifacts_ / "xdotool-search.txt";
            fs::remove(out);
            pid_t p = Spawn({"xdotool", "search", "--pid", std::to_string(pid_)}, env_, out.string());
            int status = 0;
            if (p > 0) waitpid(p, &status, 0);
            std::istringstream lines(ReadFile(out));
            std::string line;
            while (std::getline(lines, line))
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                    window_ = line;
            if (!window_.empty()) return window_;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        Fail("xdotool finds no window of the game");
    }

    void X(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        if (Run(args, env_) != 0) Fail("xdotool failed: " + args[1]);
    }
    std::vector<std::string> MoveTo(double x, double y) {
        return {"mousemove", "--window", Window(), std::to_string(std::lround(x)),
                std::to_string(std::lround(y))};
    }
    // Press and release with frames of the game between them, however slowly it runs: the release
    // waits for the second map written after the press (the first may have been begun before it).
    void Click(double x, double y) {
        auto a = MoveTo(x, y);
        for (const char* s : {"sleep", "0.1", "mousedown", "1"}) a.push_back(s);
        X(a);
        for (int write = 0; write < 2; ++write) {
            const json seen = Map()["frame"];
            WaitUntil(
                "the game to go on after the press", [&](const json& m) { return m["frame"] != seen; }, 10);
        }
        X({"mouseup", "1"});
    }
    // A held stroke through the points, a short pause at each.
    void Stroke(const std::vector<std::pair<double, double>>& points) {
        std::vector<std::string> a = MoveTo(points[0].first, points[0].second);
        for (const char* s : {"sleep", "0.1", "mousedown", "1"}) a.push_back(s);
        for (const auto& [x, y] : points) {
            auto m = MoveTo(x, y);
            a.insert(a.end(), m.begin(), m.end());
            a.push_back("sleep");
            a.push_back("0.04");
        }
        a.push_back("mouseup");
        a.push_back("1");
        X(a);
    }

    void Screenshot(const std::string& step) {
        ++shots_taken_;
        const fs::path shot = shots_ / ("shot-" + std::to_string(shots_taken_) + ".png");
        kill(pid_, SIGUSR1);
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end && !(fs::exists(shot) && fs::file_size(shot) > 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!fs::exists(shot)) Fail("no screenshot for " + step);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the file is written in one go
        const fs::path named = artifacts_ / (tag_ + "-" + std::to_string(shots_taken_) + "-" + step + ".png");
        fs::rename(shot, named);
        Log("screenshot " + named.filename().string());
    }

    // A key pressed and let go in the game's window.
    void Key(const std::string& key) {
        X({"windowfocus", "--sync", Window()});
        X({"key", "--clearmodifiers", key});
    }

    // Waits for the game to end by itself (its own Quit); fails unless it exits with 0.
    void WaitForExit(const std::string& why) {
        int sig = 0;
        const int code = WaitFor(pid_, 20, &sig);
        if (code == -2) Fail("the game did not end within 20 s of " + why);
        if (code != 0)
            Fail("the game ended with " + (sig ? "signal " + std::to_string(sig) : "code " + std::to_string(code)) +
                 " after " + why);
        pid_ = -1;
        Log("the game (" + tag_ + ") ended with code 0 after " + why);
    }

    // Quits with SIGTERM, as a desktop session's logout would; the game saves on the way out.
    void Quit() {
        kill(pid_, SIGTERM);
        int sig = 0;
        const int code = WaitFor(pid_, 20, &sig);
        if (code == -2) Fail("the game did not end within 20 s of SIGTERM");
        if (code != 0)
            Fail("the game ended with " +
                 (sig ? "signal " + std::to_string(sig) : "code " + std::to_string(code)));
        pid_ = -1;
        Log("the game (" + tag_ + ") quit on SIGTERM");
    }

private:
    std::string display_;
    fs::path map_, shots_, artifacts_;
    std::string tag_;
    std::map<std::string, std::string> env_;
    pid_t pid_ = -1;
    std::string window_;
    json last_;
    int shots_taken_ = 0;
};

const json* Control(const json& map, const std::string& label) {
    for (const json& c : map["controls"])
        if (c["label"] == label || c["name"] == label) return &c;
    return nullptr;
}

std::pair<double, double> Centre(const json& rect) {
    return {rect[0].get<double>() + rect[2].get<double>() / 2,
            rect[1].get<double>() + rect[3].get<double>() / 2};
}

bool Ready(const json& m, const std::string& row) {
    const json* c = Control(m, row);
    return m["scene"] == "Game" && m["transition"]["state"] != "covered" &&
           m["transition"]["state"] != "covering" && c && (*c)["reachable"].get<bool>();
}

// A reachable control of the given label whose path holds `pathPart`.
const json* ControlIn(const json& map, const std::string& pathPart, const std::string& label) {
    for (const json& c : map["controls"])
        if (c["path"].get<std::string>().find(pathPart) != std::string::npos &&
            (c["label"] == label || c["name"] == label) && c["reachable"].get<bool>())
            return &c;
    return nullptr;
}

const json* ConsentButton(const json& m) { return ControlIn(m, "Data Consent Popup", "Continue"); }

// The main menu, uncovered, with its Play button there to press.
bool MenuReady(const json& m) {
    const std::string state = m["transition"]["state"];
    return m["scene"] == "Main Menu" && state != "covered" && state != "covering" &&
           ControlIn(m, "Main Menu/Buttons", "Play");
}

void Press(Game& game, const json* control) {
    const auto [x, y] = Centre((*control)["rect"]);
    game.Click(x, y);
}

// Presses Play and waits for the table; the change of scene must happen behind the wipe.
json PlayIntoTheGame(Game& game, const json& menu) {
    Press(game, ControlIn(menu, "Main Menu/Buttons", "Play"));
    bool wiped = false;
    json m = game.WaitUntil(
        "the table after Play",
        [&](const json& m) {
            const std::string state = m["transition"]["state"];
            if (state == "covering" || state == "covered" || state == "uncovering") wiped = true;
            return Ready(m, "Day Job");
        },
        40);
    if (!wiped) Fail("Play changed the scene without the wipe");
    return m;
}

// Escape, then the pause menu's main-menu button; waits for the menu.
json BackToTheMainMenu(Game& game) {
    game.Key("Escape");
    json m = game.WaitUntil("the pause menu on Escape", [](const json& m) {
        return ControlIn(m, "Pause Menu", "Main menu") != nullptr;
    });
    game.Screenshot("paused");
    Press(game, ControlIn(m, "Pause Menu", "Main menu"));
    return game.WaitUntil("the main menu from the pause menu", MenuReady, 30);
}

int RunTest(const std::string& exe, const fs::path& artifacts) {
    XServer x;
    const fs::path home = artifacts / "home";
    fs::remove_all(home);
    fs::create_directories(home);

    double money = 0;
    json rowTexts;
    {
        Game game(exe, x.Display(), home, artifacts, "first");
        // A first launch: the menu's buttons wait behind the consent popup.
        json m = game.WaitUntil(
            "the consent popup of a first launch", [](const json& m) { return ConsentButton(m) != nullptr; }, 40);
        if (m["scene"] != "Main Menu") Fail("the game did not start in the main menu: " + m["scene"].dump());
        if (ControlIn(m, "Main Menu/Buttons", "Play")) Fail("Play is offered before the consent is answered");
        game.Screenshot("consent");
        Press(game, ConsentButton(m));
        m = game.WaitUntil("the menu's buttons after the popup", MenuReady);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the buttons settle
        m = game.Map();
        if (ConsentButton(m)) Fail("the consent popup stayed up after its answer");
        game.Screenshot("menu");

        m = PlayIntoTheGame(game, m);
        if (m["money"] != 1.0) Fail("a new player does not start with 1: " + m["money"].dump());
        game.Screenshot("start");

        game.Click(Centre((*Control(m, "Day Job"))["rect"]).first,
                   Centre((*Control(m, "Day Job"))["rect"]).second);
        m = game.WaitUntil("the card on the table", [](const json& m) {
            for (const json& i : m["tableItems"])
                if (i["id"] == "Day Job" && !i["moving"].get<bool>()) return true;
            return false;
        });
        if (m["money"] != 0.0) Fail("buying the Day Job card did not take its price: " + m["money"].dump());
        game.Screenshot("bought");

        json item;
        for (const json& i : m["tableItems"])
            if (i["id"] == "Day Job") item = i;
        const auto [ix, iy] = Centre(item["rect"]);
        game.Click(ix, iy);
        m = game.WaitUntil("the card to open", [](const json& m) {
            return m["openTicket"].is_object() && m["openTicket"]["id"] == "Day Job";
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the camera eases onto the card
        m = game.Map();
        game.Screenshot("opened");

        for (int pass = 0; pass < 6; ++pass) {
            m = game.Map();
            if (!m["openTicket"].is_object()) Fail("the card closed while scratching");
            if (m["openTicket"]["allScratched"].get<bool>()) break;
            for (const json& slot : m["openTicket"]["slots"]) {
                if (slot["revealed"].get<bool>()) continue;
                const auto& r = slot["rect"];
                const double x0 = r[0].get<double>(), y0 = r[1].get<double>(), w = r[2].get<double>(),
                             h = r[3].get<double>();
                std::vector<std::pair<double, double>> zigzag;
                const int rows = 6 + 2 * pass;
                for (int row = 0; row < rows; ++row) {
                    const double y = y0 + h * (row + 0.5) / rows;
                    zigzag.push_back({row % 2 ? x0 + w * 0.95 : x0 + w * 0.05, y});
                    zigzag.push_back({row % 2 ? x0 + w * 0.05 : x0 + w * 0.95, y});
                }
                game.Stroke(zigzag);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }
        m = game.WaitUntil("the card to be scratched", [](const json& m) {
            return m["openTicket"].is_object() && m["openTicket"]["allScratched"].get<bool>();
        });
        m = game.WaitUntil("the cash-out button", [](const json& m) {
            const json* c = Control(m, "CashOutButton");
            return c && (*c)["reachable"].get<bool>();
        });
        game.Screenshot("scratched");

        const auto [cx, cy] = Centre((*Control(m, "CashOutButton"))["rect"]);
        game.Click(cx, cy);
        m = game.WaitUntil("the cash-out to pay", [](const json& m) {
            return m["openTicket"].is_null() && m["money"].get<double>() > 0;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the row's level bar settles
        m = game.Map();
        money = m["money"].get<double>();
        rowTexts = (*Control(m, "Day Job"))["texts"];
        Log("cashed out: money " + m["money"].dump() + ", Day Job row " + rowTexts.dump());
        game.Screenshot("cashed-out");

        // To the main menu and back: the same table.
        m = BackToTheMainMenu(game);
        if (m["timeScale"] != 1.0) Fail("the main menu runs at time scale " + m["timeScale"].dump());
        if (ConsentButton(m)) Fail("the consent popup came back");
        game.Screenshot("main-menu");
        m = PlayIntoTheGame(game, m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        m = game.Map();
        if (m["money"].get<double>() != money)
            Fail("the table came back with other money: " + std::to_string(money) + " became " + m["money"].dump());
        if ((*Control(m, "Day Job"))["texts"] != rowTexts)
            Fail("the Day Job row came back changed: " + (*Control(m, "Day Job"))["texts"].dump());
        game.Screenshot("back-at-the-table");

        // The menu's Quit ends the game, with code 0.
        m = BackToTheMainMenu(game);
        Press(game, ControlIn(m, "Main Menu/Buttons", "Quit"));
        game.WaitForExit("the main menu's Quit");
    }
    {
        Game game(exe, x.Display(), home, artifacts, "second");
        json m = game.WaitUntil("the main menu after the restart", MenuReady, 40);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a popup would be up by now
        m = game.Map();
        if (ConsentButton(m)) Fail("the consent popup showed again on the second launch");
        game.Screenshot("relaunched");
        m = PlayIntoTheGame(game, m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        m = game.Map();
        game.Screenshot("restarted");
        if (m["money"].get<double>() != money)
            Fail("the money did not come back: " + std::to_string(money) + " became " + m["money"].dump());
        const json texts = (*Control(m, "Day Job"))["texts"];
        if (texts != rowTexts)
            Fail("the Day Job row (its level) did not come back: " + rowTexts.dump() + " became " +
                 texts.dump());
        Log("after the restart: money " + m["money"].dump() + ", Day Job row " + texts.dump());
        game.Quit();
    }
    if (!fs::exists(home / ".local" / "share")) Fail("the game kept nothing in the player's home");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: e2e_windowed SCRATCH_TABLE ARTIFACTS_DIR\n");
        return 2;
    }
    const fs::path artifacts = argv[2];
    std::error_code ec;
    fs::remove_all(artifacts, ec);
    fs::create_directories(artifacts, ec);
    const auto start = Clock::now();
    try {
        RunTest(fs::absolute(argv[1]).string(), fs::absolute(artifacts));
    } catch (const Failure& f) {
        std::fprintf(stderr, "e2e failed: %s\n(artifacts in %s)\n", f.what.c_str(),
                     artifacts.string().c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("e2e passed in %.1f s (artifacts in %s)\n", seconds, artifacts.string().c_str());
    return 0;
}
