// The tag of the playing file: shown from its ID3v2 tag (written by mutagen), edited in the
// boxes over the labels and saved into both tags while the file plays on; the refusals and
// the save error.

#include "windowfixture.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tunvera::test {
namespace {

// Gives MP3 files a tag, plays them through the window, works its edit and save controls, and then
// checks the result both in the widgets and in the file on disk. The ID3v2 tag is written and read
// back by mutagen in a separate Python process, and the ID3v1 record is parsed here byte by byte,
// so the program's own tag code is not checked against itself. Songs are named by Windows paths,
// which world.Host turns into the host's files. Play works on the fixture's window, so the tests
// call Start before it.
const char* const kMutagenWrite = R"(
import sys
from mutagen.id3 import ID3, Frames
tag = ID3()
for pair in sys.argv[2:]:
    key, value = pair.split('=', 1)
    if key == 'COMM':
        tag.add(Frames[key](encoding=0, lang='eng', desc='', text=value))
    elif key == 'WXXX':
        tag.add(Frames[key](encoding=0, desc='', url=value))
    else:
        tag.add(Frames[key](encoding=0, text=value))
tag.save(sys.argv[1], v1=0, v2_version=3)
)";

// Prints one "ID=value" line per frame. translate=False keeps the v2.3 frames under their own
// names; otherwise mutagen would turn TYER into TDRC and a lookup of "TYER" would find nothing.
// load_v1=False keeps values of the ID3v1 record from standing in for an absent ID3v2 tag.
const char* const kMutagenRead = R"(
import sys
from mutagen.id3 import ID3
for frame in ID3(sys.argv[1], translate=False, load_v1=False).values():
    value = frame.url if frame.FrameID == 'WXXX' else frame.text[0]
    print(frame.FrameID + '=' + str(value))
)";

using Frames = std::map<std::string, std::string>;

// Starts from an empty tag and saves it as ID3v2.3 with v1=0, which leaves the file without an
// ID3v1 record. An ID3v1 record found after a save therefore comes from the program. The script
// splits each argument at its first '=', so a value may itself contain one.
void Tag(const std::filesystem::path& file, const Frames& frames) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", kMutagenWrite, file.string()};
    for (const auto& [id, value] : frames)
        argv.push_back(id + "=" + value);
    const auto run = Run(argv);
    // ASSERT needs a function returning void and leaves only this one: after a failure here the
    // calling test still runs on.
    ASSERT_EQ(run.status, 0) << run.output;
}

