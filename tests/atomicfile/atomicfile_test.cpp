// The one atomic writer: whatever fails, the path holds the whole old file or the whole new one,
// nothing is written through a link it was not told to follow, and no temporary file outlives
// the next write.

#include "atomicfile/atomicfile.h"
#include "killloop.h"
#include "scriptedcalls.h"
#include "testsupport.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::atomicfile {
namespace {

using test::MountSmallFolder;
using test::Names;
using test::ReadBytes;
using test::TempDir;
using test::ToBytes;
using test::WriteBytes;
using test::calls::Call;
namespace fs = std::filesystem;

// The default rules here leave followLink and anythingAtName unset; a test that needs either
// copies these and changes the copy.
const Rules kRules{.prefix = ".atomic-"};

std::string Text(const fs::path& file) {
    const auto bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

struct stat Info(const fs::path& path) {
    struct stat info {};
    // lstat describes what stands at the name itself, so a link is never taken for its target.
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Each test's scripted failures end with it.
class AtomicFile : public ::testing::Test {
protected:
    void TearDown() override {
        // The script is shared by the whole process, so a failure left set would reach the next
        // test. TearDown also runs after an ASSERT has ended a test early.
        for (const Call call :
             {Call::FileFlush, Call::FolderFlush, Call::Rename, Call::NamelessOpen})
            test::calls::Fail(call, 0);
        test::calls::Forget();
    }
    TempDir dir{"atomicfile"};
};

// Both ways of making the temporary file: nameless, and named from the start where the file
// system has no nameless files.
void ForBothTemporaries(const std::function<void()>& check) {
    // 0 lets the O_TMPFILE open go on to the system; EOPNOTSUPP is what a file system without
    // nameless files answers. The last value stays set after the loop, until TearDown or another
    // Fail.
    for (const int nameless : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(nameless ? "named temporary" : "nameless temporary");
        test::calls::Fail(Call::NamelessOpen, nameless);
        check();
    }
}

TEST_F(AtomicFile, ANewFileTakesTheModeGivenAndAReplacedOneKeepsItsModeAndOwner) {
    ForBothTemporaries([&] {
        const mode_t mask = ::umask(027);
        const auto fresh = dir / "new";
        // The umask applies to newMode: 0666 without the bits of 027 is 0640.
        EXPECT_EQ(Replace(fresh, "one", {.prefix = ".atomic-", .newMode = 0666}), 0);
        EXPECT_EQ(Info(fresh).st_mode & 07777, 0640u);
        // Modes the umask would cut; where the writer may give files away, another owner.
        const auto old = dir / "old";
        WriteBytes(old, ToBytes("old"));
        const bool root = ::geteuid() == 0;
        // Only root may give a file to someone else. Any other user names its own ids, so the
        // chown succeeds and changes nothing.
        const uid_t owner = root ? 1234 : ::geteuid();
        const gid_t group = root ? 5678 : ::getegid();
        ASSERT_EQ(::chown(old.c_str(), owner, group), 0);
        // After the chown, which can clear set-ID bits. Cut by the umask 027 this mode would be
        // 02700, so finding 02706 later shows that the old mode was carried over whole.
        ASSERT_EQ(::chmod(old.c_str(), 02706), 0);
        EXPECT_EQ(Replace(old, "two", kRules), 0);
        ::umask(mask);
        const struct stat info = Info(old);
        EXPECT_EQ(info.st_mode & 07777, 02706u);
        EXPECT_EQ(info.st_uid, owner);
        EXPECT_EQ(info.st_gid, group);
        EXPECT_EQ(Text(fresh), "one");
        EXPECT_EQ(Text(old), "two");
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"new", "old"}));
        // Both files go, so that the second pass again meets a free name for newMode to apply to.
        fs::remove(fresh);
        fs::remove(old);
    });
}

