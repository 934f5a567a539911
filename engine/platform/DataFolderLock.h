#pragma once
#include <string>

namespace eng {

// An exclusive, advisory lock on a data folder, held for the life of the object. Two copies of the
// game on one folder would each load the same save and the last to quit would overwrite the other's
// progress; the second copy takes no lock and must leave without writing anything.
// The lock is the kernel's (flock on "<folder>/.lock"), so it goes away with the process, even after
// a crash; the file itself is never removed.
class DataFolderLock {
public:
    static constexpr const char* LOCK_FILE = ".lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // True when this process now holds the folder. False when another process holds it
    // (`HeldElsewhere()`) or the lock file cannot be opened (the reason in `error`).
    bool Acquire(const std::string& folder, std::string* error = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }
    bool HeldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace eng
