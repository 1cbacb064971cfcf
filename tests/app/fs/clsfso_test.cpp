// clsFSO over a temporary world of drives, with message boxes recorded.

#include "app/fs/clsfso.h"
#include "app/fs/username.h"
#include "driveworld.h"
#include "platform/drives/drives.h"
#include "platform/fso/error.h"
#include "scriptedmessageboxes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace tunvera::app::fs {
namespace {

namespace fs = std::filesystem;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::MessageBox;

// Every name under a folder.
std::set<fs::path> Tree(const fs::path& folder) {
    // The folder itself is not in the set, and links to folders are listed but not entered. Being
    // a sorted set, two results compare equal whatever order the host lists the entries in.
    std::set<fs::path> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path());
    return names;
}

const std::string kDeviceText = "Device drive:  (Q:\\ )  is not available\r\n"
                                "Possible causes:\r\n"
                                "1. Removable media has been removed\r\n"
                                "2. The file has been moved, deleted, or renamed\r\n"
                                "\r\n"
                                "Please re-insert removable media\r\n"
                                "or re-run the 'Scan' function'";

class ClsFso : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeFile("C:\\Music\\song.mp3");
        world.MakeFile("C:\\Music\\README");
        world.MakeFile("C:\\Music\\Vol.2\\a.mp3");
        world.MakeFile("C:\\Music\\Ünïcode.mp3");
        world.MakeFile("E:\\track.mp3");
        // The files on F: and U: do exist on the host, so a false answer for them comes from the
        // state or type of the drive.
        world.MakeFile("F:\\ghost.mp3");
        world.MakeFile("U:\\odd.mp3");
        world.MakeFile("C:\\Blank \\x.mp3");
    }
    // Each entry gives a letter, a host folder and optionally a type and a state. C: names no type
    // and is reported as type 2 in DriveExistGivesTheType.
    test::DriveWorld world{
        "C={root}/C;D={root}/D:removable;E={root}/E:cdrom;F={root}/F:cdrom:notready;"
        "N={root}/N:network;U={root}/U:unknown"};
    // Must stay above fso, which receives it on construction; members are initialised in the order
    // of declaration.
    test::ScriptedMessageBoxes boxes;
    clsFSO fso{boxes};
};

// Names match whatever their case, but a leading blank is not trimmed. README is on the disk and
// still counts as missing, because its last five characters "EADME" hold no dot; "Vol.2" has the
// dot but is a folder.
TEST_F(ClsFso, FileExist) {
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"C:\\Music\\song.mp3", true},
        {"c:\\music\\SONG.mp3", true},
        {"C:\\Music\\Ünïcode.mp3", true},
        {"E:\\track.mp3", true},
        {"", false},
        {"    ", false},
        {" C:\\Music\\song.mp3", false},
        {"C:\\Music", false},
        {"C:\\Music\\Vol.2", false},
        {"C:\\", false},
        {"C:", false},
        {"\\\\server\\share\\song.mp3", false},
        {"C:\\Music\\README", false}, // no dot among the last five characters
        {"C:\\Music\\missing.mp3", false},
        {"F:\\ghost.mp3", false}, // a CD drive without a disc
        {"Q:\\song.mp3", false},
        {"U:\\odd.mp3", false},      // a drive of unknown type
        {"C:\\Blank \\x.mp3", true}, // the blank ends its folder's name
    };
    for (const auto& c : cases)
        EXPECT_EQ(fso.File_Exist(c.path), c.exists) << c.path;
    EXPECT_TRUE(boxes.shown.empty());
}

