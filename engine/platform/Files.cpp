#include "engine/platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Files::WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

namespace {
// Makes a finished rename survive a power cut: the folder's entry is only durable once the folder
// itself is synced. Best effort: some file systems refuse fsync on folders.
void SyncFolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool Files::WriteAtomic(const std::string& path, const std::string& text, std::string* error) {
    std::string tmp = path + ".tmp";
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    };
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return fail("cannot open " + tmp + " for writing: " + std::strerror(errno));
        errno = 0;
        size_t written = std::fwrite(text.data(), 1, text.size(), f);
        // The data must be on the disk before the rename makes it the file: otherwise a crash right
        // after the rename can leave an empty or partial file under the real name.
        bool ok = written == text.size() && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
        int writeErrno = errno;
        ok = (std::fclose(f) == 0) && ok;
        if (!ok) return fail("cannot write " + tmp + ": " + std::strerror(writeErrno ? writeErrno : errno));
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) return fail("cannot replace " + path + ": " + ec.message());
    SyncFolderOf(path);
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::Move(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec && error) *error = ec.message();
    return !ec;
}

bool Files::Remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec;
}

std::string Files::Join(const std::string& a, const std::string& b) {
    return (fs::path(a) / b).string();
}

std::string Files::FileUrl(const std::string& path) {
    static const char* HEX = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
    return url;
}

}  // namespace eng
