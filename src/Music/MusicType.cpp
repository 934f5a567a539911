/*
 * Translates between MusicType values and their names by searching one table in both directions,
 * so a new type needs a single new row here.
 */
#include "Music/MusicType.h"

namespace {
struct Entry {
    MusicType type;
    const char* name;
};
constexpr Entry TYPES[] = {
    {MusicType::DayJob, "DayJob"},     {MusicType::FinalChance, "FinalChance"},
    {MusicType::Ending, "Ending"},     {MusicType::MainMenu, "MainMenu"},
    {MusicType::Catalog1, "Catalog1"}, {MusicType::Catalog2, "Catalog2"},
    {MusicType::Catalog3, "Catalog3"}, {MusicType::Catalog4, "Catalog4"},
    {MusicType::Prestige, "Prestige"},
};
}  // namespace

const char* MusicTypeName(MusicType type) {
    for (auto& e : TYPES)
        if (e.type == type) return e.name;
    return "Unknown";
}

// The match is exact and case-sensitive: "Catalog1" gives a value, "catalog1" gives nullopt.
std::optional<MusicType> ParseMusicType(const std::string& name) {
    for (auto& e : TYPES)
        if (name == e.name) return e.type;
    return std::nullopt;
}
