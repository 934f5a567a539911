#pragma once
#include <optional>
#include <string>

namespace eng {

// Small file helpers. Every write that matters goes through WriteAtomic.
class Files {
public:
    static std::optional<std::string> ReadText(const std::string& path);
    static bool WriteText(const std::string& path, const std::string& text);
    // Writes `path + ".tmp"`, syncs it to the disk, then replaces `path` with it and syncs the folder.
    // On failure the previous file is untouched and the temporary file is removed.
    static bool WriteAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
    static bool Exists(const std::string& path);
    static bool Move(const std::string& from, const std::string& to, std::string* error = nullptr);
    static bool Remove(const std::string& path);
    static bool CreateDirectories(const std::string& path);
    static std::string Join(const std::string& a, const std::string& b);
    // A "file://" address for a local path, every byte outside the unreserved set and "/"
    // percent-encoded: spaces, "#", "?", "%" and quotes in a folder name stay part of the path.
    static std::string FileUrl(const std::string& path);
};

}  // namespace eng
