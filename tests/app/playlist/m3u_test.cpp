/*
 * Tests playlists first as text and bytes, against tables of cases, and then as files on a
 * temporary drive. Reading goes from bytes to decoded lines and from lines to drive paths; writing
 * turns drive paths into relative entries or host paths and ends each line with CR LF. The text
 * tests pass in the drive map and the check for existing files as functions, so they need no disk.
 * The file tests share a fixture that maps C: to a temporary folder through TUNVERA_DRIVES, which
 * has to be set before a playlist is read or written.
 */
#include "app/playlist/playlistfiles.h"
#include "platform/drives/characters.h"
#include "testsupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tunvera::app::playlist;
using tunvera::platform::drives::NameToText;
using tunvera::test::Bytes;
using tunvera::test::ReadBytes;
using tunvera::test::TempDir;
using tunvera::test::ToBytes;
using tunvera::test::WriteBytes;

namespace {

// Carries the bytes over without decoding them, so a lone \xE9 stays one byte.
QByteArray Raw(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

struct SplitCase {
    const char* name;
    std::string_view bytes;
    QStringList lines;
};

// A line that is valid UTF-8 is read as such, any other as Windows-1252. So C3 BC and a lone FC
// both give "ü", even in one file. CR LF is one line end, but LF CR is two and leaves an empty
// line between them. An end after the last line adds no further line.
TEST(M3uSplit, LineEndsMarksAndEncodings) {
    const SplitCase cases[] = {
        {"empty file", "", {}},
        {"CR LF after every line, no empty last line", "a.mp3\r\nb.mp3\r\n", {"a.mp3", "b.mp3"}},
        {"last line without an end", "a.mp3\r\nb.mp3", {"a.mp3", "b.mp3"}},
        {"lone CR ends a line", "a.mp3\rb.mp3\r", {"a.mp3", "b.mp3"}},
        {"lone LF ends a line, as other players write", "a.mp3\nb.mp3\n", {"a.mp3", "b.mp3"}},
        {"LF CR is two ends", "a.mp3\n\rb.mp3", {"a.mp3", "", "b.mp3"}},
        {"blank lines and blanks are kept", "\r\n  song.mp3 \n", {"", "  song.mp3 "}},
        {"directives are lines like any other",
         "#EXTM3U\n#EXTINF:123,A - T\n/a.mp3\n",
         {"#EXTM3U", "#EXTINF:123,A - T", "/a.mp3"}},
        {"byte-order mark is not part of the first line",
         "\xEF\xBB\xBF"
         "C:\\a.mp3\r\n",
         {"C:\\a.mp3"}},
        {"UTF-8 text",
         "C:\\M\xC3\xBAsica\\\xE6\x97\xA5.mp3\r\n",
         {QString::fromUtf8("C:\\Música\\日.mp3")}},
        {"Windows-1252 text",
         "C:\\M\xFAsica\\caf\xE9 \x80.mp3\r\n",
         {QString::fromUtf8("C:\\Música\\café €.mp3")}},
        {"each line decoded on its own",
         "\xC3\xBC.mp3\n\xFC.mp3\n\x81\x9D.mp3\n",
         {QString::fromUtf8("ü.mp3"), QString::fromUtf8("ü.mp3"),
          QString::fromUtf8("\u0081\u009D.mp3")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split_Playlist_Text(Raw(c.bytes)), c.lines) << c.name;
}

// Past the most lines read, what is left out is counted, each line end once.
TEST(M3uSplit, TheLinesPastTheMostReadAreCounted) {
    // Two bytes for each line, so chopping one byte removes the last line end and leaves the
    // number of lines unchanged.
    const QByteArray full = QByteArray("a\n").repeated(kMostPlaylistLines);
    const struct {
        const char* name;
        QByteArray bytes;
        // Lines beyond the limit. In "b\r\nc\rd" they are b, c and d, which makes 3: the CR LF
        // pair counts once, and d counts without an end.
        qsizetype leftOut;
    } cases[] = {
        {"a short playlist", "a\r\nb", 0},
        {"exactly the most, the last without an end", full.chopped(1), 0},
        {"exactly the most", full, 0},
        {"CR LF, lone CR and a last line without an end after them", full + "b\r\nc\rd", 3},
        {"line ends alone", full + "\n\n", 2},
    };
    for (const auto& c : cases) {
        // Starts at a value no count can have, so a result of 0 shows that the function set it.
        qsizetype leftOut = -1;
        const qsizetype read = Split_Playlist_Text(c.bytes, &leftOut).size();
        // The short playlist, four bytes long, is the one case below 10 bytes and has two lines;
        // the others fill the limit.
        EXPECT_EQ(read, c.bytes.size() < 10 ? 2 : kMostPlaylistLines) << c.name;
        EXPECT_EQ(leftOut, c.leftOut) << c.name;
    }
}

// Anything that does not start with a drive is joined to the folder as plain text, with slashes
// turned into backslashes. Blanks are kept, ".." is not worked out, and an empty entry gives the
// folder itself. The server path ends up with three backslashes in a row: the folder's last one
// and its own two.
TEST(M3uResolve, DriveEntriesStandOthersJoinTheFolder) {
    const QString folder = "C:\\Lists\\";
    EXPECT_EQ(Resolve_Entry("D:\\b.mp3", folder), "D:\\b.mp3");
    EXPECT_EQ(Resolve_Entry("Music\\a.mp3", folder), "C:\\Lists\\Music\\a.mp3");
    EXPECT_EQ(Resolve_Entry(QString::fromUtf8("Ñandú/canción.mp3"), folder),
              QString::fromUtf8("C:\\Lists\\Ñandú\\canción.mp3"));
    EXPECT_EQ(Resolve_Entry("  song.mp3", folder), "C:\\Lists\\  song.mp3");
    EXPECT_EQ(Resolve_Entry("", folder), "C:\\Lists\\");
    EXPECT_EQ(Resolve_Entry("x", folder), "C:\\Lists\\x");
    EXPECT_EQ(Resolve_Entry("\\\\server\\share\\a.mp3", folder),
              "C:\\Lists\\\\\\server\\share\\a.mp3");
    // "./" names the folder itself, as this program writes its relative entries.
    EXPECT_EQ(Resolve_Entry("./#1 Crush.mp3", folder), "C:\\Lists\\#1 Crush.mp3");
    // The leading ".\" goes, but the "." further in stays.
    EXPECT_EQ(Resolve_Entry(".\\Music/./a.mp3", folder), "C:\\Lists\\Music\\.\\a.mp3");
    EXPECT_EQ(Resolve_Entry("../a.mp3", folder), "C:\\Lists\\..\\a.mp3");
}

// The drive map of the reading tests: /home/ann is C:.
std::optional<QString> OnDriveC(const std::string& host) {
    const std::string home = "/home/ann";
    // The slash is part of the test so that a folder such as /home/anna does not pass for one
    // below /home/ann.
    if (!host.starts_with(home + "/")) return std::nullopt;
    // The cut leaves the slash in front: /home/ann/x.mp3 gives /x.mp3, and with the backslash and
    // the drive C:\x.mp3.
    QString rest = QString::fromStdString(host.substr(home.size()));
    rest.replace(u'/', u'\\');
    return "C:" + rest;
}

// Sorts each line into a file, a comment, something that is elsewhere or a blank. D:\gone.mp3 is a
// file although the check below denies it: a file need not exist to be an entry.
TEST(M3uEntries, LinesOfOtherPlayersNameTheirFilesOnTheDrives) {
    using Kind = PlaylistEntry::Kind;
    const QString folder = "C:\\Music\\Lists\\";
    // Existence settles the lines that begin with "#". The one file known here makes "#1
    // Crush.mp3" a song, while "#EXTM3U" stays a comment.
    const auto exists = [](const QString& path) {
        return path == "C:\\Music\\Lists\\#1 Crush.mp3";
    };
    // In a file URL the scheme may be in capitals, and an empty host or "localhost" means this
    // machine; "server" does not, so that line is elsewhere. "a%2Fb%zz.mp3" shows the decoding:
    // %2F becomes a slash and then a backslash, while %zz is no hex number and stays as written.
    const struct {
        const char* line;
        Kind kind;
        // For a comment or a line that is elsewhere this is the line itself, and for a blank one
        // the playlist's folder.
        const char* path;
    } cases[] = {
        {"C:\\Music\\a.mp3", Kind::File, "C:\\Music\\a.mp3"},
        {"D:\\gone.mp3", Kind::File, "D:\\gone.mp3"},
        {"a.mp3", Kind::File, "C:\\Music\\Lists\\a.mp3"},
        {"../Rock/a.mp3", Kind::File, "C:\\Music\\Lists\\..\\Rock\\a.mp3"},
        {"Live: Part 1.mp3", Kind::File, "C:\\Music\\Lists\\Live: Part 1.mp3"},
        {"/home/ann/Music/Album/01 song.mp3", Kind::File, "C:\\Music\\Album\\01 song.mp3"},
        {"file:///home/ann/Music/01%20song.mp3", Kind::File, "C:\\Music\\01 song.mp3"},
        {"FILE://localhost/home/ann/a%2Fb%zz.mp3", Kind::File, "C:\\a\\b%zz.mp3"},
        {"file:/home/ann/x.mp3", Kind::File, "C:\\x.mp3"},
        {"#1 Crush.mp3", Kind::File, "C:\\Music\\Lists\\#1 Crush.mp3"},
        {"#EXTM3U", Kind::Comment, "#EXTM3U"},
        {"#EXTINF:215,Artist - Title", Kind::Comment, "#EXTINF:215,Artist - Title"},
        {"/media/usb/a.mp3", Kind::Elsewhere, "/media/usb/a.mp3"},
        {"file://server/home/ann/a.mp3", Kind::Elsewhere, "file://server/home/ann/a.mp3"},
        {"http://radio.example/stream.mp3", Kind::Elsewhere, "http://radio.example/stream.mp3"},
        {"", Kind::Blank, "C:\\Music\\Lists\\"},
        {"   ", Kind::Blank, "C:\\Music\\Lists\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const PlaylistEntry entry = Read_Entry(c.line, folder, exists, OnDriveC);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.path, c.path);
        // The line is kept as it was written, whatever its kind and path turn out to be.
        EXPECT_EQ(entry.line, c.line);
    }
}

// Blanks around a line are trimmed. Then just two forms are rewritten: a host path on a mapped
// drive, and an entry that starts with "./" or ".\". A plain "Rock/a.mp3" stays relative, and
// /media/usb stays a host path because no drive holds it.
TEST(M3uEntries, OpenKeepsLinesAndGivesHostPathsTheirDriveForm) {
    const QString folder = "C:\\Music\\Lists\\";
    const struct {
        const char* line;
        const char* opened;
    } cases[] = {
        {"  /home/ann/Music/a.mp3 ", "C:\\Music\\a.mp3"},
        {"file:///home/ann/b%20c.mp3", "C:\\b c.mp3"},
        {"/media/usb/a.mp3", "/media/usb/a.mp3"},
        {" #EXTINF:1,x ", "#EXTINF:1,x"},
        {"Rock/a.mp3", "Rock/a.mp3"},
        {"#1 Crush.mp3", "#1 Crush.mp3"},
        {" C:\\a.mp3", "C:\\a.mp3"},
        // The relative entries this program writes.
        {"./Rock/a.mp3", "C:\\Music\\Lists\\Rock\\a.mp3"},
        {" ./#1 Crush.mp3\t", "C:\\Music\\Lists\\#1 Crush.mp3"},
        {".\\a.mp3", "C:\\Music\\Lists\\a.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Opened_Line(c.line, folder, OnDriveC), c.opened) << c.line;
}

// The host paths here are bytes: "\xE9" is a stray byte, as a name on the disk may hold.
TEST(M3uWritten, AFileBelowThePlaylistIsRelativeAnyOtherItsHostPath) {
    // The folder has to match as whole path parts: /home/ann/Musical is not below /home/ann/Music,
    // and the folder is not below itself. A slash at the folder's end makes no difference, and the
    // root folder gives "./a.mp3" with one slash.
    const struct {
        std::string file, folder, line;
    } cases[] = {
        {"/home/ann/Music/z.mp3", "/home/ann/Music", "./z.mp3"},
        {"/home/ann/Music/Evil/z.mp3", "/home/ann/Music/", "./Evil/z.mp3"},
        {"/home/ann/Music/Crush/#1 Crush.mp3", "/home/ann/Music", "./Crush/#1 Crush.mp3"},
        {"/home/ann/Music/Blank End /AC|DC.mp3", "/home/ann/Music", "./Blank End /AC|DC.mp3"},
        {"/home/ann/Music/caf\xE9.mp3", "/home/ann/Music", "./caf\xE9.mp3"},
        {"/a.mp3", "/", "./a.mp3"},
        {"/home/ann/Rock/a.mp3", "/home/ann/Music", "/home/ann/Rock/a.mp3"},
        {"/home/ann/Musical/a.mp3", "/home/ann/Music", "/home/ann/Musical/a.mp3"},
        {"/home/ann/caf\xE9.mp3", "/home/ann/Music", "/home/ann/caf\xE9.mp3"},
        {"/home/ann/Music", "/home/ann/Music", "/home/ann/Music"},
    };
    for (const auto& c : cases) {
        const QString line = Written_Entry(c.file, c.folder);
        // Compared as bytes, because the entry is text in which a stray byte stands as a
        // character; writing it must give back that one byte.
        EXPECT_EQ(Playlist_Bytes({line}), Raw(c.line + "\r\n")) << c.file;
    }
}

// A bare name reads back as the file in the folder, for this program and for players that take
// a "#" line for a comment.
TEST(M3uWritten, AFolderPlaylistsNamesReadBackAsItsFiles) {
    // The "./" is added where the bare name would be misread: "#" starts a comment, "a:b" looks
    // like a drive, and a blank in front may be trimmed away. Other names stay bare, even with a
    // "|" in them.
    const QString folder = "C:\\Music\\Rock\\";
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"z.mp3", "z.mp3"},       {"AC|DC.mp3", "AC|DC.mp3"}, {"#1 Crush.mp3", "./#1 Crush.mp3"},
        {"a:b.mp3", "./a:b.mp3"}, {" x.mp3", "./ x.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + c.name;
        const QString line = Folder_Entry(c.name);
        EXPECT_EQ(line, c.line);
        // Knows this one file under its full path, so a name resolved to any other path would not
        // be found.
        const auto exists = [&](const QString& p) { return p == path; };
        const PlaylistEntry entry = Read_Entry(line, folder, exists, OnDriveC);
        EXPECT_EQ(entry.kind, PlaylistEntry::Kind::File);
        EXPECT_EQ(entry.path, path);
    }
}

// A name that is not UTF-8 travels as the program's text (each stray byte a character of its
// own) and is written with its own bytes.
TEST(M3uBytes, LinesEndInCrLfAndNamesKeepTheirBytes) {
    // The name passes through the program's text form here, as a name read from the disk would.
    const QString latin = QString::fromStdString(NameToText("caf\xE9.mp3"));
    // An empty line is written as a bare CR LF and keeps its place between the others.
    EXPECT_EQ(Playlist_Bytes({"C:\\a.mp3", "", QString::fromUtf8("ü.mp3"), latin}),
              Raw("C:\\a.mp3\r\n\r\n\xC3\xBC.mp3\r\ncaf\xE9.mp3\r\n"));
    // No lines give no bytes, not a lone line end.
    EXPECT_TRUE(Playlist_Bytes({}).isEmpty());
    // Read back, the name reads as Windows-1252.
    EXPECT_EQ(Split_Playlist_Text(Playlist_Bytes({latin})),
              QStringList{QString::fromUtf8("café.mp3")});
}

// Each character is replaced on its own, so the colon and the backslash of "C:\" make two
// underscores.
TEST(M3uFlatten, BackslashesAndColonsBecomeUnderscores) {
    EXPECT_EQ(Flatten_Folder_Name("C:\\Music\\Rock"), "C__Music_Rock");
    EXPECT_EQ(Flatten_Folder_Name("E:\\"), "E__");
}

// Gives each test an empty C: drive of its own in a temporary folder.
class M3uFiles : public ::testing::Test {
protected:
    // The last argument lets this value replace one that an earlier test has left in the
    // environment.
    void SetUp() override { setenv("TUNVERA_DRIVES", ("C=" + drive.path().string()).c_str(), 1); }
    TempDir drive{"m3u-drive"};
};

TEST_F(M3uFiles, WritesEveryLineWithCrLfAndReadsItBack) {
    // The playlist is at the top of C:, so the drive paths below it become "./" entries. "b.mp3"
    // and the empty line are no drive paths and are written unchanged.
    const QStringList lines = {"C:\\Music\\a.mp3", "b.mp3", "",
                               QString::fromUtf8("C:\\Música\\ü.mp3")};
    ASSERT_TRUE(Write_Playlist_Lines("C:\\list.m3u", lines));
    EXPECT_EQ(ReadBytes(drive / "list.m3u"),
              ToBytes("./Music/a.mp3\r\nb.mp3\r\n\r\n./M\xC3\xBAsica/\xC3\xBC.mp3\r\n"));
    const auto all = [](const QString&) { return true; };
    // The empty line comes back as the folder itself, C:\, and the bare name as a file in that
    // folder.
    EXPECT_EQ(Read_Playlist_Paths("C:\\list.m3u", all),
              (QStringList{"C:\\Music\\a.mp3", "C:\\b.mp3", "C:\\",
                           QString::fromUtf8("C:\\Música\\ü.mp3")}));
}

// Drive paths become what other players find: relative below the playlist's folder on its own
// drive, else host paths, which read back as the same drive paths. Lines that are no drive
// path, and a drive path on no drive of the map, stay as they are.
TEST_F(M3uFiles, DrivePathsAreWrittenAsOtherPlayersFindTheFiles) {
    TempDir other{"m3u-other"};
    const std::string c = drive.path().string(), d = other.path().string();
    // E: lies inside C:'s folder, as a volume mounted under the home folder does.
    setenv("TUNVERA_DRIVES", ("C=" + c + ";D=" + d + ";E=" + c + "/Lists/Stick").c_str(), 1);
    // Stick is the root of E: and also a folder below C:\Lists, where the playlist goes.
    std::filesystem::create_directories(drive / "Lists" / "Stick");
    const QStringList lines = {
        "C:\\Lists\\a.mp3",
        "c:\\LISTS\\Sub\\b.mp3",
        "C:\\Music\\c.mp3",
        "C:\\Lists\\..\\d.mp3",
        "D:\\Lists\\e.mp3",
        "E:\\f.mp3",
        "Q:\\g.mp3",
        "h.mp3",
        "#EXTINF:1,x",
        "http://radio/x.mp3",
        "",
    };
    ASSERT_TRUE(Write_Playlist_Lines("C:\\Lists\\mine.m3u", lines));
    // The drive decides before the folder does: E:\f.mp3 gets its host path although that lies
    // below the playlist's folder. "c:\LISTS" matches Lists in spite of its case, and the ".." in
    // C:\Lists\..\d.mp3 is worked out before writing.
    EXPECT_EQ(ReadBytes(drive / "Lists" / "mine.m3u"),
              ToBytes("./a.mp3\r\n./Sub/b.mp3\r\n" + c + "/Music/c.mp3\r\n" + c + "/d.mp3\r\n" + d +
                      "/Lists/e.mp3\r\n" + c +
                      "/Lists/Stick/f.mp3\r\nQ:\\g.mp3\r\nh.mp3\r\n"
                      "#EXTINF:1,x\r\nhttp://radio/x.mp3\r\n\r\n"));
    // With no file known to exist, the "#EXTINF" line reads as a comment and is missing from the
    // paths.
    const auto none = [](const QString&) { return false; };
    // The host path below Stick also lies within C:, but it comes back as E:\f.mp3, by the drive
    // nearest to the file.
    EXPECT_EQ(Read_Playlist_Paths("C:\\Lists\\mine.m3u", none),
              (QStringList{"C:\\Lists\\a.mp3", "C:\\Lists\\Sub\\b.mp3", "C:\\Music\\c.mp3",
                           "C:\\d.mp3", "D:\\Lists\\e.mp3", "E:\\f.mp3", "Q:\\g.mp3",
                           "C:\\Lists\\h.mp3", "http://radio/x.mp3", "C:\\Lists\\"}));
}

TEST_F(M3uFiles, RewriteReplacesAndEmptyListGivesEmptyFile) {
    // Longer than what replaces it, so a write over the old bytes without cutting the file would
    // leave a tail behind.
    WriteBytes(drive / "list.m3u", ToBytes("old line one\r\nold line two\r\nold line three\r\n"));
    ASSERT_TRUE(Write_Playlist_Lines("C:\\list.m3u", {"C:\\new.mp3"}));
    EXPECT_EQ(ReadBytes(drive / "list.m3u"), ToBytes("./new.mp3\r\n"));
    // An empty list empties the file but does not remove it.
    ASSERT_TRUE(Write_Playlist_Lines("C:\\list.m3u", {}));
    EXPECT_TRUE(ReadBytes(drive / "list.m3u").empty());
}

TEST_F(M3uFiles, UnreadableAndUnwritablePlaylistsAreReportedAndLeftAlone) {
    EXPECT_FALSE(Read_Playlist_Lines("C:\\missing.m3u"));
    EXPECT_FALSE(Read_Playlist_Lines("Q:\\no drive.m3u"));
    // A folder under a playlist's name can be neither read nor replaced.
    std::filesystem::create_directory(drive / "folder.m3u");
    EXPECT_FALSE(Read_Playlist_Lines("C:\\folder.m3u"));
    EXPECT_FALSE(Write_Playlist_Lines("C:\\folder.m3u", {"x"}));
    WriteBytes(drive / "huge.m3u", ToBytes("C:\\a.mp3\r\n"));
    // One byte above 16 MB. The test of large playlists reads a file of exactly 16 MB, so the two
    // together fix the limit.
    std::filesystem::resize_file(drive / "huge.m3u", (16 << 20) + 1);
    EXPECT_FALSE(Read_Playlist_Lines("C:\\huge.m3u"));
    // A named pipe, and a link to it, are not opened at all: opening a device may act on it.
    ASSERT_EQ(mkfifo((drive / "pipe.m3u").c_str(), 0600), 0);
    std::filesystem::create_symlink(drive / "pipe.m3u", drive / "link.m3u");
    // Non-blocking, so that the read below returns at once when nothing has been reported.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is on the pipe itself, so an open through the link would be reported as well.
    ASSERT_GE(inotify_add_watch(watch, (drive / "pipe.m3u").c_str(), IN_OPEN), 0);
    EXPECT_FALSE(Read_Playlist_Lines("C:\\pipe.m3u"));
    EXPECT_FALSE(Read_Playlist_Lines("C:\\link.m3u"));
    // The kernel fills the buffer with inotify_event records, hence the alignment.
    alignas(inotify_event) char events[4096];
    // Without an event the read fails with -1; a positive count would mean that one of the two
    // calls opened the pipe.
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the pipe was opened";
    close(watch);
    EXPECT_FALSE(Write_Playlist_Lines("C:\\no such folder\\x.m3u", {"x"}));
    EXPECT_FALSE(Write_Playlist_Lines("Q:\\x.m3u", {"x"}));

    const Bytes kept = ToBytes("C:\\keep.mp3\r\n");
    WriteBytes(drive / "locked.m3u", kept);
    // Without its write permission the file has to refuse the new lines and keep its old bytes.
    std::filesystem::permissions(drive / "locked.m3u", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(Write_Playlist_Lines("C:\\locked.m3u", {"C:\\other.mp3"}));
    EXPECT_EQ(ReadBytes(drive / "locked.m3u"), kept);
}

// A playlist of the largest size read costs a small multiple of its size, and gives no more
// entries than a queue holds, whatever its lines are.
TEST_F(M3uFiles, ALargePlaylistIsReadWithinBounds) {
    const auto repeated = [](const char* line, qsizetype size) {
        QByteArray bytes;
        // Stops before a line that would pass the size, so the file ends on a whole line. The 13
        // bytes of "#EXTINF:1,x\r\n" fit 1,290,555 times into 16 MB and leave one byte unused.
        while (bytes.size() + qsizetype(qstrlen(line)) <= size)
            bytes += line;
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        // Entries that are not comments. Blank lines count among them, so a file of bare line ends
        // fills the limit too.
        qsizetype entries;
    };
    const Case cases[] = {
        {"line ends", repeated("\n", 16 << 20), kMostPlaylistEntries},
        {"comments", repeated("#EXTINF:1,x\r\n", 16 << 20), 0},
        {"songs", repeated("a.mp3\r\n", 16 << 20), kMostPlaylistEntries},
        {"songs, each with a comment", repeated("#EXTINF:1,x\r\na.mp3\r\n", 16 << 20),
         kMostPlaylistEntries},
    };
    const auto never = [](const QString&) { return false; };
    // The peak of a child that does nothing is taken off below, which leaves the cost of the
    // reading.
    const long idle = tunvera::test::RunInChild([] { return 0; }).peakKb;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes(c.bytes.begin(), c.bytes.end());
        WriteBytes(drive / "big.m3u", bytes);
        // Read in a child process so that its peak memory can be measured apart from this one,
        // which holds the test data. Status 1 means the playlist was not read, 2 that the number
        // of entries was wrong.
        const auto read = tunvera::test::RunInChild([&] {
            const auto entries = Read_Playlist("C:\\big.m3u", never);
            if (!entries) return 1;
            const auto named = std::count_if(entries->begin(), entries->end(), [](const auto& e) {
                return e.kind != PlaylistEntry::Kind::Comment;
            });
            return named == c.entries ? 0 : 2;
        });
        EXPECT_EQ(read.status, 0);
        // 16 << 10 is 16 MB in kB, so the bound is four times the file, 65,536 kB, widened by a
        // factor for builds with sanitizers.
        EXPECT_LT(read.peakKb - idle, 4 * (16 << 10) * tunvera::test::kSanitizedMemoryFactor)
            << "kB more than a child that reads nothing";
    }
}

// A batch fails only its own unwritable members; a name in another case replaces the file
// that is there, also in a folder changed a moment ago.
TEST_F(M3uFiles, ABatchWritesEachPlaylistOrNamesItAsFailed) {
    WriteBytes(drive / "list.m3u", ToBytes("old\r\n"));
    const Bytes kept = ToBytes("C:\\keep.mp3\r\n");
    WriteBytes(drive / "locked.m3u", kept);
    std::filesystem::permissions(drive / "locked.m3u", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The two that must fail stand between and after the others, so the batch has to go on past a
    // failure.
    const QStringList failed = Write_Playlists({{"C:\\new.m3u", {"C:\\a.mp3"}},
                                                {"C:\\locked.m3u", {"C:\\b.mp3"}},
                                                {"C:\\LIST.M3U", {"C:\\c.mp3"}},
                                                {"Q:\\x.m3u", {"x"}}});
    // Named by the paths given, in the order of the batch.
    EXPECT_EQ(failed, (QStringList{"C:\\locked.m3u", "Q:\\x.m3u"}));
    EXPECT_EQ(ReadBytes(drive / "new.m3u"), ToBytes("./a.mp3\r\n"));
    EXPECT_EQ(ReadBytes(drive / "locked.m3u"), kept);
    EXPECT_EQ(ReadBytes(drive / "list.m3u"), ToBytes("./c.mp3\r\n"));
    // The listing shows that LIST.M3U made no second file beside list.m3u, and that no temporary
    // file was left.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"list.m3u", "locked.m3u", "new.m3u"}));
}

// Validation's batch never writes through a link at a playlist's name: the link is replaced by
// a new file and its target is left byte for byte. SAVE writes where the user chose, through a
// link there, and the file it replaces keeps its mode.
TEST_F(M3uFiles, ABatchReplacesALinkAndSaveFollowsTheOneTheUserChose) {
    const Bytes canary = ToBytes("export PATH=/usr/bin\n");
    WriteBytes(drive / "canary.txt", canary);
    // Differs from the 0644 a new file gets here, so the mode shows which file was written.
    std::filesystem::permissions(drive / "canary.txt", std::filesystem::perms(0640));
    // Fixes the mode of new files at 0666 less 022, which is 0644, whatever the caller's mask. The
    // mask belongs to the whole process, so it is put back further down.
    const mode_t mask = umask(022);
    std::filesystem::create_directory(drive / "Evil");
    std::filesystem::create_symlink(drive / "canary.txt", drive / "Evil" / "aaa - list.m3u");
    // A write through this link would create "nowhere", which has to be missing afterwards.
    std::filesystem::create_symlink(drive / "nowhere", drive / "Evil" / "dangling.m3u");
    EXPECT_TRUE(Write_Playlists({{"C:\\Evil\\aaa - list.m3u", {"z.mp3"}},
                                 {"C:\\Evil\\dangling.m3u", {"y.mp3"}}})
                    .isEmpty());
    EXPECT_EQ(ReadBytes(drive / "canary.txt"), canary);
    EXPECT_FALSE(std::filesystem::is_symlink(drive / "Evil" / "aaa - list.m3u"));
    EXPECT_EQ(ReadBytes(drive / "Evil" / "aaa - list.m3u"), ToBytes("z.mp3\r\n"));
    EXPECT_EQ(std::filesystem::status(drive / "Evil" / "aaa - list.m3u").permissions(),
              std::filesystem::perms(0644));
    EXPECT_FALSE(std::filesystem::exists(drive / "nowhere"));

    // The same target as before, now behind a link the user is taken to have chosen.
    std::filesystem::create_symlink(drive / "canary.txt", drive / "mine.m3u");
    ASSERT_TRUE(Write_Playlist_Lines("C:\\mine.m3u", {"C:\\a.mp3"}));
    umask(mask);
    EXPECT_TRUE(std::filesystem::is_symlink(drive / "mine.m3u"));
    // The new line arrived in the target, relative to the folder of the link, which here is also
    // the target's.
    EXPECT_EQ(ReadBytes(drive / "canary.txt"), ToBytes("./a.mp3\r\n"));
    EXPECT_EQ(std::filesystem::status(drive / "canary.txt").permissions(),
              std::filesystem::perms(0640));
}

TEST_F(M3uFiles, APlaylistWhoseNameIsNotUtf8IsWrittenAndReadByItsOwnBytes) {
    const std::string name = "caf\xE9.m3u";
    // The byte E9 cannot stand in the path as it is, so the name goes in through its text form.
    const QString path = QString::fromStdString("C:\\" + NameToText(name));
    ASSERT_TRUE(Write_Playlist_Lines(path, {"a.mp3"}));
    // Opened by its raw bytes, which shows that the file on the disk has the byte E9 in its name
    // and not the character that stands for it.
    EXPECT_EQ(ReadBytes(drive / name), ToBytes("a.mp3\r\n"));
    EXPECT_EQ(Read_Playlist_Lines(path), QStringList{"a.mp3"});
}

} // namespace
