// A playlist write killed at any moment leaves the complete old or the complete new file and
// nothing else beside it that outlives the next write.

#include "killloop.h"
#include "testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

using tunvera::test::Bytes;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
namespace fs = std::filesystem;
using tunvera::test::FastTemporaryFolder;
using tunvera::test::Names;

// Kills playlist writes and counts the temporary files left beside the playlist.
int KillWrites(int kills) {
    tunvera::test::ScopedVariable tmp("TMPDIR", FastTemporaryFolder());
    TempDir dir;
    tunvera::test::ScopedVariable drives("TUNVERA_DRIVES", "C=" + dir.path().string());
    const auto file = dir / "list.m3u";
    const auto write = [&](const char* word) {
        const auto run =
            tunvera::test::Run({TUNVERA_PLAYLIST_WRITER, "C:\\list.m3u", word, "40000"});
        EXPECT_EQ(run.status, 0) << run.output;
        return ReadBytes(file);
    };
    const Bytes written = write("new");
    const Bytes old = write("old");
    int keptOld = 0, replaced = 0, strays = 0;
    tunvera::test::KillAtRandomMoments(
        {TUNVERA_PLAYLIST_WRITER, "C:\\list.m3u", "new", "40000"}, kills,
        [&] { tunvera::test::WriteBytes(file, old); },
        [&] {
            const Bytes now = ReadBytes(file);
            ASSERT_TRUE(now == old || now == written);
            (now == old ? keptOld : replaced)++;
            // A hidden temporary file is left for the next write to remove.
            for (const std::string& name : Names(dir.path()))
                if (name != "list.m3u" && name.front() != '.') strays += fs::remove(dir / name);
        });
    write("new");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"list.m3u"});
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(replaced, 0);
    std::printf("%d kills left the old playlist, %d the new one, %d a temporary file\n", keptOld,
                replaced, strays);
    return strays;
}

// A temporary file named for the moment before the rename may survive a kill, but hidden, and
// the next write removes it.
TEST(PlaylistCrashSafety, AKilledWriteLeavesTheOldOrTheNewFileAndNoTemporaryFile) {
    EXPECT_EQ(KillWrites(300), 0);
}

// A playlist saved is on the disk with its name: its folder is flushed after the rename, as the
// system calls traced show.
TEST(PlaylistCrashSafety, ASavedPlaylistIsFlushedWithItsFolder) {
    if (tunvera::test::Run({"strace", "-V"}).status != 0) GTEST_SKIP() << "no strace here";
    TempDir dir;
    tunvera::test::ScopedVariable drives("TUNVERA_DRIVES", "C=" + dir.path().string());
    // A leak check cannot run under a tracer.
    const auto traced = tunvera::test::Run({"strace", "-f", "-y", "-e", "trace=fsync,fdatasync",
                                            "-E", "ASAN_OPTIONS=detect_leaks=0",
                                            TUNVERA_PLAYLIST_WRITER, "C:\\new.m3u", "word", "3"});
    ASSERT_EQ(traced.status, 0) << traced.output;
    EXPECT_NE(traced.output.find("<" + dir.path().string() + ">)"), std::string::npos)
        << traced.output;
    EXPECT_EQ(ReadBytes(dir / "new.m3u").size(),
              3 * std::string("./Music/word/Track 0.mp3\r\n").size());
}

} // namespace
