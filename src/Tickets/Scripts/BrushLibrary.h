#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "General/OrderedMap.h"
#include "Tickets/Scripts/BrushImage.h"

// Every brush of the game, loaded once from the "Brushes" folder (assets/brushes/<key>/<n>.pgm) and
// shared read-only: slots hold pointers into it, never copies. A key's list keeps the files' natural
// name order, weakest stamp first.
class BrushLibrary {
public:
    static constexpr int MAX_BRUSH_SIZE = 1024;

    // The shared library of the shipped brushes, loaded on first use.
    static std::shared_ptr<const BrushLibrary> Shared();
    // Tests and tools put their own library in place (null: reload the shipped one on next use).
    static void SetShared(std::shared_ptr<const BrushLibrary> library);

    // Loads every sub-folder of `folder` as one key. A file that does not read is logged and left out.
    static std::shared_ptr<BrushLibrary> LoadFolder(const std::string& folder);
    // Reads a binary (P5) or ASCII (P2) greymap: grey is the alpha. Null with `error` set when the text is
    // not one, or is larger than MAX_BRUSH_SIZE on a side.
    static std::optional<BrushImage> ParsePgm(const std::string& bytes, std::string* error = nullptr);
    // The P5 text of an image (the brush generator writes it).
    static std::string ToPgm(const BrushImage& image);

    void Add(const std::string& key, BrushImage image);
    // The list under `key`, or null.
    const std::vector<BrushImage>* Find(const std::string& key) const;
    bool Contains(const std::string& key) const { return sets.Contains(key); }
    // The largest n of the "Size"n keys; -1 when there is none.
    int MaxSizeKey() const { return maxSizeKey; }
    const OrderedMap<std::string, std::vector<BrushImage>>& Sets() const { return sets; }

private:
    OrderedMap<std::string, std::vector<BrushImage>> sets;
    int maxSizeKey = -1;
};
