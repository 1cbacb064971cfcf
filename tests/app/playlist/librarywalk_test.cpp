// The library walk on its own, over a temporary world of drives: breadth first, each folder
// once, names as the file system gives them.

#include "app/playlist/librarywalk.h"
#include "driveworld.h"
#include "qtprint.h"
#include "scriptedmessageboxes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tunvera::app::playlist {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh set of drives, and the walker sees it through the drive object rather
// than through host paths.
class LibraryWalkTest : public ::testing::Test {
protected:
    // The tree holds the awkward cases: names with "|", "#" and an end blank, files and folders
    // that begin with a dot, and E:, whose MP3 file the walk is expected to leave out.
    LibraryWalkTest() {
        world.MakeFile("C:\\top.mp3");
        world.MakeFile("C:\\Music\\Rock\\Live\\a.mp3");
        world.MakeFile("C:\\Music\\AC|DC\\Live\\b.MP3");
        world.MakeFile("C:\\Music\\AC|DC\\cover.jpg");
        world.MakeFile("C:\\Music\\Lists\\#1 mix.m3u8");
        world.MakeFile("C:\\Music\\Blank End \\c.mp3");
        world.MakeFile("C:\\Music\\.hidden.mp3");
        world.MakeFile("C:\\.cache\\Inner\\h.mp3");
        // Made through the host path with the raw byte E9, which is not valid UTF-8 on its own.
        fs::create_directories(world.Host("C:\\Music") / "Caf\xE9");
        std::ofstream(world.Host("C:\\Music") / "Caf\xE9" / "d.mp3") << "x";
        // The link leads back to its own ancestor. A walk that followed it would go round C:\Music
        // again, so no folder below "up" may turn up in the results.
        fs::create_directory_symlink(world.Host("C:\\Music"), world.Host("C:\\Music\\Rock\\up"));
        world.MakeFile("D:\\root.mp3");
        world.MakeFile("E:\\Disc\\e.mp3");
        world.MakeFile("N:\\Shared\\n.mp3");
    }

    struct Walked {
        QStringList folders; // in the order examined
        QStringList library;
        int taken = 0;
    };
    // Runs the walker to its end and records each folder as it is examined. The totals are read
    // after Step has returned false, when nothing more can be added.
    Walked Walk(bool skipNetwork, const QString& pattern) {
        LibraryWalker walk({"c: [home]", "d:", "e:", "f:", "n: [share]"}, {skipNetwork, pattern},
                            drive);
        Walked walked;
        while (walk.Step()) {
            walked.folders << walk.Folder();
            if (walk.Found()) {
                // A find belongs to the step just taken, so it must name the folder that step
                // examined.
                EXPECT_EQ(*walk.Found(), walk.Folder());
            }
            // Progress may not run ahead of the folders taken so far, at any step.
            EXPECT_LE(walk.Processed(), walk.Taken());
        }
        walked.library = walk.Library_Folders();
        walked.taken = walk.Taken();
        return walked;
    }

    test::DriveWorld world;
    test::ScriptedMessageBoxes boxes;
    // Declared after the boxes it is built from, since members are constructed in order of
    // declaration.
    app::fs::cls_Drive drive{boxes};
};

TEST_F(LibraryWalkTest, WalksEveryUsableDriveBreadthFirstAndEachFolderOnce) {
    const Walked walked = Walk(false, "*.mp3;*.m3u;*.m3u8");
    // The stray byte E9 shows as the single character U+F7E9, which is F700 plus E9.
    const QString cafe = QString::fromUtf8("c:\\Music\\Caf\uF7E9");
    QStringList expected{"c:\\",
                         "c:\\Music",
                         "c:\\Music\\Rock",
                         "c:\\Music\\AC|DC",
                         "c:\\Music\\Lists",
                         "c:\\Music\\Blank End ",
                         cafe,
                         "c:\\Music\\Rock\\Live",
                         "c:\\Music\\AC|DC\\Live",
                         "d:\\",
                         "n:\\",
                         "n:\\Shared"};
    // The order among folders of equal depth is left open, so the sets are compared sorted and the
    // depth is checked separately below.
    QStringList sorted = walked.folders;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    // Breadth first: a folder comes after every folder nearer its drive's root.
    const auto depth = [](const QString& folder) { return folder.count(u'\\'); };
    // Neighbours are compared within one drive, told by the first two characters, because the
    // depth starts again at each root. C:\Music\Rock has two backslashes and its Live folder
    // three, so Live may not come first.
    for (qsizetype i = 1; i < walked.folders.size(); ++i) {
        if (walked.folders[i].left(2) != walked.folders[i - 1].left(2)) continue;
        EXPECT_GE(depth(walked.folders[i]), depth(walked.folders[i - 1]))
            << walked.folders[i].toStdString();
    }
    // The roots are no folders found.
    EXPECT_EQ(walked.taken, expected.size() - 3);
    // A folder counts when it holds a matching file itself. C:\Music is missing, as its own file
    // is hidden, and so is AC|DC, which has just a picture; Lists comes in by its .m3u8 file.
    QStringList library = walked.library, found{"c:\\",
                                                "c:\\Music\\AC|DC\\Live",
                                                "c:\\Music\\Blank End ",
                                                "c:\\Music\\Lists",
                                                "c:\\Music\\Rock\\Live",
                                                cafe,
                                                "d:\\",
                                                "n:\\Shared"};
    library.sort();
    found.sort();
    EXPECT_EQ(library, found);
    // Drives that could not be walked were passed over without asking the user.
    EXPECT_TRUE(boxes.shown.empty());
}

// Lists holds nothing but an .m3u8 file, so the narrower pattern drops it, while b.MP3 still
// matches "*.mp3" in capitals.
TEST_F(LibraryWalkTest, ValidationSettingsSkipNetworkDrivesAndTakeOnlyMp3) {
    const Walked walked = Walk(true, "*.mp3");
    EXPECT_FALSE(walked.folders.contains("n:\\"));
    EXPECT_FALSE(walked.library.contains("c:\\Music\\Lists"));
    EXPECT_TRUE(walked.library.contains("c:\\Music\\AC|DC\\Live"));
}

TEST_F(LibraryWalkTest, ListedFilesAreAFileListsLinesInItsOrder) {
    for (const char* name : {"b.mp3", "A.MP3", "c.m3u", ".d.mp3", "e.txt"})
        world.MakeFile(std::string("C:\\Box\\") + name);
    // A folder named like a song must not be listed as a file.
    world.MakeFolder("C:\\Box\\f.mp3");
    EXPECT_EQ(Listed_Files("C:\\Box", platform::names::NamePattern("*.mp3")),
              (QStringList{"A.MP3", "b.mp3"}));
    // The folder may be given with or without its last backslash.
    EXPECT_EQ(Listed_Files("C:\\Box\\", platform::names::NamePattern("*.mp3;*.m3u")),
              (QStringList{"A.MP3", "b.mp3", "c.m3u"}));
    // A missing folder gives no value at all, which a caller can tell from a folder without
    // matches.
    EXPECT_FALSE(Listed_Files("C:\\Missing", platform::names::NamePattern("*.mp3")));
}

} // namespace
} // namespace tunvera::app::playlist
