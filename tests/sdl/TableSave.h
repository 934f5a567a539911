#pragma once
// A save of a table with a given number of mixed tickets resting on the felt, from the fixture in
// bench/fixtures/table-save.json: what the drawing tests and the render benchmark load the real
// game scene with.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace table_save {

// A repeatable spread in 0..1 of `i` (salted), the same on every run and every machine; the game's
// own generator stays untouched.
inline float Spread(int i, int salt) {
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Writes save.json into `dir`: the fixture with `items` tickets of four kinds added, scattered
// over the felt as a player leaves them.
inline void Write(const std::filesystem::path& dir, int items) {
    std::ifstream in(std::filesystem::path(ST_SOURCE_DIR) / "bench" / "fixtures" / "table-save.json");
    nlohmann::ordered_json save = nlohmann::ordered_json::parse(in);
    const char* ids[] = {"Pocket Change", "Clover Patch", "Cherry Drop", "Day Job"};
    auto& list = save["layerOne"]["tableItemSaves"];
    for (int i = 0; i < items; ++i)
        list.push_back({{"id", ids[i % 4]},
                        {"cachedSymbols", nlohmann::ordered_json::array()},
                        {"posX", -2.0f + 4.0f * Spread(i, 1)},
                        {"posY", -1.5f + 3.0f * Spread(i, 2)},
                        {"onStickyMat", true},
                        {"autoScratched", false}});
    std::ofstream(dir / "save.json") << save.dump(2);
}

}  // namespace table_save
