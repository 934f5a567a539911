// Scratch Table: entry point. Parses the command line, picks a back end and runs the frame loop.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "General/DataCheck.h"
#include "General/DebugTools.h"
#include "General/UIMapWriter.h"
#include "Save System/AutoSaver.h"
#include "Save System/CloudSaveQueue.h"
#include "Scenes/GameScenes.h"
#include "Tarnwick/Debug Tools/BugReporter.h"
#include "engine/backends/null/NullBackend.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/StreamBuffer.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Heap.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/BackgroundDecoder.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Screenshot.h"
#include "engine/services/GamesService.h"

namespace {

// Set by SIGINT / SIGTERM: the loop ends at the next frame and the game saves as on a normal quit.
std::atomic<bool> g_stopSignal{false};
// The handler only sets the atomic flag, because a signal can arrive in the middle of other work.
// Saving and shutting down are left to main, which reads the flag before each frame of its loop.
extern "C" void OnStopSignal(int) { g_stopSignal = true; }
// Set by SIGUSR1 with --screenshot-dir: the next drawn frame is written there.
std::atomic<int> g_screenshotRequests{0};
// Counts requests instead of setting a flag, so two signals handled during one frame still ask for
// two pictures. main compares this with its own count of those already taken.
extern "C" void OnScreenshotSignal(int) { ++g_screenshotRequests; }

// The result of ParseArgs. An empty string means that the option was not given, and main tests for
// that before acting on most of the paths.
struct Options {
    bool headless = false;
    bool windowed = false;
    bool checkData = false;
    // A negative value sets no limit. 0 is a real limit: the loop ends before its first frame.
    long frames = -1;
    // Kept apart from the seed because 0 is a valid seed and could not also mean "none given".
    bool hasSeed = false;
    unsigned long long seed = 0;
    std::string dataDir;
    std::string cacheDir;
    std::string cloudFolder;
    std::string uiMap;
    std::string assetsDir;
    std::string screenshotDir;
    std::string renderer = "auto";
    std::string scene;
    bool devTools = false;
    bool memoryLog = false;
};

void PrintHelp() {
    // The whole text is the printf format string with no arguments after it, so a percent sign
    // added here must be written twice. The developer lines are present only in builds that also
    // parse those options.
    std::printf(
        "Usage: scratch-table [options]\n"
        "\n"
        "  --help            show this text and exit\n"
        "  --version         print the version and exit\n"
        "  --windowed        start in a window even if full screen is set\n"
        "  --headless        run without a window or sound (for tests and tools)\n"
        "  --check-data      check the shipped design tables and art; exit 1 listing every broken rule\n"
        "  --frames N        run N frames, then exit\n"
        "  --seed N          seed the random generator with N\n"
        "  --data-dir PATH   keep saves and settings in PATH\n"
        "  --cache-dir PATH  keep rendered sounds in PATH\n"
        "  --cloud-folder PATH  mirror saves and achievements to PATH (kept as a setting)\n"
        "  --assets-dir PATH read the game's data and art from PATH instead of the shipped assets\n"
        "  --ui-map FILE     write where the controls and table items are to FILE (JSON), every half\n"
        "                    second and at exit\n"
        "  --screenshot-dir DIR  on the signal USR1, save the next frame as DIR/shot-N.png (N from 1)\n"
        "  --renderer NAME   auto (default), software, opengl or opengles2\n"
        "  --scene NAME      start in the scene NAME instead of the main menu: \"Main Menu\" or \"Game\"\n"
        "                    (the table at once, for tools and tests)\n"
#if SCRATCH_TABLE_DEV_TOOLS
        "  --dev-tools       turn on the developer tools (Shift+R shows the debug panel, F4 a screenshot)\n"
        "  --memory-log      log what the memory is held by every five seconds and at exit\n"
#endif
    );
}

// Accepts a whole decimal number that fills the text: "12" gives 12, while "", "12x" and "-5" are
// refused. `out` may have been written even when the answer is false, so callers must check the
// answer first.
bool ParseNumber(const char* text, unsigned long long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so a value left by an earlier call
    // would look like a failure here.
    errno = 0;
    out = std::strtoull(text, &end, 10);
    // `end` must have reached the terminator, or something followed the digits. The minus test is
    // needed because strtoull takes "-5" and wraps it to a huge positive number.
    return errno == 0 && end && *end == '\0' && text[0] != '-';
}

// 0 = go on, otherwise the exit code + 1.
int ParseArgs(int argc, char** argv, Options& o) {
    // Arguments are read from left to right. A repeated option overwrites the earlier value, and
    // the first bad option, --help or --version ends the parsing, so nothing after it is looked
    // at.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves `i` on to the next argument, so the loop does not read the value as an option. The
        // next argument is taken whatever it looks like: "--frames --headless" hands "--headless"
        // to ParseNumber, which refuses it.
        auto needValue = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "scratch-table: %s needs a value (see --help)\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            PrintHelp();
            // 1 stands for exit code 0, since main returns the result minus one. The errors below
            // return 3, which becomes exit code 2.
            return 1;
        } else if (a == "--version") {
            std::printf("scratch-table %s\n", eng::Platform::Version().c_str());
            return 1;
        } else if (a == "--windowed") {
            o.windowed = true;
#if SCRATCH_TABLE_DEV_TOOLS
        } else if (a == "--dev-tools") {
            o.devTools = true;
        } else if (a == "--memory-log") {
            o.memoryLog = true;
#endif
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-data") {
            o.checkData = true;
        } else if (a == "--frames") {
            const char* v = needValue("--frames");
            unsigned long long n = 0;
            if (!v || !ParseNumber(v, n)) {
                // A null `v` means needValue has already printed its message, so only a value that
                // is present but malformed is reported here.
                if (v) std::fprintf(stderr, "scratch-table: --frames needs a whole number, got \"%s\"\n", v);
                return 3;
            }
            o.frames = static_cast<long>(n);
        } else if (a == "--seed") {
            const char* v = needValue("--seed");
            if (!v || !ParseNumber(v, o.seed)) {
                if (v) std::fprintf(stderr, "scratch-table: --seed needs a whole number, got \"%s\"\n", v);
                return 3;
            }
            o.hasSeed = true;
        } else if (a == "--data-dir") {
            const char* v = needValue("--data-dir");
            if (!v) return 3;
            o.dataDir = v;
        } else if (a == "--cache-dir") {
            const char* v = needValue("--cache-dir");
            if (!v) return 3;
            o.cacheDir = v;
        } else if (a == "--cloud-folder") {
            const char* v = needValue("--cloud-folder");
            if (!v) return 3;
            // An empty value is refused because main reads an empty cloudFolder as "option not
            // given" and would silently ignore it.
            if (!*v) {
                std::fprintf(stderr, "scratch-table: --cloud-folder needs a folder\n");
                return 3;
            }
            o.cloudFolder = v;
        } else if (a == "--assets-dir") {
            const char* v = needValue("--assets-dir");
            if (!v) return 3;
            o.assetsDir = v;
        } else if (a == "--screenshot-dir") {
            const char* v = needValue("--screenshot-dir");
            if (!v) return 3;
            o.screenshotDir = v;
        } else if (a == "--scene") {
            const char* v = needValue("--scene");
            if (!v) return 3;
            // The name is checked while parsing, so a misspelt scene ends the program before a
            // window or data folder is opened.
            if (!IsStartingSceneChoice(v)) {
                std::fprintf(stderr, "scratch-table: --scene takes \"Main Menu\" or \"Game\", got \"%s\"\n", v);
                return 3;
            }
            o.scene = v;
        } else if (a == "--ui-map") {
            const char* v = needValue("--ui-map");
            if (!v) return 3;
            o.uiMap = v;
        } else if (a == "--renderer") {
            const char* v = needValue("--renderer");
            if (!v) return 3;
            if (!eng::SdlBackend::IsRendererChoice(v)) {
                std::fprintf(
                    stderr,
                    "scratch-table: --renderer takes auto, software, opengl or opengles2, got \"%s\"\n", v);
                return 3;
            }
            o.renderer = v;
        } else {
            std::fprintf(stderr, "scratch-table: unknown option \"%s\" (see --help)\n", a.c_str());
            return 3;
        }
    }
    return 0;
}

