/*
 * Turns folders of greymap files into lists of alpha stamps and hands them out through one shared
 * slot. Shared fills that slot on demand through LoadFolder, which passes each file to ParsePgm
 * and each good image to Add. ParsePgm and ToPgm both reverse the row order, since files start at
 * the top row and images at the bottom one. Add also tracks the highest numbered size key as keys
 * arrive.
 */
#include "Tickets/Scripts/BrushLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "General/StaticData.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace {

// One function-local slot serves both Shared and SetShared, and it is created on first call, so it
// does not depend on the initialisation order of other statics.
std::shared_ptr<const BrushLibrary>& SharedSlot() {
    static std::shared_ptr<const BrushLibrary> library;
    return library;
}

// Reads the next header number of a greymap, skipping blanks and "#" comments.
bool ReadHeaderNumber(const std::string& s, size_t& pos, long& out) {
    while (pos < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[pos]))) {
            ++pos;
        } else if (s[pos] == '#') {
            while (pos < s.size() && s[pos] != '\n') ++pos;
        } else {
            break;
        }
    }
    // A digit is required here, so a sign or a letter fails, and so does the end of the text.
    if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return false;
    long v = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        v = v * 10 + (s[pos] - '0');
        // Checking after each digit keeps `v` small enough that the next multiplication by ten
        // cannot overflow, however long the digit run is.
        if (v > 1000000) return false;
        ++pos;
    }
    // `out` is written only on success, and `pos` stops right after the last digit. The binary
    // branch of ParsePgm relies on that to find the single separator.
    out = v;
    return true;
}

// Accepts "Size" followed by digits only: "Size12" gives 12, while "Size", "Size1a" and numbers
// above 100000 give nothing.
std::optional<int> SizeKeyNumber(const std::string& key) {
    if (key.size() <= 4 || key.compare(0, 4, "Size") != 0) return std::nullopt;
    int n = 0;
    for (size_t i = 4; i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return std::nullopt;
        n = n * 10 + (key[i] - '0');
        if (n > 100000) return std::nullopt;
    }
    return n;
}

}  // namespace

std::shared_ptr<const BrushLibrary> BrushLibrary::Shared() {
    auto& slot = SharedSlot();
    // LoadFolder returns an empty library, not null, when the folder is missing, so a failed load
    // also fills the slot and is not tried again until SetShared(nullptr).
    if (!slot) slot = LoadFolder(eng::Files::Join(eng::Platform::AssetsPath(), "brushes"));
    return slot;
}

void BrushLibrary::SetShared(std::shared_ptr<const BrushLibrary> library) {
    // Only the slot changes hands. Code still holding the earlier shared_ptr keeps that library,
    // and its pointers into it, alive.
    SharedSlot() = std::move(library);
}

std::optional<BrushImage> BrushLibrary::ParsePgm(const std::string& bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<BrushImage> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '2'))
        return fail("not a greymap");
    const bool binary = bytes[1] == '5';
    size_t pos = 2;
    long w = 0, h = 0, maxVal = 0;
    if (!ReadHeaderNumber(bytes, pos, w) || !ReadHeaderNumber(bytes, pos, h) ||
        !ReadHeaderNumber(bytes, pos, maxVal))
        return fail("broken header");
    if (w < 1 || h < 1 || w > MAX_BRUSH_SIZE || h > MAX_BRUSH_SIZE) return fail("size out of range");
    if (maxVal < 1 || maxVal > 255) return fail("grey range out of range");
    BrushImage img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.alpha.resize(static_cast<size_t>(w) * h);
    const size_t count = img.alpha.size();
    std::vector<uint8_t> topDown(count);
    if (binary) {
        // Exactly one blank separates the header from the pixels.
        if (pos >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[pos])))
            return fail("broken header");
        // Step over one byte only: the first pixel may itself have the value of a blank or of '#',
        // which ReadHeaderNumber would swallow.
        ++pos;
        // Too few pixel bytes are an error; extra bytes after the last pixel are ignored.
        if (bytes.size() - pos < count) return fail("pixels cut short");
        for (size_t i = 0; i < count; ++i) topDown[i] = static_cast<uint8_t>(bytes[pos + i]);
    } else {
        for (size_t i = 0; i < count; ++i) {
            long v = 0;
            if (!ReadHeaderNumber(bytes, pos, v)) return fail("pixels cut short");
            // Clamp before narrowing to a byte, or a value of 300 would wrap to 44.
            topDown[i] = static_cast<uint8_t>(std::min(v, maxVal));
        }
    }
    for (size_t i = 0; i < count; ++i) {
        // Binary pixels can exceed the declared maximum; clamping first keeps the scaled result
        // within 255. Adding half of maxVal rounds to nearest: grey 50 of 100 becomes (12750 + 50)
        // / 100 = 128, where plain division would give 127.
        if (topDown[i] > maxVal) topDown[i] = static_cast<uint8_t>(maxVal);
        if (maxVal != 255) topDown[i] = static_cast<uint8_t>((topDown[i] * 255 + maxVal / 2) / maxVal);
    }
    // Files run top-down; brushes bottom-up, like the mask.
    for (long y = 0; y < h; ++y) std::copy_n(topDown.begin() + (h - 1 - y) * w, w, img.alpha.begin() + y * w);
    return img;
}

// Writes the last stored row first, so ParsePgm restores the same pixels. The image's name is not
// part of the text.
std::string BrushLibrary::ToPgm(const BrushImage& image) {
    std::string out = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) out += static_cast<char>(image.At(x, y));
    return out;
}

// Images keep the order in which they are added. The size key is examined only when the key is
// new, since repeats cannot change the maximum.
void BrushLibrary::Add(const std::string& key, BrushImage image) {
    if (!sets.Contains(key)) {
        sets.Set(key, {});
        if (auto n = SizeKeyNumber(key)) maxSizeKey = std::max(maxSizeKey, *n);
    }
    sets.Find(key)->push_back(std::move(image));
}

// The list belongs to the library. A later Add under the same key may move its images, so pointers
// to them should be taken once loading is done.
const std::vector<BrushImage>* BrushLibrary::Find(const std::string& key) const {
    return sets.Find(key);
}

std::shared_ptr<BrushLibrary> BrushLibrary::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    auto library = std::make_shared<BrushLibrary>();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        eng::Log::Error("Brush folder not found: " + folder);
        return library;
    }
    std::vector<std::string> keys;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec)) keys.push_back(entry.path().filename().string());
    // Directory iteration has no guaranteed order; sorting makes the key order repeatable.
    std::sort(keys.begin(), keys.end(), StaticData::NaturalLess);
    for (const std::string& key : keys) {
        for (auto& [name, path] : StaticData::ListAssetFolder(eng::Files::Join(folder, key), {".pgm"})) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            std::string why;
            auto image = ParsePgm(bytes.str(), &why);
            if (!image) {
                eng::Log::Error("Could not read brush " + key + "/" + name + ": " + why);
                // A key enters the library only through Add, so a folder in which no file reads
                // leaves no key behind.
                continue;
            }
            image->name = key + "_" + name;
            library->Add(key, std::move(*image));
        }
    }
    return library;
}
