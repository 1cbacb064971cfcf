// Playlist playback on real files: the queue fills from a chosen playlist, advances at each end,
// repeats, shuffles, skips both ways, and reports what cannot be read or found.

#include "windowfixture.h"

#include <QTest>

namespace tunvera::test {
namespace {

// Plays small generated playlists through the real main window and checks what the window, its
// model and its player report after each step. A test makes the window with Start, writes its
// files, and hands a path to the playlist button through a prepared dialog answer; the queue, file
// label and status text are then read back. In the queue the current entry stands at the head, and
// played entries carry an asterisk at the tail, so most checks compare the list after a rotation.
// Tests that click through entries use 8 s files, so that no track ends by itself between clicks;
// tests of the automatic advance use 1 s files.
class PlaylistTest : public MainWindowTest {
protected:
    // C:\Lists\abc.m3u naming A (relative), B (absolute) and C (relative) of `seconds` each.
    QStringList MakePlaylist(double seconds = 1.0) {
        // A(), B() and C() read these members, so they give empty strings until a test has filled
        // them.
        a = Mp3("C:\\Lists\\a.mp3", seconds);
        b = Mp3("C:\\Lists\\Music\\b.mp3", seconds);
        c = Mp3("C:\\Lists\\c.mp3", seconds);
        // The last line has no line break after it, and must still become an entry.
        world.MakeFile(list, "a.mp3\r\nC:\\Lists\\Music\\b.mp3\r\nc.mp3");
        return {A(), B(), C()};
    }
    void Choose(const std::string& path) {
        // The answer has to be in place before the click, because the click opens the dialog that
        // takes it.
        dialogs.answers = {path};
        QTest::mouseClick(window->cmd_Select_Playlist, Qt::LeftButton);
    }
    void Check(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton); }
    QString Playing() { return window->label_FileLocation->text(); }
    QString A() const { return QString::fromStdString(a); }
    QString B() const { return QString::fromStdString(b); }
    QString C() const { return QString::fromStdString(c); }
    // Gives the queue expected once all entries were played in the given order. Each one moves to
    // the tail with its mark, so the order comes back: A B C, B C *A, C *A *B, *A *B *C.
    static QStringList Played(const QStringList& entries) {
        QStringList marked;
        for (const QString& e : entries)
            marked << "*" + e;
        return marked;
    }

