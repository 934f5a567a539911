/*
 * Holds the one installed platform and works out the folders the game uses. Get() falls back to a
 * NullPlatform when nothing was installed, so the static calls work in tools and tests too. The
 * cache folder follows the current platform unless overridden, while the assets folder is searched
 * for once and then remembered.
 */
#include "engine/platform/Platform.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"

namespace eng {

namespace {
std::shared_ptr<IPlatform>& Installed() {
    static std::shared_ptr<IPlatform> p;
    return p;
}
std::string& CacheOverride() {
    static std::string path;
    return path;
}
std::string& AssetsOverride() {
    static std::string path;
    return path;
}
}  // namespace

void IPlatform::ShowFatalMessage(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

// The members are used below because the parameters have been moved from. An empty tempPath means
// the system's temporary folder. Failing to create the data folder raises nothing here, as the
// error code is not looked at.
NullPlatform::NullPlatform(std::string dataPath, std::string tempPath)
    : dataPath_(std::move(dataPath)), tempPath_(std::move(tempPath)) {
    if (tempPath_.empty()) tempPath_ = std::filesystem::temp_directory_path().string();
    std::error_code ec;
    std::filesystem::create_directories(dataPath_, ec);
}

void Platform::Install(std::shared_ptr<IPlatform> platform) { Installed() = std::move(platform); }

// The fallback stays installed, so IsInstalled() is true from then on. The process id in its
// folder name keeps tools running side by side apart.
IPlatform& Platform::Get() {
    if (!Installed()) {
        // A tool or a test that never set one up: keep everything under the temporary folder.
        auto dir = std::filesystem::temp_directory_path() / ("scratch-table-" + std::to_string(::getpid()));
        Installed() = std::make_shared<NullPlatform>(dir.string());
    }
    return *Installed();
}

bool Platform::IsInstalled() { return static_cast<bool>(Installed()); }

std::string Platform::Version() { return ST_VERSION; }

std::string Platform::CachePath() {
    if (!CacheOverride().empty()) return CacheOverride();
    return (std::filesystem::path(PersistentDataPath()) / "cache").string();
}

void Platform::SetCachePath(std::string path) { CacheOverride() = std::move(path); }

void Platform::SetAssetsPath(std::string path) { AssetsOverride() = std::move(path); }

// The result of the search goes into the override, so later calls skip it; setting an empty path
// makes the next call search again.
std::string Platform::AssetsPath() {
    if (!AssetsOverride().empty()) return AssetsOverride();
    namespace fs = std::filesystem;
    std::error_code ec;
    // Next to the executable first (an installed build), then the source tree.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/game/bin/app this tries /opt/game/bin, /opt/game and /opt, and stops before the
        // root folder.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets" / "data", ec)) {
                AssetsOverride() = (dir / "assets").string();
                return AssetsOverride();
            }
        }
    }
    AssetsOverride() = (fs::path(ST_SOURCE_DIR) / "assets").string();
    return AssetsOverride();
}

double Platform::SecondsSinceLaunch() {
#ifdef __linux__
    // Field 22 of /proc/self/stat: the start in clock ticks after boot (the same base as CLOCK_BOOTTIME).
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name in field 2 stands in parentheses and may itself contain spaces or ")", so
    // counting starts after the last one, at field 3.
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos) return -1;
    size_t pos = paren + 2;
    for (int field = 3; field < 22 && pos != std::string::npos; ++field) pos = stat.find(' ', pos) + 1;
    if (pos == 0 || pos >= stat.size()) return -1;
    double startTicks = std::stod(stat.substr(pos, stat.find(' ', pos) - pos));
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    // With 100 ticks a second, a start at tick 99000 is 990 s after boot; at 1000.5 s this gives
    // 10.5.
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 -
           startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
#else
    return -1;
#endif
}

}  // namespace eng
