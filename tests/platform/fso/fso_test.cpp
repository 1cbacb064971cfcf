// The file-system object over a temporary world of drives.

#include "driveworld.h"
#include "platform/fso/fso.h"

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::platform::fso {
namespace {

namespace fs = std::filesystem;

// Runs `action` and gives the number of the fso::Error it raised, or 0.
template <typename Action> int ErrorOf(Action&& action) {
    // The action runs inside the try block, so a test can put expected errors and plain success in
    // one table and compare numbers. An exception of another type is not caught here and fails the
    // test that raised it.
    try {
        action();
    } catch (const Error& error) {
        // The text is checked along with the number: an error must describe itself just as
        // DescriptionOf does for the same number. The tables in the tests below therefore need to
        // hold numbers alone.
        EXPECT_EQ(error.Description(), DescriptionOf(static_cast<ErrorNumber>(error.Number())));
        return error.Number();
    }
    // Zero means the action raised nothing, so a table row with 0 expects success.
    return 0;
}

// Builds a new world for each test, so a test may delete, lock or add entries without the next one
// seeing it. Tests pass drive paths to the functions under test and use world.Host for the same
// place on the host, where they plant entries and check the outcome without going through those
// functions.
class Fso : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeFile("C:\\Music\\Song.mp3");
        // The capital letter lies outside ASCII, so finding this file as "ärger.mp3" takes case
        // folding that goes beyond A to Z.
        world.MakeFile("C:\\Music\\Ärger.mp3");
        world.MakeFile("C:\\Music\\.hidden.mp3");
        world.MakeFolder("C:\\Music\\Rock");
        world.MakeFolder("C:\\Music\\.cache");
        world.MakeFile("E:\\track.mp3");
        // The file is really there on the host, but F: is a drive that is not ready. The tests
        // expect it to be reported as absent or unavailable, and still to be on the host after a
        // refused delete.
        world.MakeFile("F:\\ghost.mp3");
        fs::create_symlink(world.Host("C:\\Music\\Song.mp3"), world.Host("C:\\Music\\link.mp3"));
        fs::create_symlink(world.Host("C:\\Music\\Rock"), world.Host("C:\\Music\\RockLink"));
        // Nothing named "none" is ever made, so this link dangles and must count as neither a file
        // nor a folder.
        fs::create_symlink(world.Host("C:\\Music\\none"), world.Host("C:\\Music\\broken.mp3"));
        // The two links name each other, so following either one fails with an error instead of
        // simply finding nothing. The first can be made before the second because a symbolic link
        // does not need its target.
        fs::create_symlink(world.Host("C:\\Music\\loop2"), world.Host("C:\\Music\\loop1"));
        fs::create_symlink(world.Host("C:\\Music\\loop1"), world.Host("C:\\Music\\loop2"));
        // A pipe with a music file's name exists but is no regular file, so neither the extension
        // nor mere existence may decide. If it can't be made, the assertion in SetUp keeps the
        // test body from running.
        ASSERT_EQ(mkfifo(world.Host("C:\\Music\\pipe.mp3").c_str(), 0644), 0);
    }
    test::DriveWorld world;
};

TEST_F(Fso, FileAndFolderExistence) {
    const struct {
        const char* path;
        bool file;
        bool folder;
    } cases[] = {
        {"C:\\Music\\Song.mp3", true, false},
        {"c:\\music\\SONG.MP3", true, false},
        {"C:\\Music\\ärger.mp3", true, false},
        {"C:\\Music\\link.mp3", true, false},
        {"C:\\Music\\broken.mp3", false, false},
        {"C:\\Music\\loop1", false, false},
        {"C:\\Music\\loop1\\x.mp3", false, false},
        {"C:\\Music\\pipe.mp3", false, false},
        {"C:\\Music\\missing.mp3", false, false},
        {"C:\\Music", false, true},
        {"C:\\Music\\", false, true},
        {"C:\\Music\\RockLink", false, true},
        {"C:\\", false, true},
        {"C:", false, true},
        {"E:\\track.mp3", true, false},
        {"F:\\ghost.mp3", false, false},
        {"F:\\", false, false},
        {"Q:\\", false, false},
        {"\\\\server\\share\\Song.mp3", false, false},
        {"", false, false},
        {"C:\\Music\\Song.mp3\\x", false, false},
        // A trailing separator names a folder.
        {"C:\\Music\\Song.mp3\\", false, false},
        {"C:\\Music\\Song.mp3/", false, false},
        {"C:\\Music\\Rock/", false, true},
    };
    // Both questions are put to the same path, so a row also shows that a folder is not taken for
    // a file or the other way round. In no row are both true.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.file);
        EXPECT_EQ(FolderExists(c.path), c.folder);
    }
}