// Loads the shipped tables and art into a headless engine (nothing is written to any data folder
// that lasts) and checks every data rule. With the source tree at hand, the sheets are checked too.
int CheckData() {
    namespace fs = std::filesystem;
    // The process id in the name gives checks running at the same time separate folders.
    const fs::path scratch = fs::temp_directory_path() / ("scratch-table-check-" + std::to_string(::getpid()));
    int code = 1;
    {
        // The engine lives in an inner block so that it is destroyed before its data folder is
        // removed below.
        eng::Engine engine(std::make_unique<eng::NullBackend>(scratch.string()));
        const std::string assets = eng::Platform::AssetsPath();
        // The sheets are looked for beside the assets folder: assets in /x/assets means sheets in
        // /x/design/sheets.
        const fs::path sheets = fs::path(assets).parent_path() / "design" / "sheets";
        std::error_code ec;
        // The error_code form answers false for a missing folder instead of throwing. An empty
        // path is then passed on in place of the sheets.
        code = DataCheck::RunAndReport(assets, fs::is_directory(sheets, ec) ? sheets.string() : "", stdout);
    }
    std::error_code ec;
    // A failed removal is ignored, so the exit code still reports the result of the data check
    // alone.
    fs::remove_all(scratch, ec);
    return code;
}

#if SCRATCH_TABLE_DEV_TOOLS
// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); -1 where there is none.
long StatusKb(const char* key) {
    // On a system without this file the stream does not open, the first getline fails and the
    // answer is -1.
    std::ifstream in("/proc/self/status");
    std::string line;
    // The colon makes the whole key match, not just the beginning of a longer one. In "VmRSS:
    // 5120 kB", strtol then skips the blanks and stops at the unit, giving 5120.
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// What the memory is held by, for the developer: the peak and current resident size, the pixels of
// the live textures, the sound held in memory and streamed, and the rest.
void LogMemory(eng::IBackend& backend, const char* when) {
    // Adding 0.5 before the cast rounds to the nearest megabyte: 1.4 prints as 1 and 1.5 as 2. An
    // unknown size of -1 kB prints as 0.
    auto mb = [](double bytes) { return std::to_string(static_cast<int>(bytes / (1024.0 * 1024.0) + 0.5)); };
    const long peak = StatusKb("VmHWM"), resident = StatusKb("VmRSS");
    // The cast gives null when the backend draws with something other than SdlGraphics. Textures
    // and kept pictures then count as 0.
    auto* sdl = dynamic_cast<eng::SdlGraphics*>(&backend.Graphics());
    const double textures = sdl ? static_cast<double>(sdl->TextureBytes()) : 0.0;
    const double clips = static_cast<double>(eng::AudioClip::LiveBytes());
    const double streams = static_cast<double>(eng::StreamBuffer::LiveBytes());
    const double glyphs = static_cast<double>(eng::GlyphAtlas::LiveBytes());
    const double kept = sdl ? static_cast<double>(sdl->TriangleCacheBytes()) : 0.0;
    // Text and kept pictures are not subtracted, because the message lists them as part of the
    // textures. With 300 MB resident, 120 MB textures, 40 MB clips and 10 MB streams, the rest is
    // 130 MB.
    const double other = resident * 1024.0 - textures - clips - streams;
    eng::Log::Info(std::string("Memory ") + when + ": peak " + mb(peak * 1024.0) + " MB, resident " +
                   mb(resident * 1024.0) + " MB = textures " + mb(textures) + " MB (text " + mb(glyphs) +
                   " MB, kept pictures " + mb(kept) + " MB) + sound clips " + mb(clips) + " MB + music streams " +
                   mb(streams) + " MB + the rest " + mb(other) + " MB");
}
#endif

}  // namespace