    const std::string list = "C:\\Lists\\abc.m3u";
    std::string a, b, c;
};

TEST_F(PlaylistTest, PlaysEachEntryInTurnAndEndsThePlaylist) {
    auto& w = Start();
    const QStringList entries = MakePlaylist();
    Choose(list);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Open Audio File");
    EXPECT_EQ(dialogs.shown[0].filter, "m3u playlist files (*.m3u;*.m3u8)|*.m3u;*.m3u8");
    EXPECT_EQ(dialogs.shown[0].initialFolder, MyMusic() + "\\My Playlists");
    // The dialog lets a missing name through, so such a path gets as far as the reading step and
    // its own message.
    EXPECT_FALSE(dialogs.shown[0].fileMustExist);
    EXPECT_EQ(w.Model().PlayList_File_Sel().toStdString(), list);
    EXPECT_EQ(Queue(), entries);
    EXPECT_EQ(Playing(), A());
    EXPECT_EQ(Status(), "STATUS: Playing");

    ASSERT_TRUE(WaitFor([&] { return Status() == "STATUS: End of Playlist"; }, 30000));
    EXPECT_EQ(Queue(), Played(entries));
    EXPECT_EQ(Playing(), C());
    EXPECT_EQ(w.windowTitle(), "Tunvera  --  STATUS: End of Playlist");
    EXPECT_EQ(TransportButtons(), "11111");
    EXPECT_FALSE(w.cmd_Edit_MP3_Tag->isEnabled());
    EXPECT_TRUE(boxes.shown.empty());

    // The next dialog proposes the playlist chosen last.
    Choose("");
    EXPECT_EQ(dialogs.shown.back().fileName, list);
}

TEST_F(PlaylistTest, RepeatStartsTheQueueOverInItsFirstOrder) {
    auto& w = Start();
    const QStringList entries = MakePlaylist();
    Check(w.chk_Repeat);
    EXPECT_EQ(w.chk_Repeat->text(), "Repeat Play = ON");
    Choose(list);
    // Waiting for C first matters: A is already showing from the start, so a wait for A alone
    // would succeed before the queue had wrapped.
    ASSERT_TRUE(WaitFor([&] { return Playing() == C(); }, 30000));
    ASSERT_TRUE(WaitFor([&] { return Playing() == A(); }, 30000));
    EXPECT_EQ(Queue(), entries);
    EXPECT_EQ(Status(), "STATUS: Playing");
    w.cmdStop_Click();
    Check(w.chk_Repeat);
    EXPECT_EQ(w.chk_Repeat->text(), "Repeat Play = OFF");
}

TEST_F(PlaylistTest, ShufflePlaysEveryEntryOnceAndTheLastUnplayedOneLast) {
    auto& w = Start();
    const QStringList entries = MakePlaylist();
    Check(w.chk_Shuffle);
    EXPECT_EQ(w.chk_Shuffle->text(), "Shuffle Play = ON");
    Choose(list);
    // The first file already plays when Choose returns, so it is noted here and the loop below
    // adds just the changes.
    QStringList seen{Playing()};
    ASSERT_TRUE(WaitFor(
        [&] {
            // Looks repeatedly and notes a file when it differs from the last one noted. The label
            // keeps the last file at the end of the playlist, so the end adds nothing.
            if (seen.back() != Playing()) seen << Playing();
            return Status() == "STATUS: End of Playlist";
        },
        30000));
    EXPECT_EQ(seen.size(), 3);
    // The draw is random, so the order cannot be fixed in advance; comparing sorted copies shows
    // that each entry came up once.
    QStringList sorted = seen;
    sorted.sort();
    QStringList all = entries;
    all.sort();
    EXPECT_EQ(sorted, all);
    // The drawn entry goes to the head and then, marked, to the tail, so the finished queue
    // records the order of play.
    EXPECT_EQ(Queue(), Played(seen));
}

TEST_F(PlaylistTest, SkipsForwardAndBackWithoutRepeat) {
    auto& w = Start();
    const QStringList entries = MakePlaylist(8.0);
    Choose(list);
    // Back from the first entry: nothing was played, so it stops.
    QTest::mouseClick(w.cmd_Skip2PrevSel, Qt::LeftButton);
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_EQ(Queue(), entries);
    w.cmdPlay_Click();

    QTest::mouseClick(w.cmd_Skip2NextSel, Qt::LeftButton);
    EXPECT_EQ(Playing(), B());
    EXPECT_EQ(Queue(), QStringList({B(), C(), "*" + A()}));
    w.cmd_Skip2NextSel_Click();
    EXPECT_EQ(Playing(), C());
    w.cmd_Skip2PrevSel_Click();
    EXPECT_EQ(Playing(), B());
    EXPECT_EQ(Queue(), QStringList({B(), C(), "*" + A()}));
    EXPECT_EQ(Status(), "STATUS: Playing");
    w.cmd_Skip2NextSel_Click();

    // Next from the last unplayed entry: the end of the queue; the next Next only stops.
    w.cmd_Skip2NextSel_Click();
    EXPECT_TRUE(w.Model().Queue_End_Reached());
    EXPECT_EQ(Queue(), Played(entries));
    // Stop's own StopPlay event finds every entry played.
    EXPECT_EQ(Status(), "STATUS: End of Playlist");
    EXPECT_FALSE(w.cmd_Edit_MP3_Tag->isEnabled());
    w.cmd_Skip2NextSel_Click();
    EXPECT_EQ(Status(), "STATUS: End of Playlist");
    EXPECT_EQ(TransportButtons(), "11000");
    EXPECT_EQ(device.MediaStatus(), 0);

    // Back from there replays the last file.
    w.cmd_Skip2PrevSel_Click();
    EXPECT_FALSE(w.Model().Queue_End_Reached());
    EXPECT_EQ(Playing(), C());
    EXPECT_EQ(Queue(), QStringList({C(), "*" + A(), "*" + B()}));
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(device.MediaStatus(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlaylistTest, SkipBackFromTheFirstEntryWithRepeatWrapsToTheLast) {
    auto& w = Start();
    MakePlaylist(8.0);
    Check(w.chk_Repeat);
    Choose(list);
    w.cmd_Skip2PrevSel_Click();
    EXPECT_EQ(Playing(), C());
    EXPECT_EQ(Queue(), QStringList({C(), "*" + A(), "*" + B()}));
    EXPECT_EQ(device.MediaStatus(), 1);
    // Forward from the last unplayed entry with repeat: all unplayed again, A plays.
    w.cmd_Skip2NextSel_Click();
    EXPECT_EQ(Playing(), A());
    EXPECT_EQ(Queue(), QStringList({A(), B(), C()}));
}

// Files handed in together replace the queue: the file that plays stops, and the first of them
// plays with the rest after it, unplayed.
TEST_F(PlaylistTest, FilesHandedInTogetherPlayAsTheQueue) {
    auto& w = Start();
    MakePlaylist(8.0);
    Choose(list);
    QTest::mouseClick(w.cmd_Skip2NextSel, Qt::LeftButton);
    ASSERT_EQ(Playing(), B());
    w.Model().Play_Handed_Queue({C(), A()});
    EXPECT_EQ(Queue(), QStringList({C(), A()}));
    EXPECT_EQ(Playing(), C());
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(device.MediaStatus(), 1);
    EXPECT_EQ(w.Model().Now_Playing().file, C());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlaylistTest, SkipForwardInAQueueOfOneOnlyPauses) {
    auto& w = Start();
    const std::string song = Mp3("C:\\Lists\\one.mp3", 8.0);
    Choose(song);
    EXPECT_EQ(Queue(), QStringList{QString::fromStdString(song)});
    w.cmd_Skip2NextSel_Click();
    EXPECT_EQ(device.MediaStatus(), 2);
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(TransportButtons(), "11111");
    EXPECT_EQ(Queue(), QStringList{QString::fromStdString(song)});
}

TEST_F(PlaylistTest, APlaylistThatCannotBeReadChangesNothing) {
    auto& w = Start();
    const QStringList entries = MakePlaylist(8.0);
    Choose(list);
    for (const std::string& unreadable :
         {std::string("C:\\Lists\\missing.m3u"), std::string("Q:\\x.m3u")}) {
        boxes.shown.clear();
        Choose(unreadable);
        ASSERT_EQ(Titles(), std::vector<std::string>{"ERROR: Playlist file"});
        EXPECT_EQ(boxes.shown[0].text, "Unable to read the playlist file:\r\n" + unreadable);
        EXPECT_EQ(Queue(), entries);
        EXPECT_EQ(Playing(), A());
        EXPECT_EQ(w.Model().PlayList_File_Sel().toStdString(), list);
        EXPECT_EQ(device.MediaStatus(), 1);
    }
}

TEST_F(PlaylistTest, EntriesThatNameNoFileAreReportedWithThePlaylist) {
    auto& w = Start();
    const std::string odd = "C:\\Lists\\odd.m3u";
    // A blank line (the playlist's folder), a folder, a missing drive, then binary noise.
    world.MakeFolder("C:\\Lists\\Folder.mp3");
    world.MakeFile(odd, "\r\nFolder.mp3\r\nZ:\\a.mp3\r\n\xff\xfe\x01\x02");
    Choose(odd);
    // Entries are not checked as the queue is filled: all four lines get in, and the message comes
    // when the first is to be played. The queue stops there, so there is one box and not four.
    ASSERT_EQ(Queue().size(), 4);
    EXPECT_EQ(Queue()[0], "C:\\Lists\\");
    ASSERT_EQ(Titles(), std::vector<std::string>{"ERROR: can not locate source file"});
    EXPECT_NE(
        boxes.shown[0].text.find("PLAYLIST FILE: " + odd + "\r\nSOURCE FILE: C:\\Lists\\\r\n"),
        std::string::npos);
    EXPECT_EQ(Playing(), "");
    EXPECT_FALSE(w.Timer1->isActive());
    // The skips do nothing while the timers are off.
    w.cmd_Skip2NextSel_Click();
    EXPECT_EQ(Queue()[0], "C:\\Lists\\");
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(PlaylistTest, AnEntryThatCannotBePlayedStopsTheQueueBeforeItsMessage) {
    // The boxes stay up a while: a queue still running would play on behind the message.
    const struct {
        const char* name;
        double seconds;
        bool skip;
    } cases[] = {{"advance", 1.0, false}, {"skip", 8.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        window.reset();
        auto& w = Start();
        a = Mp3("C:\\Lists\\a.mp3", c.seconds);
        world.MakeFile("C:\\Lists\\noise.mp3", std::string(5000, '\x5a'));
        world.MakeFile(list, "a.mp3\r\nnoise.mp3\r\na.mp3\r\n");
        Choose(list);
        if (c.skip) w.cmd_Skip2NextSel_Click();
        // The box answers inside the event that showed it, so the wait ends once it has been up.
        ASSERT_TRUE(WaitFor([&] { return !boxes.shown.empty(); }));
        EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR opening media"});
        EXPECT_EQ(Playing(), "C:\\Lists\\noise.mp3");
        EXPECT_EQ(Queue(), QStringList({"C:\\Lists\\noise.mp3", A(), "*" + A()}));
        EXPECT_EQ(Status(), "STATUS: Stopped");
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(w.Model().Play_Is_Active());
        EXPECT_NE(device.MediaStatus(), 1);
    }
}

// On a busy machine the poll can come due while the next entry's tag is checked, when the device
// still stands at the end of the entry before: that end advances the queue once, not twice.
TEST_F(PlaylistTest, APollDueWhileTheNextEntryIsCheckedDoesNotEndItBeforeItPlays) {
    auto& w = Start();
    a = Mp3("C:\\Lists\\a.mp3", 1.0);
    b = Mp3("C:\\Lists\\b.mp3", 8.0);
    c = Mp3("C:\\Lists\\c.mp3", 8.0);
    world.MakeFile(list, "a.mp3\r\nb.mp3\r\nc.mp3\r\n");
    // The thread is held up right after the poll is turned on during B's turn, until the poll
    // has come due (the window's own slot has started its timer by then).
    bool stalled = false, due = false;
    QObject::connect(&w.Model(), &app::model::PlayerModel::Polling_Changed, &w, [&](bool on) {
        if (!on || stalled || w.Model().Current_File() != B()) return;
        stalled = true;
        due = Eventually([&] { return w.Timer1->isActive() && w.Timer1->remainingTime() == 0; });
    });
    Choose(list);
    ASSERT_TRUE(WaitFor([&] { return Queue().front() != A(); }));
    EXPECT_TRUE(stalled);
    EXPECT_TRUE(due);
    EXPECT_EQ(Queue(), QStringList({B(), C(), "*" + A()}));
    EXPECT_EQ(Playing(), B());
    EXPECT_EQ(w.Model().Now_Playing().file, B());
    EXPECT_EQ(device.MediaStatus(), 1);
}

TEST_F(PlaylistTest, AHugePlaylistFillsTheQueueUpToItsLimit) {
    auto& w = Start();
    const std::string huge = "C:\\Lists\\huge.m3u";
    // One very long name and 40000 short ones make 40001 lines, more than the queue takes.
    std::string text = std::string(100000, 'x') + "\r\n";
    for (int i = 0; i < 40000; ++i)
        text += "missing" + std::to_string(i) + ".mp3\r\n";
    world.MakeFile(huge, text);
    Choose(huge);
    const QStringList queue = Queue();
    ASSERT_EQ(queue.size(), 32767);
    EXPECT_EQ(queue[0].size(), 100000 + 9);
    // The long name has index 0 and missing0 index 1, so the last index, 32766, holds
    // missing32765. Lines past the limit are dropped without a message of their own.
    EXPECT_EQ(queue.back(), "C:\\Lists\\missing32765.mp3");
    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR: can not locate source file"});
    EXPECT_EQ(w.label_FileLocation->text(), "");
}

TEST_F(PlaylistTest, AChosenNameThatIsNoPlaylistLeavesTheQueueEmptyAndAsksForAFile) {
    auto& w = Start();
    world.MakeFile("C:\\Lists\\notes.txt");
    dialogs.answers = {"C:\\Lists\\notes.txt"};
    w.cmd_Select_Playlist_Click();
    EXPECT_TRUE(Queue().isEmpty());
    // The first dialog took the prepared answer; the second is the one for audio files, told by
    // its filter.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].filter, "mp3 audio files (*.mp3)|*.mp3");
    EXPECT_EQ(Status(), "STATUS: Playing");
}

} // namespace
} // namespace tunvera::test
