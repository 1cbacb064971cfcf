// A write never leaves the user's file damaged or missing, whatever fails.

#include "killloop.h"
#include "tagbytes.h"
#include "tagctl/mp3tags.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace tagtest;
using tunvera::tagctl::cMP3ID3v1;
using tunvera::tagctl::cMP3ID3v2;
using tunvera::test::MountSmallFolder;
using tunvera::test::Names;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::WriteBytes;
namespace fs = std::filesystem;

// Fails with `number` and leaves the file and its folder as they were.
void ExpectRefused(const fs::path& file, int number, const std::function<void()>& write) {
    // The folder's names are compared as well as the file's bytes, so a temporary file left behind
    // by a failed write is caught. An exception other than tagctl's Error passes through to the
    // test.
    const Bytes before = ReadBytes(file);
    const auto names = Names(file.parent_path());
    try {
        write();
        ADD_FAILURE() << "no error";
    } catch (const tunvera::tagctl::Error& e) {
        EXPECT_EQ(e.Number(), number) << e.Description();
    }
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(Names(file.parent_path()), names);
}

void WriteBoth(const fs::path& file, const std::string& title) {
    // Only cMP3ID3v2 is used here; the tests drive cMP3ID3v1 on their own.
    cMP3ID3v2 v2;
    v2.SetMP3File(file.string());
    v2.SetTitle(title);
    v2.Update();
}

// A named pipe, a device or a socket holds no tag: reading or writing one is refused at
// once, as a missing file is, and never waits for a writer.
TEST(FileSafety, OnlyRegularFilesAreOpened) {
    TempDir dir;
    const auto fifo = dir / "pipe.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // A writer, so that a library that opened the pipe would fail here rather than hang.
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const auto socketPath = dir / "socket.mp3";
    const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field, which is zeroed, so the path ends in a zero.
    socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto link = dir / "link.mp3";
    fs::create_symlink(fifo, link);
    // Nothing is opened before its type is known: opening a device may act on it.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Watched only now, after the test's own open of the pipe, which would otherwise be counted.
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);

    // Each call goes with the Source its error must carry. The last two swallow the error of
    // SetMP3File and go on to SetTitle and Update, so a caller that ignores the first refusal must
    // still meet one.
    const std::pair<const char*, std::function<void(const std::string&)>> calls[] = {
        {"Brevimark.cMP3ID3v1", [](const std::string& f) { cMP3ID3v1().SetMP3File(f); }},
        {"Brevimark.cMP3ID3v2", [](const std::string& f) { cMP3ID3v2().SetMP3File(f); }},
        {"Brevimark.cMP3ID3v1",
         [](const std::string& f) {
             cMP3ID3v1 t;
             try {
                 t.SetMP3File(f);
             } catch (const tunvera::tagctl::Error&) {
             }
             t.SetTitle("x");
             t.Update();
         }},
        {"Brevimark.cMP3ID3v2",
         [](const std::string& f) {
             cMP3ID3v2 t;
             try {
                 t.SetMP3File(f);
             } catch (const tunvera::tagctl::Error&) {
             }
             t.SetTitle("x");
             t.Update();
         }},
    };
    for (const std::string& file :
         {fifo.string(), link.string(), socketPath.string(), std::string("/dev/null")}) {
        for (std::size_t i = 0; i < std::size(calls); ++i) {
            try {
                calls[i].second(file);
                ADD_FAILURE() << file << " " << i;
            } catch (const tunvera::tagctl::Error& e) {
                EXPECT_EQ(e.Number(), 53) << file << " " << i;
                EXPECT_EQ(e.Description(), "File not found");
                EXPECT_EQ(e.Source(), calls[i].first);
            }
        }
    }
    // Still a pipe, so no write has put a regular file in its place.
    EXPECT_TRUE(fs::is_fifo(fifo));
    alignas(inotify_event) char events[4096];
    // With nothing queued the non-blocking read returns -1; a positive count would mean an open of
    // the pipe, directly or through the link.
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the pipe was opened";
    close(watch);
    close(sock);
    close(writer);
}

TEST(FileSafety, AReadOnlyFileIsRefused) {
    TempDir dir;
    const auto file = dir / "a.mp3";
    WriteBytes(file, Cat({Tag(3, {}, 100), RealMp3()}));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    // Five characters, then 500: a tag that grows may need the whole file rewritten rather than
    // written in place, and either way the refusal must be 70.
    ExpectRefused(file, 70, [&] { WriteBoth(file, "short"); });
    ExpectRefused(file, 70, [&] { WriteBoth(file, std::string(500, 'x')); });
    ExpectRefused(file, 70, [&] {
        cMP3ID3v1 v1;
        v1.SetMP3File(file.string());
        v1.Update();
    });
}

TEST(FileSafety, ADiskFullRewriteLeavesTheOriginal) {
    TempDir dir;
    const auto folder = dir / "small";
    fs::create_directory(folder);
    if (!MountSmallFolder(folder, "48k")) GTEST_SKIP() << "no private mount namespace here";
    const auto file = folder / "a.mp3";
    // Whole pages, so that even a record appended needs room the file system lacks.
    WriteBytes(file, Bytes(RealMp3().begin(), RealMp3().begin() + 32768));
    // Of the 48 KiB the file takes 32, and the 16 left cannot hold a second copy, so the rewrite
    // runs out of room.
    ExpectRefused(file, 61, [&] { WriteBoth(file, "title"); });
    WriteBytes(folder / "filler", Bytes(fs::space(folder).available, 0));
    ExpectRefused(file, 61, [&] {
        cMP3ID3v1 v1;
        v1.SetMP3File(file.string());
        v1.Update();
    });
    // Unmounted before TempDir's destructor runs, which could not remove a folder that is still a
    // mount point.
    umount(folder.c_str());
}

TEST(FileSafety, AReadOnlyFolderLeavesTheOriginal) {
    TempDir dir;
    const auto folder = dir / "ro";
    fs::create_directory(folder);
    if (!MountSmallFolder(folder, "1m")) GTEST_SKIP() << "no private mount namespace here";
    const auto file = folder / "a.mp3";
    WriteBytes(file, RealMp3());
    // The file has to be written before this; from here the folder refuses new files and changes
    // alike, whatever the file's own mode allows.
    ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    ExpectRefused(file, 70, [&] { WriteBoth(file, "title"); });
    umount(folder.c_str());
}

TEST(FileSafety, ARewriteKeepsPermissionsAndLinks) {
    TempDir dir;
    const auto file = dir / "a.mp3";
    WriteBytes(file, RealMp3());
    // Mode 0604 is one that a new file would hardly get by default, so finding it afterwards shows
    // that the write kept it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_symlink(file, dir / "link.mp3");
    WriteBoth(dir / "link.mp3", "through the link");
    // A rewrite that renamed onto the given path would have replaced the link by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.mp3"));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.mp3", "link.mp3"}));
    cMP3ID3v2 back;
    back.SetMP3File(file.string());
    EXPECT_EQ(back.Title(), "through the link");
    const Bytes after = ReadBytes(file);
    // Compared from the end backwards, since the tag in front changes the offset: the audio must
    // be the tail of the new file, byte for byte.
    EXPECT_TRUE(std::equal(RealMp3().rbegin(), RealMp3().rend(), after.rbegin()));
}

} // namespace