TEST_F(AtomicFile, ALinkIsFollowedOnlyWhenTheRulesSaySo) {
    struct Case {
        const char* name;
        bool follow;
        bool dangling;
        const char* linkAfter;   // what the link's name holds after the write
        const char* targetAfter; // and the file it named
    };
    const Case cases[] = {
        {"replaced", false, false, "new", "target"},
        {"followed", true, false, "(link)", "new"},
        {"replaced, naming nothing", false, true, "new", "(none)"},
        {"followed, naming nothing: replaced", true, true, "new", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target in a folder of its own: a followed link's file is replaced in its folder.
        TempDir other{"atomicfile-other"};
        const auto target = other / "target";
        if (!c.dangling) {
            WriteBytes(target, ToBytes("target"));
            ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        }
        const auto link = dir / "link";
        fs::create_symlink(target, link);
        Rules rules = kRules;
        rules.followLink = c.follow;
        EXPECT_EQ(Replace(link, "new", rules), 0);
        // The link is asked about first, since Text reads through a link and would show the
        // target's content as if it stood at the link's name.
        EXPECT_EQ(fs::is_symlink(link) ? "(link)" : Text(link), c.linkAfter);
        EXPECT_EQ(fs::exists(target) ? Text(target) : "(none)", c.targetAfter);
        if (!c.dangling) {
            // 0604 holds in both cases: the target is either untouched, or replaced by a file that
            // took over its mode.
            EXPECT_EQ(Info(target).st_mode & 07777, 0604u);
        }
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"link"});
        EXPECT_EQ(Names(other.path()),
                  c.dangling ? std::vector<std::string>{} : std::vector<std::string>{"target"});
        // Removes the link and not its target; the next case could not create its link over this
        // one.
        fs::remove(link);
    }
}

// What stands at the name and is no writable file of the user's is left as it is, unless the
// name is the caller's own.
TEST_F(AtomicFile, OnlyAWritableFileIsReplacedUnlessTheNameIsTheCallersOwn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        int refused; // the error when the name is not the caller's own
        int ownName; // and when it is
    };
    // A folder is refused even at the caller's own name, as a rename cannot put a file over a
    // folder. The pipe and the read-only file give way there.
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, EISDIR, EISDIR},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, EEXIST,
         0},
        {"a read-only file",
         [](const fs::path& p) {
             WriteBytes(p, ToBytes("kept"));
             fs::permissions(p, fs::perms::owner_read);
         },
         EACCES, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool own : {false, true}) {
            const auto name = dir / "name";
            // Planted anew for each value of own, because a write that succeeds has put a plain
            // file in its place.
            c.plant(name);
            const struct stat before = Info(name);
            Rules rules = kRules;
            rules.anythingAtName = own;
            const int error = Replace(name, "new", rules);
            EXPECT_EQ(error, own ? c.ownName : c.refused) << own;
            const struct stat after = Info(name);
            if (error != 0) {
                // The same inode means that the thing itself was left alone, not removed and made
                // again with the same look.
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_mode, before.st_mode);
            } else {
                // Checked before the content is read: opening a pipe that nobody writes to would
                // block the test. It also shows that the pipe was replaced, not written into.
                ASSERT_TRUE(S_ISREG(after.st_mode));
                EXPECT_EQ(Text(name), "new");
            }
            EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"name"});
            fs::permissions(name, fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(name);
        }
    }
}

TEST_F(AtomicFile, AFullOrReadOnlyDiskFailsAndLeavesTheOriginal) {
    const auto folder = dir / "small";
    fs::create_directory(folder);
    // Mounted before the file is written, since a mount hides what the folder held. The mount
    // needs rights that not every machine grants, hence the skip.
    if (!MountSmallFolder(folder, "64k")) GTEST_SKIP() << "no private mount namespace here";
    const auto file = folder / "a";
    const auto source = dir / "source";
    WriteBytes(file, ToBytes("the old file\n"));
    // 256 << 10 is 262144 bytes, four times what the small folder holds. The source lies outside
    // that folder, so only the replacement runs out of room.
    WriteBytes(source, test::Bytes(256 << 10, 's'));
    const std::string big(256 << 10, 'n');
    const auto copy = [&] {
        Replacement replacement(file, kRules);
        const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        replacement.Copy(fd, 0, 256 << 10);
        ::close(fd);
        // Commit is called although the copy has failed: it must not rename a partial file, and
        // Error must still give the copy's own error.
        replacement.Commit();
        return replacement.Error();
    };
    ForBothTemporaries([&] {
        EXPECT_EQ(Replace(file, big, kRules), ENOSPC);
        EXPECT_EQ(copy(), ENOSPC);
        // One result for each file, in the order given. The failure of b does not hold back a,
        // which has its new content in the next check.
        EXPECT_EQ(ReplaceAll({{file, "new"}, {folder / "b", big}}, kRules),
                  (std::vector<int>{0, ENOSPC}));
        EXPECT_EQ(Text(file), "new");
        // Puts the old content back for the second pass, and for the read-only part below, which
        // expects to find it.
        WriteBytes(file, ToBytes("the old file\n"));
        // No b either: a new file that could not be written whole never gets its name.
        EXPECT_EQ(Names(folder), std::vector<std::string>{"a"});
    });
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    ForBothTemporaries([&] {
        // In the named pass the scripted EOPNOTSUPP comes first, yet the error reported has to be
        // the disk's EROFS.
        EXPECT_EQ(Replace(file, "new", kRules), EROFS);
        EXPECT_EQ(Text(file), "the old file\n");
        EXPECT_EQ(Names(folder), std::vector<std::string>{"a"});
    });
    ::umount(folder.c_str());
}