// A dot among the last five characters makes the path count as a file's, and its parent is tested
// instead. So song.mp3 answers for C:\Music, while README has no dot and is tested as a folder
// itself. Outer blanks are ignored here, unlike in File_Exist.
TEST_F(ClsFso, FolderExist) {
    // With the folder gone, the true answer for Vol.2 can only come from its parent.
    fs::remove_all(world.Host("C:\\Music\\Vol.2"));
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"C:\\Music", true},
        {"C:\\Music\\", true},
        {"  C:\\Music\\  ", true},
        {"C:\\Music\\Vol.2", true}, // tests C:\Music
        {"C:\\Nope\\Vol.2", false},
        {"C:\\Music\\song.mp3", true},
        {"C:\\Music\\README", false},
        {"C:", true},
        {"C:\\", true},
        {"F:\\", false},
        {"Q:\\", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fso.Folder_Exist(c.path), c.exists) << c.path;
}

// "The last five characters" and "four or more characters" count characters, not bytes.
TEST_F(ClsFso, PathRulesCountCharacters) {
    // In UTF-8 the last five bytes of "Песня.мп3" are "мп3" alone, 2 + 2 + 1, so counting bytes
    // would miss the dot. "C:Ж" is three characters but four bytes, and would wrongly fall under
    // the rule for four or more.
    for (const char* file :
         {"C:\\Music\\Песня.мп3", "C:\\Музыка\\Песня.мп3", "C:\\Music\\歌曲.音乐",
          "C:\\Music\\Ωδή.ογγ", "C:\\Music\\Песня", "C:Ж"})
        world.MakeFile(file);
    const struct {
        const char* path;
        bool file;   // File_Exist
        bool folder; // Folder_Exist
    } cases[] = {
        {"C:\\Music\\Песня.мп3", true, true},
        {"C:\\Музыка\\Песня.мп3", true, true},
        {"c:\\МУЗЫКА\\пЕСНЯ.МП3", true, true},
        {"C:\\Music\\歌曲.音乐", true, true},
        {"C:\\Music\\Ωδή.ογγ", true, true},
        {"C:\\Music\\Песня.мп3\\", false, true},
        {"C:\\Music\\Песня", false, false},      // no dot among its last five characters
        {"C:\\Music\\Альбом.Юлия", false, true}, // tests C:\Music
        {"C:\\Nope\\Альбом.Юлия", false, false},
        {"C:Ж", true, false}, // three characters: its folder is not tested
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fso.File_Exist(c.path), c.file) << c.path;
        EXPECT_EQ(fso.Folder_Exist(c.path), c.folder) << c.path;
    }
}

TEST_F(ClsFso, APathEndingInABackslashIsNoFile) {
    for (const char* path : {"C:\\Music\\song.mp3\\", "C:\\Music\\song.mp3/", "E:\\track.mp3\\",
                             "C:\\Music\\Vol.2\\a.mp3\\"}) {
        EXPECT_FALSE(fso.File_Exist(path)) << path;
        EXPECT_TRUE(fso.Folder_Exist(path)) << path; // the folder of the file
    }
    // The file is there, so the false answers above are due to the final slash or backslash.
    EXPECT_TRUE(fso.File_Exist("C:\\Music\\song.mp3"));
}

// Type 0 alone does not mean that there is no drive: U: exists with it, while F:, which is not
// ready, gives false and 0. A letter without its colon is no drive.
TEST_F(ClsFso, DriveExistGivesTheType) {
    const struct {
        const char* path;
        bool exists;
        int type;
    } cases[] = {
        {"C:", true, 2}, {"d:\\x", true, 1}, {"E:", true, 4},  {"N:", true, 3},
        {"U:", true, 0}, {"F:", false, 0},   {"Q:", false, 0}, {"\\\\server", false, 0},
        {"C", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases) {
        // No case expects -1, so a type left unwritten fails the test.
        int type = -1;
        EXPECT_EQ(fso.Drive_Exist(c.path, type), c.exists) << c.path;
        EXPECT_EQ(type, c.type) << c.path;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// Only a letter without a drive brings up the message. F: has a drive that is not ready and
// answers false silently, as do texts that do not begin with a letter.
TEST_F(ClsFso, IsDriveReadyTellsOfALetterWithoutDrive) {
    const struct {
        const char* drive;
        bool ready;
        bool message;
    } cases[] = {
        {"c", true, false},   {"E:\\", true, false}, {"F:", false, false}, {"1:", false, false},
        {" C", false, false}, {"", false, false},    {"q:", false, true},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        EXPECT_EQ(fso.IsDriveReady(c.drive), c.ready) << c.drive;
        EXPECT_EQ(boxes.shown.size(), c.message ? 1u : 0u) << c.drive;
    }
    // Reads the box left by the last row, so "q:" has to stay last in the table.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], (MessageBox{"Device is not available", kDeviceText, Buttons::OkOnly,
                                          Icon::Critical}));
}

