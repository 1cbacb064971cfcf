// Inputs the fuzzer found, and its seed corpus, replayed in every build.

#include "tagfile_fuzz.h"
#include "testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(FuzzRegressions, EveryKeptInputRunsCleanly) {
    tunvera::test::TempDir dir;
    int count = 0;
    for (const char* folder : {"regressions", "corpus"}) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(TUNVERA_FUZZ_INPUTS) / folder)) {
            if (!entry.is_regular_file()) continue; // the other fuzzers' inputs
            SCOPED_TRACE(entry.path().string());
            const auto bytes = tunvera::test::ReadBytes(entry.path());
            tagfuzz::RunOne((dir / "input.mp3").string(), bytes.data(), bytes.size());
            ++count;
        }
    }
    EXPECT_GT(count, 8);
}

} // namespace