// A step that fails leaves the original and no temporary file; one that fails after the rename
// leaves the new file, and is reported all the same.
TEST_F(AtomicFile, EveryFailedStepIsReported) {
    struct Case {
        Call call;
        const char* after;
    };
    const Case cases[] = {
        {Call::FileFlush, "old"},
        {Call::Rename, "old"},
        {Call::FolderFlush, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        ForBothTemporaries([&] {
            const auto file = dir / "a", other = dir / "b";
            // Written again in each pass, because a failed folder flush leaves "new" in both
            // files.
            WriteBytes(file, ToBytes("old"));
            WriteBytes(other, ToBytes("old"));
            // The failure lasts until it is set back to 0, so the single write, the Replacement
            // and both files of the batch all meet it.
            test::calls::Fail(c.call, EIO);
            EXPECT_EQ(Replace(file, "new", kRules), EIO);
            Replacement replacement(file, kRules);
            replacement.Write("new");
            EXPECT_FALSE(replacement.Commit());
            EXPECT_EQ(replacement.Error(), EIO);
            EXPECT_EQ(ReplaceAll({{file, "new"}, {other, "new"}}, kRules),
                      (std::vector<int>{EIO, EIO}));
            test::calls::Fail(c.call, 0);
            EXPECT_EQ(Text(file), c.after);
            EXPECT_EQ(Text(other), c.after);
            EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "b"}));
        });
    }
}

// The flushes and renames made since the last look, a run of one call told once.
std::vector<Call> Steps() {
    std::vector<Call> steps;
    // Flushes of three files, three renames and two folder flushes become three steps. A rename
    // between two file flushes would split the run and show up as extra steps. Nameless opens are
    // skipped before the comparison, so they split nothing.
    for (const Call call : test::calls::Made())
        if (call != Call::NamelessOpen && (steps.empty() || steps.back() != call))
            steps.push_back(call);
    // Emptied here, so that the next call to Steps tells only of the write made in between.
    test::calls::Forget();
    return steps;
}

// Every file is on the disk before any takes its name, and every folder is flushed after the
// renames.
TEST_F(AtomicFile, FilesAreFlushedBeforeTheRenamesAndFoldersAfter) {
    fs::create_directory(dir / "x");
    fs::create_directory(dir / "y");
    const std::vector<Call> steps = {Call::FileFlush, Call::Rename, Call::FolderFlush};
    test::calls::Forget();
    ASSERT_EQ(ReplaceAll({{dir / "x" / "1", "1"}, {dir / "x" / "2", "2"}, {dir / "y" / "3", "3"}},
                          kRules),
              (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Steps(), steps);
    ASSERT_EQ(Replace(dir / "x" / "1", "one", kRules), 0);
    EXPECT_EQ(Steps(), steps);
    Replacement replacement(dir / "y" / "3", kRules);
    replacement.Write("three");
    ASSERT_TRUE(replacement.Commit());
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Text(dir / "x" / "1"), "one");
    EXPECT_EQ(Text(dir / "x" / "2"), "2");
    EXPECT_EQ(Text(dir / "y" / "3"), "three");
}

