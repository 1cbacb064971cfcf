// The MCI fuzzer's seed corpus and the inputs it found, replayed in every build.

#include "mci_fuzz.h"
#include "testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Replays each file of the two input folders through RunOne, with TUNVERA_DRIVES set to an empty
// drive map throughout, so an input that crashes ends the test run.
TEST(MciFuzzRegressions, EveryKeptInputRunsCleanly) {
    tunvera::test::TempDir empty;
    tunvera::test::ScopedVariable drives("TUNVERA_DRIVES", mcifuzz::EmptyDriveMap(empty.path()));
    int count = 0;
    for (const char* folder : {"regressions/mci", "corpus/mci"}) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(TUNVERA_FUZZ_INPUTS) / folder)) {
            SCOPED_TRACE(entry.path().string());
            const auto bytes = tunvera::test::ReadBytes(entry.path());
            mcifuzz::RunOne(bytes.data(), bytes.size());
            ++count;
        }
    }
    // Empty folders would let the loop pass without running a single input.
    EXPECT_GE(count, 4);
}

} // namespace