TEST_F(ClsFso, CreateDirStructCreatesEveryMissingFolder) {
    EXPECT_TRUE(fso.Create_Dir_Struct("C:\\A\\B\\C"));
    EXPECT_TRUE(fs::is_directory(world.Host("C:\\A\\B\\C")));
    // Adding or removing an entry changes a folder's write time. An equal time after the second
    // call, which differs in case, blanks and final backslash, shows that C was not made again
    // inside B.
    const auto created = fs::last_write_time(world.Host("C:\\A\\B"));
    EXPECT_TRUE(fso.Create_Dir_Struct(" c:\\a\\b\\C\\ "));
    EXPECT_EQ(fs::last_write_time(world.Host("C:\\A\\B")), created);
    EXPECT_FALSE(fso.Create_Dir_Struct(""));
    EXPECT_FALSE(fso.Create_Dir_Struct("   "));
    EXPECT_TRUE(boxes.shown.empty());
}

// The message names the folder at which creation stopped and not the whole request:
// C:\Music\song.mp3 for a path that goes on with \x, and F: when the drive itself fails. For a
// server path the name is empty.
TEST_F(ClsFso, CreateDirStructTellsWhatFailed) {
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"C:\\Music\\song.mp3\\x", "Error: 58  File already exists\r\n\r\nAn error occured while "
                                   "trying to create C:\\Music\\song.mp3"},
        {"F:\\x",
         "Error: 68  Device unavailable\r\n\r\nAn error occured while trying to create F:"},
        {"C:\\New\\Sub\\bad?name\\x", "Error: 52  Bad file name or number\r\n\r\nAn error occured "
                                      "while trying to create C:\\New\\Sub\\bad?name"},
        {"\\\\server\\share\\x",
         "Error: 76  Path not found\r\n\r\nAn error occured while trying to create "},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        EXPECT_FALSE(fso.Create_Dir_Struct(c.path)) << c.path;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.path;
        EXPECT_EQ(boxes.shown[0], (MessageBox{"Error creating folder", c.text, Buttons::OkOnly,
                                              Icon::Information}));
    }
    // Folders made before the failure stay.
    EXPECT_TRUE(fs::is_directory(world.Host("C:\\New\\Sub")));
}

