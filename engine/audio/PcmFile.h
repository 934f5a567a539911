#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// A file that streamed clips read their 16-bit frames from. It stays open while any clip uses it,
// so the cache file being replaced or removed meanwhile does not cut the music off. Reads from any
// thread.
class PcmFile {
public:
    // Null (and logged) when the file cannot be opened.
    static std::shared_ptr<PcmFile> Open(const std::string& path);
    ~PcmFile();
    PcmFile(const PcmFile&) = delete;
    PcmFile& operator=(const PcmFile&) = delete;

    const std::string& Path() const { return path_; }
    uint64_t Size() const { return size_; }
    // Reads up to `bytes` at `offset`; gives the bytes read (short at the end or on an error).
    size_t ReadAt(uint64_t offset, void* out, size_t bytes) const;

private:
    PcmFile() = default;
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
};

}  // namespace eng
