#pragma once
#include <optional>
#include <string>

// The game's pieces of music. There is no value 1.
enum class MusicType {
    DayJob = 0,
    FinalChance = 2,
    Ending = 3,
    MainMenu = 4,
    Catalog1 = 5,
    Catalog2 = 6,
    Catalog3 = 7,
    Catalog4 = 8,
    Prestige = 9
};

const char* MusicTypeName(MusicType type);
std::optional<MusicType> ParseMusicType(const std::string& name);