// Returns the frames by ID. A failed run is recorded as a test failure and yields whatever lines
// the output holds; EXPECT is used because ASSERT cannot stand in a function that returns a value.
Frames ReadTag(const std::filesystem::path& file) {
    const auto run = Run({"/usr/bin/python3", "-c", kMutagenRead, file.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    Frames frames;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) frames[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return frames;
}

// The two numbers start at -1, which no stored byte means here, because 0 is a real genre: "(0)"
// shows as Blues.
struct ID3v1Record {
    std::string title, artist, album, year, comment;
    int track = -1, genre = -1;
};

// Reads the last 128 bytes of the file. Without the "TAG" mark, or in a shorter file, the record
// comes back with empty texts and both numbers at -1. The size is tested first, as end() - 128
// would otherwise point before the data.
ID3v1Record ReadID3v1(const std::filesystem::path& file) {
    const Bytes bytes = ReadBytes(file);
    ID3v1Record r;
    if (bytes.size() < 128 || std::string(bytes.end() - 128, bytes.end() - 125) != "TAG") return r;
    // A field ends at its first NUL, and trailing spaces are then dropped, so both ways of padding
    // give the same text. A field of spaces alone becomes empty: find_last_not_of returns npos,
    // and npos + 1 is 0.
    const auto field = [&](size_t at, size_t size) {
        std::string text(bytes.end() - 128 + at, bytes.end() - 128 + at + size);
        text = text.substr(0, text.find('\0'));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    // The offsets count from the start of the record and follow on from each other: 3 + 30 = 33,
    // 33 + 30 = 63, 63 + 30 = 93, 93 + 4 = 97. The comment is read as 28 bytes, up to 125, because
    // byte 126 holds the track and byte 127 the genre.
    r = {field(3, 30), field(33, 30), field(63, 30), field(93, 4), field(97, 28)};
    r.track = bytes[bytes.size() - 2];
    r.genre = bytes[bytes.size() - 1];
    return r;
}

// True when the owner, the group and others all lack the write bit. A file that cannot be
// examined, such as a missing one, gives false, so a true result also shows that the file exists.
bool ReadOnly(const std::filesystem::path& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

class TagTest : public MainWindowTest {
protected:
    // Makes the song before tagging it, since mutagen adds the tag to that file, and returns the
    // Windows path unchanged so that the call can stand inside Play(...).
    std::string Tagged(const std::string& windowsPath, const Frames& frames, double seconds = 1.0) {
        Mp3(windowsPath, seconds);
        Tag(world.Host(windowsPath), frames);
        return windowsPath;
    }
    // Sets the answer the file dialog will give and then runs the pick button's handler, so the
    // file comes in by the way a user's choice does.
    void Play(const std::string& path) {
        dialogs.answers = {path};
        window->cmdPick_Click();
    }
    // Two values differ from what the window shows: "12/14" appears as track "12", and "(0)"
    // appears as the genre name "Blues".
    const Frames full{{"TPE1", "Artist"},  {"TIT2", "Title"}, {"TALB", "Album"},
                      {"TYER", "1999"},    {"TRCK", "12/14"}, {"TCON", "(0)"},
                      {"COMM", "Comment"}, {"TOPE", "Orig"},  {"TCOM", "Composer"},
                      {"TCOP", "Copy"},    {"TENC", "Enc"},   {"WXXX", "http://x.org"}};
};

TEST_F(TagTest, ShowsTheID3v2TagOfThePlayingFile) {
    auto& w = Start();
    Play(Tagged("C:\\Music\\full.mp3", full));
    const std::pair<QLabel*, const char*> shown[] = {
        {w.label_Artist, "Artist"},     {w.label_Title, "Title"},
        {w.label_Album, "Album"},       {w.label_Year, "1999"},
        {w.label_Track, "12"},          {w.label_Genre, "Blues"},
        {w.label_Comment, "Comment"},   {w.label_OriginalArtist, "Orig"},
        {w.label_Composer, "Composer"}, {w.label_Copyright, "Copy"},
        {w.label_EncodedBy, "Enc"},     {w.label_LinkTo, "http://x.org"}};
    for (const auto& [label, text] : shown)
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
    EXPECT_EQ(w.combo_Gerne->count(), 147);
    EXPECT_EQ(w.combo_Gerne->currentIndex(), -1);

    // The preceding file showed Blues and an artist, so the empty labels expected here also prove
    // that old values are cleared. Numbers without a name in the list, 123 and 255, show nothing,
    // just as a missing genre frame does.
    const struct {
        const char* genre;
        const char* shown;
    } genres[] = {{"(123)", ""}, {"(255)", ""}, {nullptr, ""}, {"(17)", "Rock"}};
    for (const auto& g : genres) {
        Frames frames{{"TIT2", "Other"}};
        if (g.genre) frames["TCON"] = g.genre;
        Play(Tagged("C:\\Music\\genre.mp3", frames));
        EXPECT_EQ(w.label_Genre->text(), g.shown) << (g.genre ? g.genre : "none");
        EXPECT_EQ(w.label_Artist->text(), "");
        EXPECT_EQ(w.label_Title->text(), "Other");
    }
    // The genre names were gathered once.
    EXPECT_EQ(w.combo_Gerne->count(), 147);
    EXPECT_TRUE(boxes.shown.empty());
}

// Tells whether anything opened a named pipe for reading: a writer that looks for a reader
// until it is stopped, and lets a reader that came go on at once.
class PipeWatch {
public:
    // The pipe is made before the thread starts, so the first open already finds it. The thread is
    // started in the body, when the path and both flags it uses have been initialised.
    explicit PipeWatch(const std::filesystem::path& pipe) : pipe_(pipe) {
        mkfifo(pipe.c_str(), 0600);
        thread_ = std::thread([this] {
            while (!stop_) {
                // With O_NONBLOCK, opening a pipe for writing fails at once while no reader has it
                // open. Without the flag the open would wait for a reader, and the thread could
                // not see stop_ and end.
                const int fd = open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    // Nothing is written, so closing gives the waiting reader an end of file
                    // instead of leaving it blocked, which would hang the window under test.
                    close(fd);
                }
                // Nothing tells of a reader waiting in its open: the writer looks again soon.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    // The flag must be set before the join, or the loop would never end. The join is needed
    // because destroying a running std::thread terminates the program, and because the thread
    // still reads the members.
    ~PipeWatch() {
        stop_ = true;
        thread_.join();
    }
    bool Opened() const { return opened_; }

private:
    std::filesystem::path pipe_;
    // Atomic because the test's thread and the watching thread share them without a lock.
    std::atomic<bool> stop_{false}, opened_{false};
    std::thread thread_;
};

// Text from a tag or a file name is shown as the text it is, never read as markup, which
// would draw it or load the file an <img> names.
TEST_F(TagTest, OutsideTextShowsAsItIs) {
    auto& w = Start();
    const std::string pipe = (world.root() / "pipe").string();
    PipeWatch watch(pipe);
    // In turn: formatting tags with a bare ampersand, an image whose source is the watched pipe,
    // control characters with an entity that must stay undecoded, and a text of 100000 characters
    // that must not be cut.
    const std::string hostile[] = {
        "<b>Bold</b> & <i>x</i>",
        "<img src=\"" + pipe + "\">",
        "a\x01\x07\tb&amp;",
        std::string(100000, 'x'),
    };
    for (const auto& text : hostile) {
        SCOPED_TRACE(text.substr(0, 40));
        Play(Tagged("C:\\Music\\<b>a<b> & <i>.mp3", {{"TIT2", text}, {"TPE1", text}}));
        // Drawing is forced here, as markup may load its image only when the label is laid out or
        // painted. Without it the pipe could stay unopened merely because nothing had been drawn.
        w.repaint();
        for (QLabel* label : {w.label_Title, w.label_Artist, w.label_FileLocation})
            label->grab();
        EXPECT_EQ(w.label_Title->text().toStdString(), text);
        EXPECT_EQ(w.label_Artist->text().toStdString(), text);
        EXPECT_EQ(w.label_FileLocation->text(), "C:\\Music\\<b>a<b> & <i>.mp3");
    }
    EXPECT_FALSE(watch.Opened()) << "a label loaded the file an <img> named";
    // Whatever a label shows, no label of the window reads markup.
    for (const QLabel* label : w.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(TagTest, TheNetworkMarkerShowsForFilesOnANetworkDrive) {
    auto& w = Start();
    const struct {
        const char* path;
        bool network;
    } cases[] = {{"N:\\Share\\a.mp3", true}, {"C:\\Music\\a.mp3", false}};
    // The local file comes second, so it also shows that the marker goes away again and that Edit
    // is enabled again after a network file.
    for (const auto& c : cases) {
        Play(Mp3(c.path));
        EXPECT_EQ(w.label_NETWORK->isVisible(), c.network) << c.path;
        EXPECT_EQ(w.cmd_Edit_MP3_Tag->isEnabled(), !c.network) << c.path;
    }
}

TEST_F(TagTest, EditAndSaveWhilePlayingWritesBothTagsAndPlaysOn) {
    auto& w = Start();
    const std::string song = Tagged("C:\\Music\\edit.mp3", full, 6.0);
    Play(song);
    // Playing must be more than a second in before the edit, so that a restart from the beginning
    // can be told from playing on.
    ASSERT_TRUE(WaitFor([&] { return w.sld->value() > 1000; }));

    QTest::mouseClick(w.cmd_Edit_MP3_Tag, Qt::LeftButton);
    EXPECT_FALSE(w.cmd_Edit_MP3_Tag->isEnabled());
    EXPECT_TRUE(w.cmd_Save_MP3_Data->isEnabled());
    for (const QPushButton* b :
         {w.cmdStop, w.cmdPlay, w.cmdPause, w.cmd_Skip2NextSel, w.cmd_Skip2PrevSel, w.Command1,
          w.cmd_Select_Playlist, w.cmdPick, w.cmd_Send_to_Tray, w.cmd_Exit, w.cmd_About})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(device.MediaStatus(), 1);
    const std::pair<QLineEdit*, const char*> filled[] = {{w.text_Artist, "Artist"},
                                                         {w.text_Title, "Title"},
                                                         {w.text_Album, "Album"},
                                                         {w.text_Year, "1999"},
                                                         {w.text_Track, "12"},
                                                         {w.text_Original_Artist, "Orig"},
                                                         {w.Text_Original_Composer, "Composer"},
                                                         {w.text_Copyright, "Copy"},
                                                         {w.Text_Encoded, "Enc"},
                                                         {w.text_Link, "http://x.org"}};
    for (const auto& [box, text] : filled) {
        EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
        EXPECT_FALSE(box->isHidden()) << box->objectName().toStdString();
    }
    // The box takes exactly the label's place, so the text appears to become editable where it
    // stands.
    EXPECT_EQ(w.text_Title->geometry(), w.label_Title->geometry());
    EXPECT_EQ(w.text_Comments->toPlainText(), "Comment");
    EXPECT_EQ(w.combo_Gerne->currentText(), "Blues");
    // The box that gets the keys once the window is active (offscreen it need not be).
    EXPECT_EQ(w.focusWidget(), w.text_Artist);

    // Typing stops at each box's limit.
    w.text_Year->clear();
    // The fifth digit is typed but refused, leaving "2024".
    QTest::keyClicks(w.text_Year, "20245");
    EXPECT_EQ(w.text_Year->text(), "2024");
    // Both texts are longer than ID3v1 can hold: of 40 letters the old record keeps 30, and of 100
    // it keeps 28, while the ID3v2 tag must keep them whole.
    const QString title40 = QString(40, 'T');
    const QString comment100 = QString(100, 'c');
    w.text_Title->setText(title40);
    w.text_Comments->setPlainText(comment100);
    w.text_Track->setText("7");
    w.combo_Gerne->setCurrentText("Rock");

    const int before = device.MediaPosition();
    QTest::mouseClick(w.cmd_Save_MP3_Data, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown.empty());
    // The position may fall back by up to 100 ms. As it was above 1000 before the save, a position
    // under 900 fails in any case, and a song begun again would be caught.
    EXPECT_GE(device.MediaPosition(), before - 100);
    EXPECT_EQ(device.MediaStatus(), 1);
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_TRUE(ReadOnly(world.Host(song)));

    const ID3v1Record v1 = ReadID3v1(world.Host(song));
    EXPECT_EQ(v1.title, std::string(30, 'T'));
    EXPECT_EQ(v1.artist, "Artist");
    EXPECT_EQ(v1.year, "2024");
    EXPECT_EQ(v1.comment, std::string(28, 'c'));
    EXPECT_EQ(v1.track, 7);
    EXPECT_EQ(v1.genre, 17);
    // Not const, because operator[] adds an empty value for a frame that is absent; the comparison
    // then fails with a readable message.
    Frames v2 = ReadTag(world.Host(song));
    EXPECT_EQ(v2["TIT2"], std::string(40, 'T'));
    EXPECT_EQ(v2["COMM"], std::string(100, 'c'));
    EXPECT_EQ(v2["TRCK"], "7");
    EXPECT_EQ(v2["TYER"], "2024");
    EXPECT_EQ(v2["TPE1"], "Artist");
    EXPECT_EQ(v2["TOPE"], "Orig");
    // Only the number is looked for, so "(17)" passes with or without a name behind it.
    EXPECT_NE(v2["TCON"].find("17"), std::string::npos);

    // Back to viewing, with the tag as now stored.
    EXPECT_EQ(w.label_Title->text(), title40);
    EXPECT_EQ(w.label_Genre->text(), "Rock");
    EXPECT_TRUE(w.cmd_Edit_MP3_Tag->isEnabled());
    EXPECT_FALSE(w.cmd_Save_MP3_Data->isEnabled());
    EXPECT_EQ(TransportButtons(), "11111");
    for (const auto& [box, text] : filled) {
        EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    }
    EXPECT_TRUE(w.combo_Gerne->isHidden());
}

// A file from outside (a second start, the media controls, a drop) that comes while a tag is
// edited waits for the edit to end: the edit goes into its own file, and then the new one plays.
TEST_F(TagTest, AFileHandedInDuringAnEditWaitsForItsEnd) {
    auto& w = Start();
    const std::string a = Tagged("C:\\Music\\a.mp3", {{"TIT2", "Song A"}}, 4.0);
    const std::string b = Tagged("C:\\Music\\b.mp3", {{"TIT2", "Song B"}}, 4.0);
    // The entry has no folder, so the playlist case also needs it to be found beside the playlist,
    // in C:\Music.
    world.MakeFile("C:\\Music\\b.m3u", "b.mp3\r\n");
    const QString qb = QString::fromStdString(b);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a file", [&] { w.Model().Play_Audio_File(qb); }},
        {"a playlist", [&] { w.Model().Play_Playlist_File("C:\\Music\\b.m3u"); }},
        {"several files",
         [&] {
             // The same file stands twice, so that more than one is handed in while the file
             // expected to play next is still b.
             w.Model().Play_Handed_Queue({qb, qb});
         }},
    };
    int round = 0;
    for (const auto& [way, handIn] : ways) {
        SCOPED_TRACE(way);
        Play(a);
        QTest::mouseClick(w.cmd_Edit_MP3_Tag, Qt::LeftButton);
        // The title differs in each round, "Edited 1" to "Edited 3", so a title left in the file
        // by the round before cannot pass for this round's save.
        const std::string title = "Edited " + std::to_string(++round);
        w.text_Title->setText(QString::fromStdString(title));
        handIn();
        // Lets anything the hand-in has queued run now. If the new file were going to break into
        // the edit, it would show in the next check.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.label_FileLocation->text().toStdString(), a);
        QTest::mouseClick(w.cmd_Save_MP3_Data, Qt::LeftButton);
        EXPECT_EQ(ReadTag(world.Host(a))["TIT2"], title);
        EXPECT_EQ(ReadTag(world.Host(b))["TIT2"], "Song B");
        // The change of file may come only after the click has returned, so it is waited for, and
        // the title is waited for separately.
        EXPECT_TRUE(WaitFor([&] { return w.label_FileLocation->text().toStdString() == b; }));
        EXPECT_TRUE(WaitFor([&] { return w.label_Title->text() == "Song B"; }));
    }
}

TEST_F(TagTest, AutoCapitalsAndCarriedOverValues) {
    auto& w = Start();
    // The genre is set by the file and left alone in the edit, which shows that a value the user
    // did not touch is kept for the next file too.
    const std::string first = Tagged("C:\\Music\\one.mp3", {{"TPE1", "x"}, {"TCON", "(17)"}}, 8.0);
    const std::string second = Tagged("C:\\Music\\two.mp3", {{"TPE1", "y"}}, 8.0);
    Play(first);
    QTest::mouseClick(w.chk_Auto_CAPS, Qt::LeftButton);
    QTest::mouseClick(w.chk_Allow, Qt::LeftButton);
    w.cmd_Edit_MP3_Tag_Click();
    w.text_Artist->setText("simon & garfunkel");
    EXPECT_EQ(w.text_Artist->text(), "Simon And Garfunkel");
    w.text_Album->setText("");
    // Typed key by key, so the rule works on each partial text: the second space is dropped and
    // the words get their capitals. In the artist above, "&" also becomes "And".
    QTest::keyClicks(w.text_Album, "the  best");
    EXPECT_EQ(w.text_Album->text(), "The Best");
    w.text_Year->setText("1970");
    w.cmd_Save_MP3_Data_Click();
    EXPECT_EQ(w.Kept_Genre, "Rock");
    EXPECT_EQ(w.label_Artist->text(), "Simon And Garfunkel");

    // The next file's edit proposes the artist, album, year and genre of the last save.
    Play(second);
    // The label still shows the file's own artist: the kept values are only proposed in the boxes
    // and take effect with a save.
    EXPECT_EQ(w.label_Artist->text(), "y");
    w.cmd_Edit_MP3_Tag_Click();
    EXPECT_EQ(w.text_Artist->text(), "Simon And Garfunkel");
    EXPECT_EQ(w.text_Album->text(), "The Best");
    EXPECT_EQ(w.text_Year->text(), "1970");
    EXPECT_EQ(w.combo_Gerne->currentText(), "Rock");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TagTest, EditIsRefusedOnDrivesThatCannotBeWritten) {
    auto& w = Start();
    const std::string refused =
        "Not able to do MP3 tag info update to a CD-Rom Drive or Network Drive";
    // For Q: two boxes are expected. The first is left blank since only the count and the last box
    // are compared in the loop; its title is checked after it.
    const struct {
        const char* file;
        std::vector<platform::ui::MessageBox> boxes;
    } cases[] = {
        {"N:\\a.mp3", {{"UN-ABLE TO DO UPDATE TO A CD-ROM OR NETWORK DRIVE", refused}}},
        {"E:\\a.mp3", {{"UN-ABLE TO DO UPDATE TO A CD-ROM OR NETWORK DRIVE", refused}}},
        {"Q:\\a.mp3", {{"", ""}, {"DRIVE IS NOT READY", "Drive: Q:\\ is not ready"}}},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        // Sets the path without playing, so none of these files has to exist.
        w.Model().Set_Current_File(c.file);
        w.cmd_Edit_MP3_Tag_Click();
        // Must stop the test on a mismatch, as back() on an empty list is undefined.
        ASSERT_EQ(boxes.shown.size(), c.boxes.size()) << c.file;
        const auto& last = boxes.shown.back();
        EXPECT_EQ(last.title, c.boxes.back().title);
        EXPECT_EQ(last.text, c.boxes.back().text);
        EXPECT_EQ(last.buttons, platform::ui::Buttons::OkOnly);
        EXPECT_EQ(last.icon, platform::ui::Icon::None);
        EXPECT_FALSE(w.cmd_Save_MP3_Data->isEnabled()) << c.file;
        EXPECT_TRUE(w.cmdPick->isEnabled()) << c.file;
    }
    // The list is cleared at the start of each round, so it still holds the boxes of the last
    // case, and the first of them belongs to Q:.
    EXPECT_EQ(boxes.shown.front().title, "Device is not available");
}

TEST_F(TagTest, AFileGoneBeforeTheSaveIsReportedAndNotRecreated) {
    auto& w = Start();
    const std::string song = Tagged("C:\\Music\\gone.mp3", full, 4.0);
    Play(song);
    w.cmd_Edit_MP3_Tag_Click();
    // The file disappears behind the program's back, between opening the edit and saving it. The
    // save must report this and must not create a new file holding just a tag.
    std::filesystem::remove(world.Host(song));
    w.cmd_Save_MP3_Data_Click();
    const std::string lost =
        "MP3 file data save error 53\r\nFile not found\r\nAt program location: Tunvera\r\n\r\n"
        "This error is due to a corupption in the\r\ndata storage area of the source file";
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Tunvera", "Tunvera",
                                                  "ERROR: can not locate source file"}));
    EXPECT_EQ(boxes.shown[0].text, lost);
    EXPECT_FALSE(std::filesystem::exists(world.Host(song)));
    EXPECT_EQ(w.label_FileLocation->text(), "");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(TagTest, ASecondSaveClickWhileTheSaveRunsIsDropped) {
    auto& w = Start();
    const std::string song = Tagged("C:\\Music\\twice.mp3", full, 6.0);
    Play(song);
    QTest::mouseClick(w.cmd_Edit_MP3_Tag, Qt::LeftButton);
    w.text_Title->setText("New Title");
    w.text_Artist->setText("New Artist");
    // The second click lands while the first save lets pending events run.
    int clicks = 0;
    QTimer::singleShot(0, w.cmd_Save_MP3_Data, [&] {
        ++clicks;
        QTest::mouseClick(w.cmd_Save_MP3_Data, Qt::LeftButton);
    });
    QTest::mouseClick(w.cmd_Save_MP3_Data, Qt::LeftButton);
    // Shows that the queued click really arrived inside the first click's handling; otherwise the
    // checks below would say nothing about a second save.
    ASSERT_EQ(clicks, 1);
    EXPECT_TRUE(boxes.shown.empty());
    Frames v2 = ReadTag(world.Host(song));
    EXPECT_EQ(v2["TIT2"], "New Title");
    EXPECT_EQ(v2["TPE1"], "New Artist");
    // Fields the test did not edit are checked too. A second save running after the boxes had been
    // emptied would have blanked them.
    EXPECT_EQ(v2["TALB"], "Album");
    EXPECT_EQ(v2["TYER"], "1999");
    EXPECT_EQ(v2["COMM"], "Comment");
    EXPECT_EQ(ReadID3v1(world.Host(song)).title, "New Title");
    EXPECT_EQ(w.label_Title->text(), "New Title");
    EXPECT_FALSE(w.cmd_Save_MP3_Data->isEnabled());
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(device.MediaStatus(), 1);
}

TEST_F(TagTest, ASaveWhoseReadOnlyChangeFailsLeavesAWayOut) {
    // A link's read-only mark cannot be changed. To a writable file the tags are written and
    // only the final mark fails; to a read-only one nothing can be written.
    const struct {
        const char* name;
        bool targetReadOnly;
    } cases[] = {{"written", false}, {"not written", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        // Each case gets a new window, so controls left in a wrong state by the first cannot
        // affect the second.
        window.reset();
        auto& w = Start();
        const std::string target = Tagged("C:\\Music\\target.mp3", full, 6.0);
        const std::string link = "C:\\Music\\link.mp3";
        // create_symlink fails if the name exists, and the link of the first round is still there
        // in the second. Removing a missing file does no harm.
        std::filesystem::remove(world.Host(link));
        std::filesystem::create_symlink(world.Host(target), world.Host(link));
        // Done after tagging, since mutagen has to write to the target first.
        if (c.targetReadOnly)
            std::filesystem::permissions(world.Host(target), std::filesystem::perms::owner_read);
        Play(link);
        QTest::mouseClick(w.cmd_Edit_MP3_Tag, Qt::LeftButton);
        w.text_Title->setText("Edited");
        QTest::mouseClick(w.cmd_Save_MP3_Data, Qt::LeftButton);

        ASSERT_EQ(Titles(), std::vector<std::string>{"Tunvera"});
        // Searching with rfind from position 0 can match only at the start, so this tests the
        // message's beginning and leaves the rest open.
        EXPECT_EQ(boxes.shown[0].text.rfind("MP3 file data save error 70\r\n", 0), 0u);
        // The save must write through the link and not put an ordinary file in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(world.Host(link)));
        EXPECT_EQ(ReadTag(world.Host(target))["TIT2"], c.targetReadOnly ? "Title" : "Edited");
        EXPECT_EQ(device.MediaStatus(), 1);
        if (c.targetReadOnly) {
            // Still editing, for another try; Edit leaves without saving.
            EXPECT_TRUE(w.cmd_Save_MP3_Data->isEnabled());
            EXPECT_EQ(w.text_Title->text(), "Edited");
            ASSERT_TRUE(w.cmd_Edit_MP3_Tag->isEnabled());
            QTest::mouseClick(w.cmd_Edit_MP3_Tag, Qt::LeftButton);
            EXPECT_EQ(ReadTag(world.Host(target))["TIT2"], "Title");
        }
        EXPECT_FALSE(w.cmd_Save_MP3_Data->isEnabled());
        EXPECT_TRUE(w.cmd_Edit_MP3_Tag->isEnabled());
        EXPECT_TRUE(w.text_Title->isHidden());
        EXPECT_EQ(TransportButtons(), "11111");
        for (const QPushButton* b : {w.cmdPick, w.cmd_Select_Playlist, w.cmd_Exit})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // Leaving the edit without saving adds no further message to the one from the failed save.
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
}

TEST_F(TagTest, TheGenreListIsSortedWithoutRegardToLetterCase) {
    auto& w = Start();
    Play(Tagged("C:\\Music\\a.mp3", full));
    QStringList names;
    for (int i = 0; i < w.combo_Gerne->count(); ++i)
        names << w.combo_Gerne->itemText(i);
    // This pair tells the two orders apart: by character code 'P' comes before 'a', which would
    // put JPop first, while without regard to case 'a' comes before 'p'.
    EXPECT_LT(names.indexOf("Jazz"), names.indexOf("JPop"));
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LE(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();
}

} // namespace
} // namespace tunvera::test
