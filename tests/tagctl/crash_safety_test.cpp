// A tag written in place, or an ID3v1 record appended, killed at any moment leaves the complete
// old or the complete new file. A rewrite is the atomic writer's, whose own kill test covers it.

#include "killloop.h"
#include "tagbytes.h"
#include "tagctl/mp3tags.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace tagtest;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;
namespace fs = std::filesystem;
using tunvera::test::FastTemporaryFolder;
using tunvera::test::Names;

void WriteTitle(const fs::path& file, const std::string& tags, const std::string& title) {
    const auto run = tunvera::test::Run({TUNVERA_CRASH_WRITER, file.string(), tags, title});
    ASSERT_EQ(run.status, 0) << run.output;
}

struct CrashCase {
    const char* name;
    Bytes file;
    const char* tags;
    std::string title;
    int kills;
};

TEST(CrashSafety, AKilledWriteLeavesTheOldOrTheNewFile) {
    const CrashCase cases[] = {
        {"in place", Cat({Tag(3, Frame3("TIT2", Cat({{0}, Str("old")})), 4000), RealMp3()}), "v2",
         "new title", 80},
        {"ID3v1 record appended", RealMp3(), "v1", "new title", 80},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        tunvera::test::ScopedVariable tmp("TMPDIR", FastTemporaryFolder());
        TempDir dir;
        const auto file = dir / "a.mp3";
        WriteBytes(file, c.file);
        WriteTitle(file, c.tags, c.title);
        const Bytes written = ReadBytes(file);
        ASSERT_NE(written, c.file);
        int old = 0, replaced = 0;
        tunvera::test::KillAtRandomMoments(
            {TUNVERA_CRASH_WRITER, file.string(), c.tags, c.title}, c.kills,
            [&] { WriteBytes(file, c.file); },
            [&] {
                const Bytes now = ReadBytes(file);
                ASSERT_TRUE(now == c.file || now == written);
                (now == c.file ? old : replaced)++;
                ASSERT_EQ(Names(dir.path()), std::vector<std::string>{"a.mp3"});
            });
        // Both sides of the write were hit, or the loop proved nothing.
        EXPECT_GT(old, 0);
        EXPECT_GT(replaced, 0);
        std::printf("%s: %d kills left the old file, %d the new one\n", c.name, old, replaced);
    }
}

} // namespace
