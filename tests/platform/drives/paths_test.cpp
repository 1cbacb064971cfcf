// Windows-form paths to host paths and back, in a temporary world of drives.

#include "driveworld.h"
#include "platform/drives/drives.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tunvera::platform::drives {
namespace {

namespace fs = std::filesystem;

// Each test gets a fixture object of its own, and so a fresh world: files that one test adds or
// removes are not there for the next. Drives C, D, E, F and N come from the world's default map,
// which several tests rely on.
class Paths : public ::testing::Test {
protected:
    // The names mix upper and lower case and hold umlauts, so that a lookup in another spelling
    // has something to find. The file on F: does exist on the host; a lookup that fails there
    // fails because of the drive, not the file.
    void SetUp() override {
        world.MakeFile("C:\\Music\\Rock\\Song.MP3");
        world.MakeFile("C:\\Music\\Ärger\\Ölfass.mp3");
        world.MakeFile("E:\\track.mp3");
        world.MakeFile("F:\\ghost.mp3"); // on a drive without a disc
    }
    // The drive map follows this object while it lives. A second DriveWorld inside a test takes
    // over until its scope ends, and then this one counts again.
    test::DriveWorld world;
};

// Parts that exist come back in the spelling on disk, and parts that do not keep the spelling
// asked for: C:\MUSIC\New Folder gives C/Music/New Folder. A ".." at the drive's root is dropped:
// in C:\Music\..\..\..\x the first one removes Music, the other two do nothing, and C/x is left.
TEST_F(Paths, ToHostPathResolvesInsideTheDrive) {
    const struct {
        const char* windows;
        const char* host; // relative to the world's folder; nullptr for none
    } cases[] = {
        {"C:\\Music\\Rock\\Song.MP3", "C/Music/Rock/Song.MP3"},
        {"c:\\MUSIC\\rock\\song.mp3", "C/Music/Rock/Song.MP3"},
        {"C:\\music\\ärger\\ÖLFASS.MP3", "C/Music/Ärger/Ölfass.mp3"},
        {"C:/Music/Rock/./Song.MP3", "C/Music/Rock/Song.MP3"},
        {"C:\\Music\\missing\\new.mp3", "C/Music/missing/new.mp3"},
        {"C:\\MUSIC\\New Folder", "C/Music/New Folder"},
        {"C:", "C"},
        {"C:\\", "C"},
        {"C:\\..\\..\\etc\\passwd", "C/etc/passwd"},
        {"C:\\Music\\..\\..\\..\\x", "C/x"},
        {"C:/../../..//etc", "C/etc"},
        {"C:\\Music\\\\Rock\\", "C/Music/Rock"},
        {"E:\\TRACK.mp3", "E/track.mp3"},
        {"F:\\ghost.mp3", nullptr},
        {"Q:\\x.mp3", nullptr},
        {"\\\\server\\share\\x.mp3", nullptr},
        {"\\\\?\\C:\\x.mp3", nullptr},
        {"Music\\x.mp3", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"1:\\x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        const auto host = ToHostPath(c.windows);
        if (!c.host) {
            EXPECT_FALSE(host.has_value());
            continue;
        }
        // The next line dereferences the optional, so a missing value has to end the test here.
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(*host, world.root() / c.host);
    }
}

// The s suffix makes strings that keep the NUL and what follows it. Passed as plain literals, they
// would end at the NUL and ask for C:\Music and C:\Music\Song.MP3, ordinary paths that do have a
// host path.
TEST_F(Paths, ANulCharacterNamesNothing) {
    using namespace std::string_literals;
    EXPECT_FALSE(ToHostPath("C:\\Music\0\\..\\..\\x"s).has_value());
    EXPECT_FALSE(ToHostPath("C:\\Music\\Song.MP3\0"s).has_value());
}

TEST_F(Paths, AVeryLongPathStaysInsideTheDrive) {
    std::string path = "C:";
    // A part of 200 bytes is within Linux's 255 for one name, so only the total is extreme: 2 +
    // 400 * 201 = 80402 bytes, far above a PATH_MAX of 4096. Host calls on such a path fail, and
    // the answer must still lie under C.
    for (int i = 0; i < 400; ++i)
        path += "\\" + std::string(200, 'a');
    const auto host = ToHostPath(path);
    ASSERT_TRUE(host.has_value());
    EXPECT_TRUE(host->native().starts_with((world.root() / "C").native()));
}

// Letters that only Unicode's own case folding pairs: accented Greek capitals, Romanian commas,
// Vietnamese, the dotted capital I.
TEST_F(Paths, NamesDifferingOnlyInCaseAreFoundInEveryScript) {
    // Straße and STRASSE differ in length, since ß folds to "ss"; comparing character by character
    // would not pair them.
    const struct {
        const char* onDisk;
        const char* asked;
    } cases[] = {
        {"ΆΈΉ Ώ.mp3", "άέή ώ.MP3"},           {"ȘțȘ.mp3", "șȚș.mp3"},
        {"Tiếng Việt.mp3", "TIẾNG VIỆT.mp3"}, {"ǅungla.mp3", "ǆUNGLA.mp3"},
        {"Straße.mp3", "STRASSE.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        world.MakeFile(std::string("C:\\Fold\\") + c.onDisk);
        EXPECT_EQ(*ToHostPath(std::string("C:\\Fold\\") + c.asked),
                  world.Host(std::string("C:\\Fold\\") + c.onDisk));
    }
    // The dotted capital I folds to "i" and a combining dot, never to a dotless ı.
    world.MakeFile("C:\\Fold\\ıx.mp3");
    // A name without a match keeps the spelling asked for, so this result shows that the file with
    // the dotless ı was not taken for it.
    EXPECT_EQ(*ToHostPath("C:\\Fold\\İX.mp3"), world.Host("C:\\Fold\\İX.mp3"));
}

// A name that is not UTF-8 is found by the text the program carries it as, and by the text a
// person reads in it (Windows-1252), as a playlist written on Windows names it.
TEST_F(Paths, ANameThatIsNotUtf8IsFoundByItsTextAndItsWindowsReading) {
    // The byte E9 is é in Windows-1252, but on its own it is not valid UTF-8. The program carries
    // it as U+F7E9, which is F700 + E9.
    const fs::path latin = world.Host("C:\\Music") / "caf\xE9.mp3";
    std::ofstream(latin) << "x";
    EXPECT_EQ(*ToHostPath("C:\\Music\\caf\uF7E9.mp3"), latin);
    EXPECT_EQ(*ToHostPath("C:\\Music\\café.mp3"), latin);
    EXPECT_EQ(*ToHostPath("C:\\Music\\CAFÉ.MP3"), latin);
    // The way back gives the carried character, not é, so the text still tells this file from one
    // whose name is é in real UTF-8.
    EXPECT_EQ(*ToWindowsPath(latin), "C:\\Music\\caf\uF7E9.mp3");
}

// Song.MP3 is there from SetUp. Asking for both spellings matters: a lookup that took the first
// match in the folder's listing would get one of the two wrong, whatever the listing's order.
TEST_F(Paths, ExactNameWinsOverOneThatDiffersInCase) {
    world.MakeFile("C:\\Music\\Rock\\song.mp3");
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\song.mp3"), world.Host("C:\\Music\\Rock\\song.mp3"));
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\Song.MP3"), world.Host("C:\\Music\\Rock\\Song.MP3"));
}

TEST_F(Paths, ANameAddedAfterALookupIsFound) {
    // A folder last changed long ago, whose listing may be kept between lookups.
    const auto folder = world.Host("C:\\Music\\Rock");
    fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::hours(1));
    // This lookup misses and gives back the asked spelling. It also gives the code a chance to
    // keep the listing without the new file.
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\LATER.MP3"), world.Host("C:\\Music\\Rock\\LATER.MP3"));
    // Adding an entry sets the folder's modification time to now, an hour past the one seen
    // before, which is how a kept listing can be known to be stale.
    world.MakeFile("C:\\Music\\Rock\\later.mp3");
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\LATER.MP3"), world.Host("C:\\Music\\Rock\\later.mp3"));
}

// A name not on the disk as written is looked for in its folder's listing, which is kept while
// the folder stays unchanged. A folder dated in the future (a camera's, or a wrong clock's) has
// settled all the same: it is listed once, not at every look.
TEST_F(Paths, AFolderDatedInTheFutureIsListedOnce) {
    const auto folder = world.Host("C:\\Music\\Rock");
    fs::last_write_time(folder, fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));
    test::OpenWatch watch;
    watch.Add(folder);
    int listed = 0;
    for (int i = 0; i < 20; ++i) {
        const std::string name = i % 2 ? "SONG.mp3" : "gone " + std::to_string(i) + ".mp3";
        EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\" + name), folder / (i % 2 ? "Song.MP3" : name));
        listed = watch.Opens(folder);
    }
    EXPECT_EQ(listed, 1);
}

// The listings kept are many, not unbounded; when there is no room for another, the one kept
// longest goes, and the others stay.
TEST_F(Paths, AFullListingCacheMakesRoomOneFolderAtATime) {
    constexpr int kFolders = 300; // more than are kept
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::vector<fs::path> folders;
    for (int i = 0; i < kFolders; ++i) {
        folders.push_back(world.Host("C:\\Many\\" + std::to_string(i)));
        fs::create_directories(folders.back());
        fs::last_write_time(folders.back(), old);
    }
    const auto look = [](int i) {
        return ToHostPath("C:\\Many\\" + std::to_string(i) + "\\GONE.mp3");
    };
    for (int i = 0; i < kFolders; ++i)
        look(i);
    test::OpenWatch watch;
    for (int i = kFolders - 100; i < kFolders; ++i)
        watch.Add(folders[i]);
    // The folders looked at last are still known.
    for (int i = kFolders - 100; i < kFolders; ++i)
        look(i);
    for (int i = kFolders - 100; i < kFolders; ++i)
        EXPECT_EQ(watch.Opens(folders[i]), 0) << i;
}

TEST_F(Paths, ToWindowsPathTakesTheLongestRoot) {
    // M: lies inside C:, so a path under C/Music fits both roots and must get the longer one.
    // Roots match whole names only: C/MusicBox stays on C:. A host name with a backslash in it has
    // no Windows form, because the backslash would read as a separator.
    test::DriveWorld nested("C={root}/C;M={root}/C/Music:removable");
    const struct {
        fs::path host;
        const char* windows; // nullptr for none
    } cases[] = {
        {nested.root() / "C", "C:\\"},
        {nested.root() / "C/Videos/a.avi", "C:\\Videos\\a.avi"},
        {nested.root() / "C/Music", "M:\\"},
        {nested.root() / "C/Music/Rock/", "M:\\Rock"},
        {nested.root() / "C/Music/../Music/x.mp3", "M:\\x.mp3"},
        {nested.root() / "C/MusicBox/x.mp3", "C:\\MusicBox\\x.mp3"},
        {nested.root() / "Elsewhere", nullptr},
        {nested.root() / "C/odd\\name.mp3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const auto windows = ToWindowsPath(c.host);
        if (!c.windows) {
            EXPECT_FALSE(windows.has_value());
            continue;
        }
        ASSERT_TRUE(windows.has_value());
        EXPECT_EQ(*windows, c.windows);
    }
}

// The letter may be given in either case. No drive found under the old map may linger once the
// inner world has replaced it, and N: must be back when that world ends.
TEST_F(Paths, ChangingTheDriveVariableChangesTheMap) {
    ASSERT_NE(FindDrive('n'), nullptr);
    {
        test::DriveWorld other("C={root}/C");
        EXPECT_EQ(FindDrive('N'), nullptr);
        EXPECT_EQ(*ToHostPath("C:\\x"), other.root() / "C/x");
    }
    EXPECT_EQ(FindDrive('N')->type, DriveType::Network);
}

TEST(DriveVariable, AnEmptyOneIsAsGoodAsNone) {
    test::TempDir home;
    test::ScopedVariable homeVariable("HOME", home.path().string());
    // The default map remembers its letters in a file under this folder, so it is pointed at the
    // temporary one to keep the user's own state out of the test.
    test::ScopedVariable state("XDG_STATE_HOME", (home / "state").string());
    test::ScopedVariable variable("TUNVERA_DRIVES", "");
    const auto c = FindDrive('C');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->root, home.path());
}

TEST_F(Paths, ReadinessFollowsTheMediumAndTheFolder) {
    EXPECT_TRUE(IsReady(*FindDrive('C')));
    EXPECT_TRUE(IsReady(*FindDrive('E')));
    EXPECT_FALSE(IsReady(*FindDrive('F')));
    // The drive stays in the map without its folder: FindDrive still gives it, and IsReady looks
    // at the host when asked.
    fs::remove_all(world.Host("D:"));
    EXPECT_FALSE(IsReady(*FindDrive('D')));
}

// C: is the home folder, as in the default map, with the desktop's folders named in German.
class UserFolders : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeFolder("C:\\Dokumente");
        world.MakeFolder("C:\\Musik");
        fs::create_directories(world.root() / "config");
        // $HOME in this file must lead to the folder that the home member below puts in HOME.
        std::ofstream(world.root() / "config/user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    }
    // Works on bytes. The cast is needed because toupper takes only values of unsigned char, and a
    // byte of a UTF-8 character can be negative as a char.
    static std::string Upper(std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    // Must stay the first member: the variables below are initialised from it, and they are put
    // back before its folder goes.
    test::DriveWorld world{"C={root}/C;D={root}/D:removable"};
    test::ScopedVariable home{"HOME", world.Host("C:").string()};
    test::ScopedVariable config{"XDG_CONFIG_HOME", (world.root() / "config").string()};
    // The environment's folders win over the file's, so those of the session running the test have
    // to be out of the way.
    test::ScopedVariable documents{"XDG_DOCUMENTS_DIR", std::nullopt};
    test::ScopedVariable music{"XDG_MUSIC_DIR", std::nullopt};
    const std::string profile = "C:\\Documents and Settings\\" + LoginName();
};

TEST_F(UserFolders, TheOldLayoutLeadsToTheDesktopsFolders) {
    // Dots are resolved on the Windows path before any folder is replaced: My Documents\My
    // Music\..\x becomes My Documents\x and so C/Dokumente/x, where going up from C/Musik would
    // give C/x. Another person's name, or the same path on D:, is an ordinary folder.
    const struct {
        std::string windows;
        std::string host; // relative to the world's folder
    } cases[] = {
        {profile + "\\My Documents\\My Music", "C/Musik"},
        {Upper(profile) + "\\MY DOCUMENTS\\MY MUSIC\\My Playlists\\a.m3u",
         "C/Musik/My Playlists/a.m3u"},
        {profile + "\\My Documents", "C/Dokumente"},
        {profile + "\\My Documents\\letter.txt", "C/Dokumente/letter.txt"},
        {profile + "\\My Documents\\My Music\\..\\x", "C/Dokumente/x"},
        {profile, "C"},
        {profile + "\\Videos", "C/Videos"},
        {"C:\\Documents and Settings", "C"},
        {"C:\\Documents and Settings\\someone\\My Documents", "C/someone/My Documents"},
        {"C:\\My Documents\\My Music", "C/My Documents/My Music"},
        {"D" + profile.substr(1) + "\\My Documents",
         "D/Documents and Settings/" + LoginName() + "/My Documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(ToHostPath(c.windows), world.root() / c.host);
    }
}

TEST_F(UserFolders, AHostPathHasItsDrivesPathUnlessOnlyAJunctionLeadsThere) {
    EXPECT_EQ(ToWindowsPath(world.Host("C:\\Musik\\Rock\\a.mp3")), "C:\\Musik\\Rock\\a.mp3");
    EXPECT_EQ(ToWindowsPath(world.Host("C:\\Dokumente")), "C:\\Dokumente");

    // The environment's folder wins over the file's; this one lies on no drive.
    fs::create_directories(world.root() / "elsewhere/Tunes/Rock");
    // Hides the unset variable of the fixture until the test ends.
    test::ScopedVariable tunes("XDG_MUSIC_DIR", (world.root() / "elsewhere/Tunes").string());
    const std::string rock = profile + "\\My Documents\\My Music\\Rock";
    EXPECT_EQ(ToWindowsPath(world.root() / "elsewhere/Tunes/Rock/a.mp3"), rock + "\\a.mp3");
    EXPECT_EQ(ToWindowsPath(world.root() / "elsewhere/Tunes"),
              profile + "\\My Documents\\My Music");
    EXPECT_EQ(ToHostPath(rock + "\\a.mp3"), world.root() / "elsewhere/Tunes/Rock/a.mp3");
    // Neither a drive nor one of the user's folders holds this path, so it has no Windows form.
    EXPECT_EQ(ToWindowsPath(world.root() / "elsewhere/other.mp3"), std::nullopt);
}

TEST_F(UserFolders, AMissingFolderIsTheHomeFolder) {
    fs::remove(world.Host("C:\\Musik"));
    // Only the missing folder gives way to the home folder. The rest of the path is kept, and My
    // Documents still leads to Dokumente.
    EXPECT_EQ(ToHostPath(profile + "\\My Documents\\My Music\\My Playlists"),
              world.Host("C:\\My Playlists"));
    EXPECT_EQ(ToHostPath(profile + "\\My Documents"), world.Host("C:\\Dokumente"));
    fs::remove(world.root() / "config/user-dirs.dirs"); // then ~/Documents, also missing
    EXPECT_EQ(ToHostPath(profile + "\\My Documents\\a.txt"), world.Host("C:\\a.txt"));
    world.MakeFolder("C:\\Documents");
    EXPECT_EQ(ToHostPath(profile + "\\My Documents\\a.txt"), world.Host("C:\\Documents\\a.txt"));
}

TEST_F(UserFolders, OnlyAC_ThatIsTheHomeFolderHasThem) {
    // C: keeps its root while HOME moves to the folder above it, so the old layout is taken as
    // plain folder names under C:.
    test::ScopedVariable elsewhere("HOME", world.root().string());
    EXPECT_EQ(ToHostPath(profile + "\\My Documents\\My Music"),
              world.Host(profile + "\\My Documents\\My Music"));
}

TEST(SpecialFolders, AreOnDriveC) {
    EXPECT_EQ(WindowsFolder(), "C:\\WINDOWS");
    EXPECT_EQ(SystemFolder(), "C:\\WINDOWS\\system32");
    // Four characters reach just past the root, so only a dot folder at the top of C: is asked for
    // and the rest of its name is left open.
    EXPECT_EQ(TemporaryFolder().substr(0, 4), "C:\\.");
    EXPECT_FALSE(LoginName().empty());
}

} // namespace
} // namespace tunvera::platform::drives