int main(int argc, char** argv) {
    eng::KeepLargeBlocksApart();
    Options options;
    // A non-zero result is the exit code plus one, so --help (1) exits with 0 and a bad option (3)
    // with 2.
    if (int r = ParseArgs(argc, argv, options)) return r - 1;
    if (!options.assetsDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(options.assetsDir) / "data", ec)) {
            std::fprintf(stderr, "scratch-table: no game data (a data folder) in \"%s\"\n", options.assetsDir.c_str());
            return 2;
        }
        // Set before the data check and before the engine is built, so both work with the chosen
        // folder.
        eng::Platform::SetAssetsPath(options.assetsDir);
    }
    if (options.checkData) {
        eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Error));
        // Returns before the data folder lock is taken, so a check does not compete with a running
        // game for it.
        return CheckData();
    }

    eng::Log::AddSink(std::make_shared<eng::StderrSink>(options.headless ? eng::LogType::Warning : eng::LogType::Info));
    eng::Random::Seed(options.hasSeed ? options.seed : static_cast<unsigned long long>(::time(nullptr)));

    std::unique_ptr<eng::IBackend> backend;
    if (!options.headless) {
        eng::SdlBackendOptions so;
        so.dataPath = options.dataDir;
        so.renderer = options.renderer;
        backend = eng::SdlBackend::Create(so);
        if (!backend) {
            std::fprintf(stderr, "scratch-table: could not open a window (try --headless)\n");
            return 1;
        }
    } else {
        std::string dir = options.dataDir;
        if (dir.empty()) {
            // Headless runs never touch the player's own saves unless asked to.
            dir = (std::filesystem::temp_directory_path() / ("scratch-table-headless-" + std::to_string(::getpid())))
                      .string();
        }
        backend = std::make_unique<eng::NullBackend>(dir);
    }
    // Ownership of the backend moves into the engine below. This plain pointer is kept for the
    // clock, sleeping and memory figures, and must not be used after the engine is gone.
    eng::IBackend* be = backend.get();
    // One copy of the game per data folder: a second one would load the same save and, on quitting,
    // write over the first one's progress. It leaves before anything is written.
    eng::DataFolderLock dataLock;
    {
        const std::string dataPath = be->PlatformServices()->PersistentDataPath();
        std::string error;
        if (!dataLock.Acquire(dataPath, &error)) {
            be->PlatformServices()->ShowFatalMessage(
                "Scratch Table", dataLock.HeldElsewhere() ? "Scratch Table is already running with the data folder " +
                                                                dataPath + ". Close the other copy first."
                                                          : "Scratch Table cannot use its data folder: " + error);
            return 1;
        }
    }
    // Declared after the lock, so it is destroyed first: the data folder stays locked until the
    // engine has shut down.
    eng::Engine engine(std::move(backend));
    if (!options.cloudFolder.empty()) {
        std::error_code ec;
        // The folder is stored as a setting, and a later run may start in another directory, so a
        // relative path is made absolute: "sync" given in /home/me becomes /home/me/sync. If that
        // fails, the text is kept as typed.
        std::filesystem::path folder = std::filesystem::absolute(options.cloudFolder, ec);
        eng::Prefs::SetString(eng::LocalGamesService::CLOUD_FOLDER_PREF, ec ? options.cloudFolder : folder.string());
        eng::Prefs::Save();
    }
    if (!options.cacheDir.empty()) eng::Platform::SetCachePath(options.cacheDir);
    // Must come before the file sink below, which opens the same log.txt for this run.
    BugReporter::KeepPreviousLog(eng::Platform::PersistentDataPath() + "/log.txt");
    eng::Log::AddSink(std::make_shared<eng::FileSink>(eng::Platform::PersistentDataPath() + "/log.txt"));

