// A tag write killed at any moment leaves the complete old or the complete new file, and no
// temporary file that outlives the next write.

#include "killloop.h"
#include "tagbytes.h"
#include "tagctl/mp3tags.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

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

// A file of about `bytes` bytes of real audio.
Bytes LongAudio(std::size_t bytes) {
    Bytes audio;
    while (audio.size() < bytes)
        audio.insert(audio.end(), RealMp3().begin(), RealMp3().end());
    return audio;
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
        // The new tag outgrows the room: the whole file is rewritten.
        {"rewrite", Cat({Tag(3, Frame3("TIT2", Cat({{0}, Str("old")}))), LongAudio(8 << 20)}), "v2",
         std::string(3000, 'n'), 120},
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
        int old = 0, replaced = 0, strays = 0;
        tunvera::test::KillAtRandomMoments(
            {TUNVERA_CRASH_WRITER, file.string(), c.tags, c.title}, c.kills,
            [&] { WriteBytes(file, c.file); },
            [&] {
                const Bytes now = ReadBytes(file);
                ASSERT_TRUE(now == c.file || now == written);
                (now == c.file ? old : replaced)++;
                if (Names(dir.path()) == std::vector<std::string>{"a.mp3"}) return;
                // Only a kill in the moment between naming the new content and the rename
                // leaves it; the next write takes it away.
                ++strays;
                WriteTitle(file, "v2", std::string(5000, 's'));
                ASSERT_EQ(Names(dir.path()), std::vector<std::string>{"a.mp3"});
            });
        // Both sides of the write were hit, or the loop proved nothing.
        EXPECT_GT(old, 0);
        EXPECT_GT(replaced, 0);
        std::printf("%s: %d kills left the old file, %d the new one, %d a temporary file\n", c.name,
                    old, replaced, strays);
    }
}

TEST(CrashSafety, TheNextWriteRemovesOnlyTemporaryFilesNoWriterHolds) {
    TempDir dir;
    const auto file = dir / "a.mp3";
    WriteBytes(file, RealMp3());
    WriteBytes(dir / ".brevimark-Left01", Bytes(100, 1));
    WriteBytes(dir / ".brevimark-Busy01", Bytes(100, 2));
    WriteBytes(dir / ".brevimark-other", Bytes(100, 3)); // not a name the library gives
    const int busy = ::open((dir / ".brevimark-Busy01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    WriteTitle(file, "v2", std::string(5000, 's'));
    ::close(busy);
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{".brevimark-Busy01", ".brevimark-other", "a.mp3"}));
}

} // namespace
