/*
 * Builds checked paths for JSON files, judges whether names are plain, and strips the spacing from
 * JSON text. FilePath passes both names through IsPlainName before it touches the disk, while
 * Minify works on finished text without parsing it.
 */
#include "Save System/JsonSerializer.h"

#include "engine/platform/Platform.h"

std::optional<std::string> JsonSerializer::FilePath(const std::string& folder, const std::string& fileName) {
    if (!IsPlainName(fileName) || (!folder.empty() && !IsPlainName(folder, true))) {
        eng::Log::Error("Refusing a JSON file name that leaves the data folder: \"" + folder + "\", \"" +
                        fileName + "\"");
        return std::nullopt;
    }
    std::string dir = eng::Platform::PersistentDataPath();
    if (!folder.empty()) dir = eng::Files::Join(dir, folder);
    if (!eng::Files::CreateDirectories(dir)) {
        eng::Log::Error("Could not create the folder " + dir);
        return std::nullopt;
    }
    return eng::Files::Join(dir, fileName + ".json");
}

bool JsonSerializer::IsPlainName(const std::string& name, bool allowSubFolders) {
    if (name.empty()) return false;
    size_t start = 0;
    // Takes the name part by part between slashes. With sub-folders allowed, "a/b" gives "a" and
    // then "b" and passes, while "/a", "a//b" and "a/" each produce an empty part and are refused.
    while (true) {
        size_t end = name.find('/', start);
        if (end != std::string::npos && !allowSubFolders) return false;
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::string JsonSerializer::Minify(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Inside a string everything is copied, spaces included. A backslash shields just the next
        // character, so an escaped quote does not end the string, but a quote after an escaped
        // backslash does.
        if (inString) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '"') inString = true;
        out += c;
    }
    return out;
}
