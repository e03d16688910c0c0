// Fuzzing of record decoding and of the script parser: deterministic mutations of real
// records and scripts, run under the sanitizers; no crash, no sanitizer report, no hang, and
// for records either a clean decode or a logged rejection that keeps the text aside. The
// long runs are in `make bench`.
#include "fuzz_corpus.h"

#include <gtest/gtest.h>

namespace {

TEST(Fuzz, MutatedRecordsDecodeCleanlyOrAreRejectedWithALogLineAndKeptAside) {
    const apptest::FuzzResult r = apptest::fuzzRecords(4000, 20261224);
    EXPECT_EQ(r.problem, "");
    // The mutations reach every outcome, or they test little.
    EXPECT_GT(r.clean, 0);
    EXPECT_GT(r.mended, 0);
    EXPECT_GT(r.rejected, 0);
}

TEST(Fuzz, MutatedScriptsAreCheckedWithoutCrashing) {
    const apptest::FuzzResult r = apptest::fuzzScripts(3000, 1224);
    EXPECT_EQ(r.problem, "");
    EXPECT_GT(r.clean, 0);
    EXPECT_GT(r.rejected, 0);
}

}  // namespace
