// The playlist fuzzer's seed corpus and the inputs it found, replayed in every build.

#include "m3u_fuzz.h"
#include "testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(M3uFuzzRegressions, EveryKeptInputRunsCleanly) {
    int count = 0;
    for (const char* folder : {"regressions/m3u", "corpus/m3u"}) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(TUNVERA_FUZZ_INPUTS) / folder)) {
            SCOPED_TRACE(entry.path().string());
            const auto bytes = tunvera::test::ReadBytes(entry.path());
            m3ufuzz::RunOne(bytes.data(), bytes.size());
            ++count;
        }
    }
    EXPECT_GE(count, 5);
}

} // namespace