TEST_F(Fso, ADriveWhoseFolderVanishedHoldsNothing) {
    // The folder goes after the world was set up, so the letter is still known: GetDrive returns a
    // drive that is not ready instead of raising an error, and listing its root gives
    // kDeviceUnavailable.
    fs::remove_all(world.Host("E:"));
    EXPECT_FALSE(FileExists("E:\\track.mp3"));
    EXPECT_FALSE(FolderExists("E:\\"));
    EXPECT_FALSE(GetDrive("E:").IsReady());
    EXPECT_EQ(ErrorOf([] { SubFolderNames("E:\\"); }), kDeviceUnavailable);
}

// Needs no world, since the answer comes from the text alone. One trailing separator does not
// count as a part, so "C:\a\b\" gives "C:\a". A parent that is the root keeps its separator, as
// "C:\a" gives "C:\", while a root or a bare name has no parent and gives empty text.
TEST(ParentFolderName, IsCutFromTheText) {
    const struct {
        const char* path;
        const char* parent;
    } cases[] = {
        {"C:\\a\\b\\c.mp3", "C:\\a\\b"},
        {"C:\\a\\b\\", "C:\\a"},
        {"C:\\a", "C:\\"},
        {"C:\\", ""},
        {"C:", ""},
        {"a.mp3", ""},
        {"a\\b", "a"},
        {"", ""},
        {"\\a", "\\"},
        {"C:\\a\\\\b", "C:\\a"},
        {"C:\\Music\\Vol.2", "C:\\Music"},
        {"Ж:\\a", "Ж:\\"}, // the second character, not byte, is the colon
        {"Ж:", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetParentFolderName(c.path), c.parent) << c.path;
}

// For "C:/a//b/../c" the slashes turn into backslashes, the empty part is dropped and ".." cancels
// "b", which leaves "C:\a\c". Going up stops at the root, so "C:\..\..\x" is "C:\x". The letter
// keeps its case, and a server path comes back as it was given, dots included.
TEST(AbsolutePathName, ResolvesDotsWithinTheDrive) {
    const struct {
        const char* path;
        const char* full;
    } cases[] = {
        {"C:", "C:\\"},
        {"c:\\", "c:\\"},
        {"C:\\a\\.\\b\\", "C:\\a\\b"},
        {"C:/a//b/../c", "C:\\a\\c"},
        {"C:\\..\\..\\x", "C:\\x"},
        {"C:\\Mü sic\\..", "C:\\"},
        {"\\\\server\\share\\..", "\\\\server\\share\\.."},
        {"Ж:\\a\\..", "Ж:\\"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAbsolutePathName(c.path), c.full) << c.path;
}

TEST_F(Fso, SubFoldersComeInTheFileSystemsOrder) {
    for (const char* name : {"zeta", "Alpha", "mid", "ÜBER"})
        world.MakeFolder(std::string("C:\\Music\\") + name);
    std::vector<std::string> expected;
    // The expected names are read straight from the host, because the order readdir gives differs
    // between file systems and can't be written down here. Sorting either list would defeat the
    // test.
    DIR* dir = opendir(world.Host("C:\\Music").c_str());
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // With an error code, is_directory answers false for loop1 and loop2. The overload without
        // one would throw on them. It follows links, which is why RockLink is counted.
        std::error_code loop;
        if (name != "." && name != ".." && fs::is_directory(world.Host("C:\\Music\\" + name), loop))
            expected.push_back(name);
    }
    closedir(dir);
    EXPECT_EQ(expected.size(), 7u); // the four, Rock, .cache and the link to Rock
    EXPECT_EQ(SubFolderNames("c:\\MUSIC\\"), expected);
    // A folder with nothing in it gives an empty list, not an error.
    EXPECT_TRUE(SubFolderNames("C:\\Music\\Rock").empty());
}

// One look at a folder tells folders from files, links by what they name, and gives a name that
// is not UTF-8 as text that leads back to it.
TEST_F(Fso, FolderEntriesTellFoldersFromFiles) {
    // A lone byte E9 before a dot is not valid UTF-8. The name is joined to the host path here so
    // that this exact byte reaches the file system.
    std::ofstream(world.Host("C:\\Music") / "caf\xE9.mp3") << "x";
    // A map compares by name, so this test does not depend on the order in which the entries are
    // listed.
    std::map<std::string, bool> seen; // name -> folder
    for (const auto& entry : FolderEntries("C:\\Music"))
        seen[entry.name] = entry.folder;
    const std::map<std::string, bool> expected = {
        {"Song.mp3", false}, {"Ärger.mp3", false}, {".hidden.mp3", false}, {"Rock", true},
        {".cache", true},    {"link.mp3", false},  {"RockLink", true},     {"caf\uF7E9.mp3", false},
    };
    EXPECT_EQ(seen, expected); // the pipe, the broken link and the loop are neither
    EXPECT_TRUE(FileExists("C:\\Music\\caf\uF7E9.mp3"));
    // The listed text has to work as a path again: the byte E9 was shown as U+F7E9, and deleting
    // by that text must remove the file whose name holds the raw byte, which the next line checks
    // on the host.
    DeleteFile("C:\\Music\\caf\uF7E9.mp3");
    EXPECT_FALSE(fs::exists(world.Host("C:\\Music") / "caf\xE9.mp3"));
}

TEST_F(Fso, SubFoldersOfWhatIsNoFolder) {
    const struct {
        const char* path;
        int error;
    } cases[] = {
        {"C:\\Music\\missing", kPathNotFound},
        {"C:\\Music\\Song.mp3", kPathNotFound},
        {"C:\\Music\\loop1", kPathNotFound},
        {"F:\\", kDeviceUnavailable},
        {"Q:\\", kPathNotFound},
        {"\\\\server\\share", kPathNotFound},
    };
    // The error tells a known drive that is not ready (F:, kDeviceUnavailable) from a letter that
    // has no drive (Q:, kPathNotFound). A file, a link loop and a missing name all count as a path
    // not found.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { SubFolderNames(c.path); }), c.error) << c.path;
}

TEST_F(Fso, CreateFolder) {
    const struct {
        const char* path;
        int error;
    } cases[] = {
        {"C:\\Music\\New", 0},
        {"C:\\Music\\New", kFileAlreadyExists},
        {"C:\\Music\\Song.mp3", kFileAlreadyExists},
        {"C:\\Music\\a\\b", kPathNotFound},
        {"C:\\Music\\what?", kBadFileName},
        {"F:\\New", kDeviceUnavailable},
        {"Q:\\New", kPathNotFound},
    };
    // The rows share one world and their order matters: the first makes New, and the second fails
    // because it is there. For "a\b" the missing parent is not made along the way.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { CreateFolder(c.path); }), c.error) << c.path;
    EXPECT_TRUE(fs::is_directory(world.Host("C:\\Music\\New")));
    // The host itself would accept a question mark in a name, so this makes sure the refusal came
    // before anything was created.
    EXPECT_FALSE(fs::exists(world.Host("C:\\Music\\what?")));
}

TEST_F(Fso, DeleteFileRemovesTheOneFileNamed) {
    // On the host, removing a file depends on the permissions of its folder, not on its own. The
    // kPermissionDenied expected below must therefore come from a check of the file's own write
    // permission.
    fs::permissions(world.Host("C:\\Music\\Ärger.mp3"), fs::perms::owner_write,
                    fs::perm_options::remove);
    const struct {
        const char* path;
        int error;
    } cases[] = {
        {"C:\\Music\\link.mp3", 0},
        {"C:\\Music\\Song.mp3\\", kFileNotFound},
        {"c:\\music\\song.MP3", 0},
        {"C:\\Music\\Song.mp3", kFileNotFound},
        {"C:\\Music\\Rock", kFileNotFound},
        {"C:\\Music\\RockLink", kFileNotFound},
        {"C:\\Music\\nowhere\\x.mp3", kPathNotFound},
        {"C:\\Music\\Ärger.mp3", kPermissionDenied},
        {"F:\\ghost.mp3", kDeviceUnavailable},
    };
    // The order matters: link.mp3 goes first, and the later delete of song.MP3 succeeds only if
    // the link's target was spared. The row after it finds the same file gone.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { DeleteFile(c.path); }), c.error) << c.path;
    EXPECT_FALSE(fs::exists(world.Host("C:\\Music\\Song.mp3")));
    EXPECT_TRUE(fs::exists(world.Host("C:\\Music\\Ärger.mp3")));
    EXPECT_TRUE(fs::exists(world.Host("F:\\ghost.mp3")));
    EXPECT_TRUE(fs::is_symlink(world.Host("C:\\Music\\RockLink")));
}

TEST_F(Fso, DeletingALinkLeavesItsTarget) {
    world.MakeFile("D:\\keep.mp3");
    fs::create_symlink(world.Host("D:\\keep.mp3"), world.Host("C:\\Music\\elsewhere.mp3"));
    DeleteFile("C:\\Music\\elsewhere.mp3");
    // This looks at the link itself. With fs::exists, a link left behind after its target was
    // deleted would pass for a deleted one.
    EXPECT_FALSE(fs::is_symlink(world.Host("C:\\Music\\elsewhere.mp3")));
    EXPECT_TRUE(fs::exists(world.Host("D:\\keep.mp3")));
}

TEST_F(Fso, AttributeValues) {
    world.MakeFile("C:\\Music\\locked.mp3");
    world.MakeFolder("C:\\Music\\Locked");
    fs::permissions(world.Host("C:\\Music\\locked.mp3"), fs::perms::owner_write,
                    fs::perm_options::remove);
    fs::permissions(world.Host("C:\\Music\\Locked"), fs::perms::owner_write,
                    fs::perm_options::remove);
    const struct {
        const char* path;
        int file;   // FileAttributes, or the error's number
        int folder; // FolderAttributes, or the error's number
    } cases[] = {
        {"C:\\Music\\Song.mp3", kArchive, kPathNotFound},
        {"C:\\Music\\Song.mp3\\", kFileNotFound, kPathNotFound},
        {"C:\\Music\\Rock\\", kFileNotFound, kDirectory},
        {"C:\\Music\\.hidden.mp3", kArchive | kHidden, kPathNotFound},
        {"C:\\Music\\locked.mp3", kArchive | kReadOnly, kPathNotFound},
        {"C:\\Music\\link.mp3", kArchive | kReparsePoint, kPathNotFound},
        {"C:\\Music\\Rock", kFileNotFound, kDirectory},
        {"C:\\Music\\.cache", kFileNotFound, kDirectory | kHidden},
        {"C:\\Music\\Locked", kFileNotFound, kDirectory | kReadOnly},
        {"C:\\Music\\RockLink", kFileNotFound, kDirectory | kReparsePoint},
        {"C:\\Music\\missing", kFileNotFound, kPathNotFound},
        {"C:\\Music\\loop1", kFileNotFound, kPathNotFound},
        {"F:\\ghost.mp3", kDeviceUnavailable, kDeviceUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int value = 0;
        // When the call raises an error, nothing is assigned and value keeps what it held before,
        // so the error has to be looked at first. Asking for the wrong kind gives kFileNotFound
        // from the file side and kPathNotFound from the folder side.
        int error = ErrorOf([&] { value = FileAttributes(c.path); });
        EXPECT_EQ(error ? error : value, c.file);
        error = ErrorOf([&] { value = FolderAttributes(c.path); });
        EXPECT_EQ(error ? error : value, c.folder);
    }
}

TEST_F(Fso, ReadOnlyIsTheOwnersWritePermission) {
    const auto host = world.Host("C:\\Music\\Song.mp3");
    // Write permission for group and others is added first, to show that setting read-only takes
    // all three write bits away: the mode must come out as 0444.
    fs::permissions(host, fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
    // Hidden and system are accepted without an error but are not kept: the value read back is
    // archive and read-only.
    SetFileAttributes("C:\\Music\\Song.mp3", kArchive | kReadOnly | kHidden | kSystem);
    EXPECT_EQ(fs::status(host).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(FileAttributes("C:\\Music\\Song.mp3"), kArchive | kReadOnly);
    SetFileAttributes("C:\\Music\\Song.mp3", kArchive);
    // Clearing read-only gives back the owner's write bit alone, so the mode goes from 0444 to
    // 0644 and not to the wider one set at the start.
    EXPECT_EQ(fs::status(host).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\gone.mp3", kArchive); }), kFileNotFound);
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\Song.mp3\\", kArchive | kReadOnly); }),
              kFileNotFound);
    // The refused write with a trailing separator asked for read-only, so this also shows that it
    // left the file alone.
    EXPECT_EQ(FileAttributes("C:\\Music\\Song.mp3"), kArchive);
}

TEST_F(Fso, AttributeWritesDoNotGoThroughALink) {
    // fs::status follows links, and here it is asked about the target itself. The value is kept to
    // prove that the refused write through link.mp3 did not reach it.
    const auto target = fs::status(world.Host("C:\\Music\\Song.mp3")).permissions();
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\link.mp3", kArchive | kReadOnly); }),
              kPermissionDenied);
    EXPECT_EQ(fs::status(world.Host("C:\\Music\\Song.mp3")).permissions(), target);
    // A write that leaves read-only as it is changes nothing on the host and succeeds.
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\link.mp3", kArchive | kHidden); }), 0);
    // Now the target is read-only, so the outcomes swap: asking for read-only through the link
    // changes nothing and succeeds, while asking to clear it would be a change and is denied.
    fs::permissions(world.Host("C:\\Music\\Song.mp3"), fs::perms::owner_write,
                    fs::perm_options::remove);
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\link.mp3", kArchive | kReadOnly); }), 0);
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\link.mp3", kArchive); }),
              kPermissionDenied);
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\RockLink", kArchive); }), kFileNotFound);
    EXPECT_EQ(ErrorOf([] { SetFileAttributes("C:\\Music\\broken.mp3", kArchive); }), kFileNotFound);
}

TEST_F(Fso, Drives) {
    const struct {
        const char* drive;
        bool exists;
        int type;
        bool ready;
    } cases[] = {
        {"C:", true, 2, true},   {"d", true, 1, true},    {"E:\\x", true, 4, true},
        {"F:", true, 4, false},  {"N:", true, 3, true},   {"Q:", false, 0, false},
        {"1:", false, 0, false}, {"CD", false, 0, false}, {"", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        EXPECT_EQ(DriveExists(c.drive), c.exists);
        if (!c.exists) {
            // Asking whether a drive exists gives a plain false, but fetching one that does not
            // exist raises an error, so such a row has nothing more to check.
            EXPECT_EQ(ErrorOf([&] { GetDrive(c.drive); }), kDeviceUnavailable);
            continue;
        }
        const auto drive = GetDrive(c.drive);
        EXPECT_EQ(drive.DriveType(), c.type);
        EXPECT_EQ(drive.IsReady(), c.ready);
        // Existing and being ready are separate: F: still tells its type, but its properties can't
        // be read.
        EXPECT_EQ(ErrorOf([&] { drive.Properties(); }), c.ready ? 0 : kDeviceUnavailable);
    }
    // A lone lower-case letter is enough to name the drive, and what comes back is in upper case.
    const auto cd = GetDrive("e");
    EXPECT_EQ(cd.DriveLetter(), "E");
    EXPECT_EQ(cd.Path(), "E:");
    EXPECT_EQ(cd.RootFolder(), "E:\\");
    const auto properties = cd.Properties();
    EXPECT_EQ(properties.volumeName, "AUDIO_CD");
    // The sizes and the file system are those of the host the test runs on, so only relations that
    // hold on any host are checked.
    EXPECT_FALSE(properties.fileSystem.empty());
    EXPECT_GT(properties.totalSize, 0u);
    EXPECT_GE(properties.freeSpace, properties.availableSpace);
    EXPECT_EQ(GetDrive("N").ShareName(), world.Host("N:").string());
}

} // namespace
} // namespace tunvera::platform::fso
