// fuzz-import: the save import fuzzer for as long as asked.
//   fuzz-import [--seconds N] [--seed N] [--corpus DIR] [--failures DIR]
// Prints its seed first, so a failing run can be repeated. Failing inputs are written to the
// failures folder (the corpus folder by default) to join the corpus.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backends/null/TestWorld.h"
#include "engine/platform/Files.h"
#include "tools/fuzz-import/ImportFuzzer.h"

int main(int argc, char** argv) {
    double seconds = 60;
    unsigned long long seed =
        static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    std::string corpus = std::string(ST_SOURCE_DIR) + "/tests/fixtures/import-corpus";
    std::string failures;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool value = i + 1 < argc;
        if (a == "--seconds" && value)
            seconds = std::atof(argv[++i]);
        else if (a == "--seed" && value)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--corpus" && value)
            corpus = argv[++i];
        else if (a == "--failures" && value)
            failures = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: fuzz-import [--seconds N] [--seed N] [--corpus DIR] [--failures DIR]\n");
            return 2;
        }
    }
    if (failures.empty()) failures = corpus;
    std::printf("fuzz-import: seed %llu, %.0f s, corpus %s\n", seed, seconds, corpus.c_str());
    std::fflush(stdout);

    ImportFuzzer fuzzer(seed, ImportFuzzer::LoadCorpus(corpus));
    ImportFuzzer::Stats stats;
    {
        eng::TestWorld world;
        stats = fuzzer.Run(world, seconds, 1 << 30);
    }
    std::printf("fuzz-import: %d inputs, %d imported, %d refused, %zu failures\n", stats.inputs,
                stats.accepted, stats.refused, stats.failures.size());
    if (!stats.failures.empty()) eng::Files::CreateDirectories(failures);
    for (size_t i = 0; i < stats.failures.size(); ++i) {
        std::printf("  %s\n", stats.failures[i].c_str());
        const std::string path =
            eng::Files::Join(failures, "failure-" + std::to_string(seed) + "-" + std::to_string(i) + ".txt");
        eng::Files::WriteText(path, stats.failingInputs[i]);
        std::printf("  kept as %s\n", path.c_str());
    }
    return stats.failures.empty() ? 0 : 1;
}