#if SCRATCH_TABLE_DEV_TOOLS
    DebugTools::SetDebugToolsEnabled(options.devTools);
#endif
    // The scenes have to be registered before LoadScene can find one by name.
    RegisterGameScenes(engine.Scenes());
    engine.Scenes().LoadScene(options.scene.empty() ? StartingSceneName() : options.scene);

    std::unique_ptr<UIMapWriter> uiMap;
    if (!options.uiMap.empty()) uiMap = std::make_unique<UIMapWriter>(options.uiMap);

    // Headless frames advance by this fixed step, however long they really take: 60 frames are one
    // second of game time on any machine.
    const double fixedHeadlessDelta = 1.0 / 60.0;
    double last = be->Now();
    long frame = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    int screenshotsTaken = 0;
    // Without a screenshot folder the signal keeps its default action, which ends the process.
    if (!options.screenshotDir.empty()) std::signal(SIGUSR1, OnScreenshotSignal);
    while (!engine.QuitRequested() && !g_stopSignal) {
        // `frame` counts finished frames, so a limit of 3 runs frames 0, 1 and 2.
        if (options.frames >= 0 && frame >= options.frames) break;
        double delta;
        if (options.headless) {
            delta = fixedHeadlessDelta;
        } else {
            double now = be->Now();
            delta = now - last;
            // The first frame goes at once: there is no frame before it to keep a pace with.
            double wait = frame == 0 ? 0.0
                                     : eng::FramePacer::SleepBefore(delta, eng::Time::targetFrameRate(),
                                                                    be->LastFrameWaitedForDisplay(),
                                                                    be->DisplayRefreshRate());
            if (wait > 0) {
                be->Sleep(wait);
                // A sleep can overrun, so the clock is read again and the frame gets the time that
                // really passed. If 4 ms had gone by and a 12 ms sleep ends at 16.5 ms, delta is
                // 16.5 ms.
                now = be->Now();
                delta = now - last;
            }
            // Taken before the frame runs, so the time spent on its work counts towards the next
            // delta.
            last = now;
        }
        engine.RunFrame(static_cast<float>(delta));
        if (uiMap) uiMap->Tick(eng::Time::unscaledDeltaTime());
        // Catches up with the signal count, one numbered file per request. The capture is asked
        // for after RunFrame, so it applies to the frame that follows.
        while (screenshotsTaken < g_screenshotRequests) {
            ++screenshotsTaken;
            eng::Screenshot::CaptureNextFrame(
                (std::filesystem::path(options.screenshotDir) / ("shot-" + std::to_string(screenshotsTaken) + ".png"))
                    .string());
        }
        // `frame` is raised only at the end of the loop, so here it is still the index of the
        // frame just run: 0 for the first, 1 for the interactive one.
        if (frame <= 1 && !options.headless) {
            // The first frame is drawn; the second is the first to take the player's input on it.
            double launched = eng::Platform::SecondsSinceLaunch();
            // A negative value is treated as "launch time unknown", and nothing is logged.
            if (launched >= 0)
                eng::Log::Info(std::string(frame == 0 ? "First frame " : "First interactive frame ") +
                               std::to_string(static_cast<int>(launched * 1000)) + " ms after launch");
        }
#if SCRATCH_TABLE_DEV_TOOLS
        // 300 frames are five seconds at 60 frames a second, and the first report comes after
        // frame 0.
        if (options.memoryLog && frame % 300 == 0) LogMemory(*be, "now");
#endif
        ++frame;
    }
    // Runs for every way out of the loop: a quit request, a stop signal or the frame limit. The
    // engine is still alive here, which the upload frames below rely on.
    AutoSaver::SaveBeforeQuit();
    // The last save's upload runs in the frames after it: give the cloud queue up to two seconds.
    for (int i = 0; i < 120 && CloudSaveQueue::Current() && !CloudSaveQueue::Current()->IsIdle(); ++i) {
        // 120 rounds of 16 ms are 1.92 seconds of sleep, plus the time the frames take. The loop
        // ends early once the queue is idle or there is none.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        engine.RunFrame(1.0f / 60.0f);
    }
    // Written after the upload frames, so the file shows the final state.
    if (uiMap) uiMap->WriteNow();
#if SCRATCH_TABLE_DEV_TOOLS
    if (options.memoryLog) LogMemory(*be, "at exit");
#endif
    // Background work must end before the engine and the statics it uses go away.
    eng::AudioLibrary::StopBackgroundWork();
    eng::BackgroundDecoder::Stop();
    return 0;
}