// Get_Path drops the backslash except after a drive, so "C:\a" gives "C:\", whereas "C:\" itself
// gives nothing. Path keeps the backslash. Both leave a leading blank in place; the two slash
// helpers trim blanks at both ends, and adding to an empty text gives a lone backslash.
TEST_F(ClsFso, PathTextHelpers) {
    const struct {
        const char* path;
        const char* getPath;
        const char* path_;
        const char* added;
        const char* removed;
        const char* leftInVariable;
    } cases[] = {
        {"C:\\a\\b.mp3", "C:\\a", "C:\\a\\", "C:\\a\\b.mp3\\", "C:\\a\\b.mp3", "C:\\a\\b.mp3"},
        {"C:\\a", "C:\\", "C:\\", "C:\\a\\", "C:\\a", "C:\\a"},
        {" C:\\x\\ ", " C:\\x", " C:\\x\\", "C:\\x\\", "C:\\x", "C:\\x\\"},
        {"b.mp3", "", "", "b.mp3\\", "b.mp3", "b.mp3"},
        {"", "", "", "\\", "", ""},
        {"C:\\", "", "C:\\", "C:\\", "C:", "C:\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fso.Get_Path(c.path), c.getPath);
        EXPECT_EQ(fso.Path(c.path), c.path_);
        EXPECT_EQ(fso.Add_Trailing_Slash(c.path), c.added);
        // Remove_Trailing_Slash also changes its argument: the caller's text loses its outer
        // blanks but keeps the backslash, as the third row shows.
        std::string variable = c.path;
        EXPECT_EQ(fso.Remove_Trailing_Slash(variable), c.removed);
        EXPECT_EQ(variable, c.leftInVariable);
    }
}

// Numbers 0 and 1 give fixed texts, 2 asks the platform, and numbers outside 0 to 2 give an empty
// string, not an error.
TEST_F(ClsFso, SpecialFolders) {
    EXPECT_EQ(fso.Get_Special_Folder(0), "C:\\WINDOWS");
    EXPECT_EQ(fso.Get_Special_Folder(1), "C:\\WINDOWS\\system32");
    EXPECT_EQ(fso.Get_Special_Folder(2), platform::drives::TemporaryFolder());
    EXPECT_EQ(fso.Get_Special_Folder(3), "");
    EXPECT_EQ(fso.Get_Special_Folder(-1), "");
}

TEST_F(ClsFso, BadPathsNeitherLeaveTheDriveNorFail) {
    // A link to itself can never be resolved, so the host reports an error for any path through
    // it.
    fs::create_directory_symlink(world.Host("C:\\loop"), world.Host("C:\\loop"));
    world.MakeFile("D:\\outside.mp3");
    // 2 + 300 + 300 * 101 + 4 = 30606 characters, far more than the 4096 bytes Linux takes in one
    // path.
    const std::string longPath = "C:" + std::string(300, '\\') + [] {
        std::string parts;
        for (int i = 0; i < 300; ++i)
            parts += "\\" + std::string(100, 'x');
        return parts;
    }() + ".mp3";
    // C and D are neighbouring folders on the host, so a ".." handed on unchanged would reach the
    // file on D:.
    const std::string escapes[] = {"C:\\..\\D\\outside.mp3",
                                   "C:\\Music\\..\\..\\..\\D\\outside.mp3", "C:/../D/outside.mp3",
                                   "C:\\../..\\" + world.Host("D:\\outside.mp3").string()};
    for (const auto& path : escapes) {
        EXPECT_FALSE(fso.File_Exist(path)) << path;
        // Shows that the file was there to be found, so the false answer means that the path was
        // held back.
        EXPECT_TRUE(fs::exists(world.Host("D:\\outside.mp3")));
    }
    for (const std::string& path :
         {longPath, std::string("C:\\loop\\x.mp3"), std::string("C:\\loop")}) {
        EXPECT_FALSE(fso.File_Exist(path));
        EXPECT_FALSE(fso.Folder_Exist(path));
    }
    // The questions above answer false for such paths, but deletion has to report them, and as the
    // platform's own Error type.
    EXPECT_THROW(fso.Delete_File(longPath), platform::fso::Error);
    EXPECT_THROW(fso.Delete_File("C:\\loop\\x.mp3"), platform::fso::Error);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ClsFso, DeleteFileLetsFailuresThrough) {
    fso.Delete_File("C:\\Music\\song.mp3");
    EXPECT_FALSE(fs::exists(world.Host("C:\\Music\\song.mp3")));
    EXPECT_THROW(fso.Delete_File("C:\\Music\\song.mp3"), platform::fso::Error);
}

// What the main window and the playlist manager do before a dialog in the user folders, with C:
// the home folder as in the default map: only My Playlists is made, in the music folder.
TEST(UserFolders, MakingThemMakesOnlyMyPlaylists) {
    const struct {
        bool hasMusic;
        const char* playlists; // where My Playlists is made, in the home folder
    } cases[] = {{true, "Music/My Playlists"}, {false, "My Playlists"}};
    for (const auto& c : cases) {
        // Made anew for each case, so that folders created in the first cannot satisfy the second.
        test::DriveWorld world("C={root}/C");
        const fs::path home = world.Host("C:");
        // These have to be set before the folder functions are called below. The host's own
        // settings would otherwise decide where the music folder is.
        test::ScopedVariable homeVariable("HOME", home.string());
        test::ScopedVariable config("XDG_CONFIG_HOME", (world.root() / "config").string());
        test::ScopedVariable documents("XDG_DOCUMENTS_DIR", std::nullopt);
        test::ScopedVariable music("XDG_MUSIC_DIR", std::nullopt);
        world.MakeFolder("C:\\Documents");
        if (c.hasMusic) world.MakeFile("C:\\Music\\song.mp3");
        // Taken after the starting folders are made and before the calls, so that any difference
        // is the work of the code under test.
        const auto before = Tree(home);

        test::ScriptedMessageBoxes boxes;
        clsFSO fso(boxes);
        const std::string myMusic = Get_My_Music_Folder();
        const std::string myPlaylists = Get_My_Playlists_Folder();
        // File_Exist is false for a folder even when it exists, so Create_Dir_Struct runs for both
        // paths and must succeed on one that is already there.
        for (const auto& folder : {myMusic, myPlaylists})
            if (!fso.File_Exist(folder)) {
                EXPECT_TRUE(fso.Create_Dir_Struct(folder)) << folder;
            }
        EXPECT_TRUE(boxes.shown.empty());

        auto expected = before;
        expected.insert(home / c.playlists);
        // Equality also rules out extras: without a music folder, My Playlists goes straight into
        // the home folder and no Music folder may appear.
        EXPECT_EQ(Tree(home), expected);
        EXPECT_TRUE(fso.Folder_Exist(myPlaylists));
        // The drive-letter path the program goes on using must lead to the very folder that was
        // made.
        EXPECT_EQ(platform::drives::ToHostPath(myPlaylists), home / c.playlists);
        EXPECT_EQ(fso.File_Exist(myMusic + "\\song.mp3"), c.hasMusic);
    }
}

// The drive is the first character of the temporary folder, not its first byte, as the two-byte
// "Ж" shows. Blanks around the user name are dropped.
TEST(UserFolders, ComeFromTheTemporaryFoldersDriveAndTheUserName) {
    EXPECT_EQ(My_Playlists_Folder("D:\\Temp", "ann "),
              "D:\\Documents and Settings\\ann\\My Documents\\My Music\\My Playlists");
    EXPECT_EQ(My_Music_Folder("C:\\x", " bob"),
              "C:\\Documents and Settings\\bob\\My Documents\\My Music");
    EXPECT_EQ(My_Music_Folder("Ж:\\x", "Юлия"),
              "Ж:\\Documents and Settings\\Юлия\\My Documents\\My Music");
    EXPECT_EQ(Get_User_Name(), platform::drives::LoginName());
}

// The limit counts characters: 254 times "Ж" is 508 bytes and passes, while 255 times "a" is only
// 255 bytes and raises error 122.
TEST(UserFolders, TheUserNameFitsTwoHundredAndFiftyFourCharacters) {
    std::string longest;
    for (int i = 0; i < 254; ++i)
        longest += "Ж";
    EXPECT_EQ(User_Name_Of(longest), longest);
    EXPECT_EQ(User_Name_Of(std::string(254, 'a')), std::string(254, 'a'));
    for (const std::string& tooLong : {longest + "Ж", std::string(255, 'a')}) {
        try {
            User_Name_Of(tooLong);
            ADD_FAILURE() << "no error";
        } catch (const platform::fso::Error& error) {
            EXPECT_EQ(error.Number(), 122);
            EXPECT_EQ(error.Description(), "A system call returned an error code of 122");
        }
    }
    // Only texts are compared here; no folder of that name has to exist.
    EXPECT_EQ(Get_My_Music_Folder(), "C:\\Documents and Settings\\" +
                                         platform::drives::LoginName() +
                                         "\\My Documents\\My Music");
    EXPECT_EQ(Get_My_Playlists_Folder(), Get_My_Music_Folder() + "\\My Playlists");
}

} // namespace
} // namespace tunvera::app::fs
