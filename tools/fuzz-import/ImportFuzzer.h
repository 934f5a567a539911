#pragma once
// Fuzzes the save import: mutated copies of real exports go through the clipboard into the save
// panel's Import on the real game scene, over the real storage and a scripted games service.
// Property, per input: no exception and no sanitizer report; either a red hint, no reload, and the
// save file and the cloud copy byte for byte as they were; or a reload and a save file that reads
// back and runs the game scene a few frames. A marker planted in every input never reaches the log
// while the import runs. Used by the unit test (fixed seeds, bounded) and the fuzz-import tool.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace eng {
class TestWorld;
class FakeGamesService;
}  // namespace eng

class ImportFuzzer {
public:
    static constexpr const char* MARKER = "FuzzMarker7Q3Z";

    struct Stats {
        int inputs = 0;
        int accepted = 0;
        int refused = 0;
        std::vector<std::string> failures;       // what went wrong, one line each
        std::vector<std::string> failingInputs;  // the inputs that broke the property
    };

    ImportFuzzer(uint64_t seed, std::vector<std::string> corpus);

    // Every file of a folder, in name order.
    static std::vector<std::string> LoadCorpus(const std::string& folder);

    // One input: a corpus entry with the marker planted, one to three mutations, sometimes Base64.
    std::string Next();

    // Boots the game scene in `w` and runs inputs until `seconds` of wall time or `maxInputs` passed.
    Stats Run(eng::TestWorld& w, double seconds, int maxInputs);

private:
    std::string Mutate(std::string text);
    size_t Pick(size_t n) { return n ? static_cast<size_t>(random_() % n) : 0; }
    std::mt19937_64 random_;
    std::vector<std::string> corpus_;
};