TEST_F(AtomicFile, CopyTakesARangeOfAnotherFileOnAnyFileSystem) {
    // /dev/shm is another file system than the temporary folder, where the kernel may not copy.
    TempDir here{"atomicfile-source"};
    const std::optional<std::string> fast = test::FastTemporaryFolder();
    std::string text;
    // Numbered lines, a little over 3 MiB, so that bytes taken from a wrong offset do not match
    // the expected text.
    for (int i = 0; text.size() < (3 << 20); ++i)
        text += std::to_string(i) + "\n";
    // Without a fast folder the same folder is simply used twice.
    for (const fs::path& folder : {here.path(), fast ? fs::path(*fast) : here.path()}) {
        SCOPED_TRACE(folder);
        // The fast folder may be shared, so the process id keeps test runs at the same time apart.
        const auto source = folder / ("atomicfile-source-" + std::to_string(::getpid()));
        WriteBytes(source, ToBytes(text));
        const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        Replacement replacement(dir / "a", kRules);
        // Leaves out five bytes at each end. The text starts "0\n1\n2\n", so the range begins at
        // the line end after the 2.
        replacement.Copy(fd, 5, text.size() - 10);
        replacement.Write("|");
        // Goes back to the start of the source, so each Copy must heed its own offset and not
        // where the last one stopped.
        replacement.Copy(fd, 0, 3);
        EXPECT_TRUE(replacement.Commit());
        EXPECT_EQ(Text(dir / "a"), text.substr(5, text.size() - 10) + "|" + text.substr(0, 3));
        // A file that ends sooner than the range: an error, and the old file stays.
        Replacement beyond(dir / "a", kRules);
        // One byte more than the source has.
        beyond.Copy(fd, 0, text.size() + 1);
        EXPECT_FALSE(beyond.Commit());
        EXPECT_EQ(beyond.Error(), EIO);
        // The size the first Commit left: the range, one byte for the bar and three from the
        // start.
        EXPECT_EQ(ReadBytes(dir / "a").size(), text.size() - 10 + 1 + 3);
        ::close(fd);
        fs::remove(source);
    }
}

TEST_F(AtomicFile, TheNextWriteRemovesOnlyTemporaryFilesOfItsNamingThatNoWriterHolds) {
    WriteBytes(dir / ".atomic-Busy01", ToBytes("a writer's, still at work"));
    // Five characters after the prefix; the names that are the writer's have six, as Busy01 and
    // Left01 do.
    WriteBytes(dir / ".atomic-other", ToBytes("not a name the writer gives"));
    WriteBytes(dir / ".other-Left01", ToBytes("another writer's naming"));
    WriteBytes(dir / "victim", ToBytes("mine"));
    fs::create_symlink(dir / "victim", dir / ".atomic-Link01");
    fs::create_directory(dir / ".atomic-Fold01");
    // Opening a pipe to look for a lock could wait for ever, so a cleanup that does so would hang
    // here.
    ASSERT_EQ(::mkfifo((dir / ".atomic-Pipe01").c_str(), 0600), 0);
    const int busy = ::open((dir / ".atomic-Busy01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    // A flock belongs to the open file, not to the process, so the lock also keeps out another
    // open made by this same test. It is held until busy is closed, after both writes.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    const std::vector<std::string> kept = {".atomic-Busy01",
                                           ".atomic-Fold01",
                                           ".atomic-Link01",
                                           ".atomic-Pipe01",
                                           ".atomic-other",
                                           ".other-Left01",
                                           "a",
                                           "victim"};
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"Replace", [&] { EXPECT_EQ(Replace(dir / "a", "new", kRules), 0); }},
        {"Replacement",
         [&] {
             Replacement replacement(dir / "a", kRules);
             replacement.Write("new");
             EXPECT_TRUE(replacement.Commit());
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // Planted before each write, since the one before has removed it. It matches the writer's
        // naming and nobody holds a lock on it, so it is the one name missing from kept.
        WriteBytes(dir / ".atomic-Left01", ToBytes("left by a writer that was killed"));
        write();
        EXPECT_EQ(Names(dir.path()), kept);
    }
    ::close(busy);
    // The link survives in kept, and this shows that nothing was written through it.
    EXPECT_EQ(Text(dir / "victim"), "mine");
}

} // namespace
} // namespace tunvera::atomicfile
