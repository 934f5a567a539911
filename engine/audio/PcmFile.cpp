/*
 * Owns a read-only file descriptor and reads from it at explicit offsets; no file position is
 * shared, so readers on several threads do not disturb each other.
 */
#include "engine/audio/PcmFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<PcmFile> PcmFile::Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Could not open the sound file " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Log::Error("Could not read the size of the sound file " + path);
        ::close(fd);
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<PcmFile> f(new PcmFile());
    f->fd_ = fd;
    f->size_ = static_cast<uint64_t>(st.st_size);
    f->path_ = path;
    return f;
}

PcmFile::~PcmFile() {
    if (fd_ >= 0) ::close(fd_);
}

size_t PcmFile::ReadAt(uint64_t offset, void* out, size_t bytes) const {
    size_t done = 0;
    auto* dst = static_cast<char*>(out);
    // One pread may give less than asked, so it repeats until the request is filled; an
    // interrupted call is retried, while 0 (end of file) or another error ends the loop.
    while (done < bytes) {
        ssize_t n = ::pread(fd_, dst + done, bytes - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace eng
