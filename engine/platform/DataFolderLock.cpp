/*
 * Claims a folder by locking a file in it without waiting; the open descriptor in fd_ carries the
 * lock until Release.
 */
#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace eng {

DataFolderLock::~DataFolderLock() {
    Release();
}

bool DataFolderLock::Acquire(const std::string& folder, std::string* error) {
    // Needed first: a second open of the same file would conflict with this object's own lock.
    Release();
    heldElsewhere_ = false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / LOCK_FILE).string();
    // O_CLOEXEC keeps programs started later from inheriting the descriptor and prolonging the
    // lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may overwrite errno.
        int why = errno;
        ::close(fd);
        heldElsewhere_ = why == EWOULDBLOCK;
        if (error)
            *error = heldElsewhere_ ? "another copy of the game uses " + folder
                                    : "cannot lock " + path + ": " + std::strerror(why);
        return false;
    }
    fd_ = fd;
    return true;
}

void DataFolderLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace eng
