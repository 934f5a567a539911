/*
 * Keeps one process-wide list of layer names, where a name's position is its sorting value.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> names) {
    // "Default" goes to the back if not listed: {"Back", "Front"} gives Default 0, Back 1, Front
    // 2.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    Layers() = std::move(names);
}

int SortingLayers::Value(std::string_view name) {
    auto& l = Layers();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    Log::Error("Unknown sorting layer: " + std::string(name));
    // This second lookup ends because the list always holds "Default".
    return Value("Default");
}

const std::string& SortingLayers::Name(int value) {
    auto& l = Layers();
    // Out of range gives the backmost layer, which need not be "Default".
    if (value < 0 || value >= static_cast<int>(l.size())) return l[0];
    return l[value];
}

const std::vector<std::string>& SortingLayers::All() {
    return Layers();
}

}  // namespace eng
