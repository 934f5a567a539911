// The save import under fuzzing, with fixed seeds and a bound of about twenty seconds in all; the
// fuzz-import tool runs the same fuzzer for as long as asked.
#include "tools/fuzz-import/ImportFuzzer.h"

#include <gtest/gtest.h>

#include "engine/backends/null/TestWorld.h"

namespace {

TEST(ImportFuzz, MutatedExportsAreRefusedCleanlyOrImportedWhole) {
    const auto corpus =
        ImportFuzzer::LoadCorpus(std::string(ST_SOURCE_DIR) + "/tests/fixtures/import-corpus");
    ASSERT_GE(corpus.size(), 3u);
    int accepted = 0, refused = 0;
    for (uint64_t seed : {11u, 2026u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ImportFuzzer fuzzer(seed, corpus);
        eng::TestWorld w;
        ImportFuzzer::Stats stats = fuzzer.Run(w, 10.0, 400);
        for (const auto& f : stats.failures) ADD_FAILURE() << f;
        EXPECT_GT(stats.inputs, 10);
        accepted += stats.accepted;
        refused += stats.refused;
    }
    // Both sides of the property were reached.
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}

TEST(ImportFuzz, TheMutatorIsRepeatableForASeed) {
    ImportFuzzer a(7, {"{\"currentAct\": 2, \"tokens\": 3.0}"}),
        b(7, {"{\"currentAct\": 2, \"tokens\": 3.0}"});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
