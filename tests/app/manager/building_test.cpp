// Building, saving, opening, playing and validating playlists in the real manager over the real
// main window, with scripted dialogs and answers.

#include "app/fs/hostpath.h"
#include "app/fs/username.h"
#include "app/manager/formplaylist.h"
#include "app/playlist/m3u.h"
#include "managerfixture.h"
#include "testsupport.h"

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>

namespace tunvera::test {
namespace {

using app::playlist::kMostPlaylistLines;
using platform::ui::Answer;
using platform::ui::Buttons;
namespace fs = std::filesystem;

class BuildingTest : public ManagerWindowTest {
protected:
    BuildingTest() { fs::create_directories(drives.Host("C:\\")); }

    std::string Text(const std::string& windowsPath) {
        const Bytes bytes = ReadBytes(drives.Host(windowsPath));
        return {bytes.begin(), bytes.end()};
    }
    QStringList Paths(app::manager::form_Playlist& m) {
        QStringList paths;
        for (int row = 0; row < m.selections->list_Playlist->count(); ++row)
            paths << m.selections->Entry_Path(row);
        return paths;
    }
    std::string Playlists() { return app::fs::Get_My_Playlists_Folder(); }
    std::string HostOf(const std::string& windowsPath) { return drives.Host(windowsPath).string(); }
    // Another player on this host plays the playlist: mpg123 decodes each of its entries, run
    // from a folder that is not the playlist's.
    static ::testing::AssertionResult PlaysInMpg123(const fs::path& playlist) {
        const auto count = [](const std::string& text, const std::string& what) {
            int n = 0;
            for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
                ++n;
            return n;
        };
        const Bytes bytes = ReadBytes(playlist);
        const int entries = count({bytes.begin(), bytes.end()}, "\r\n");
        TempDir elsewhere{"elsewhere"};
        const RunResult run = test::Run(
            {"env", "-C", elsewhere.path().string(), "mpg123", "-t", "-@", playlist.string()});
        const int decoded = count(run.output, "] Decoding of ");
        if (run.status == 0 && entries > 0 && decoded == entries)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << playlist << ": " << decoded << " of " << entries
                                             << " decoded, exit status " << run.status << "\n"
                                             << run.output;
    }
    std::string Mp3(const std::string& windowsPath, double seconds = 1.0) {
        fs::create_directories(drives.Host(windowsPath).parent_path());
        MakeMp3(drives.Host(windowsPath), seconds);
        return windowsPath;
    }

    DriveWorld drives{"C={root}/C;D={root}/D:removable;N={root}/N:network"};
};

TEST_F(BuildingTest, TheNewNameRefusesTheEightCharactersAndEnterActsAsOk) {
    auto& m = Open();
    QTest::mouseClick(m.cmd_NEW, Qt::LeftButton);
    auto& d = *m.newName;
    EXPECT_EQ(d.windowTitle(), "New Playlist Name");
    EXPECT_FALSE(m.isEnabled());
    QTest::keyClicks(d.text_Playlist_Name, "Rock:Pop");
    EXPECT_EQ(d.label_Error->text(), "INVALID Character in file name. \r\nLetters: ' / \\ : * ? "
                                     "< > | '\r\nare not allowed in a filename");
    QTest::mouseClick(d.cmd_OK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    d.text_Playlist_Name->setPlainText("Rock Pop é");
    EXPECT_EQ(d.label_Error->text(), "");
    QTest::keyClick(d.text_Playlist_Name, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(m.selections->label_Playlist_Name->text(), "Rock Pop é");
    EXPECT_TRUE(m.isEnabled());

    m.PlayList_File = "C:\\x.m3u";
    QTest::mouseClick(m.cmd_NEW, Qt::LeftButton);
    EXPECT_EQ(d.text_Playlist_Name->toPlainText(), "");
    QTest::mouseClick(d.cmd_cancel, Qt::LeftButton);
    EXPECT_EQ(m.PlayList_File, "");
    EXPECT_EQ(m.selections->label_Playlist_Name->text(), "Rock Pop é");
}

struct MoveCase {
    const char* button;
    std::vector<int> selected;
    const char* order;
    std::vector<int> after;
};

TEST_F(BuildingTest, MoveUpMoveDownAndRemoveSelected) {
    const MoveCase cases[] = {
        {"cmd_Move_Up", {0, 1}, "BACDE", {0}},
        {"cmd_Move_Up", {2, 3}, "ACDBE", {1, 2}},
        {"cmd_Move_Down", {3, 4}, "ABCED", {4}},
        {"cmd_Move_Down", {0, 2}, "BADCE", {1, 3}},
        {"cmd_Remove", {1, 2, 4}, "AD", {}},
        {"cmd_Clear_Selected", {1, 2}, "ABCDE", {}},
        {"cmd_Clear", {1}, "", {}},
    };
    auto& m = Open();
    QListWidget* list = m.selections->list_Playlist;
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.order);
        list->clear();
        list->addItems({"A", "B", "C", "D", "E"});
        for (int i : c.selected)
            list->item(i)->setSelected(true);
        m.selections->findChild<QPushButton*>(c.button)->click();
        QString order;
        std::vector<int> after;
        for (int i = 0; i < list->count(); ++i) {
            order += list->item(i)->text();
            if (list->item(i)->isSelected()) after.push_back(i);
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(BuildingTest, AddSaveOpenAndPlayRoundTrip) {
    const std::string a = Mp3("C:\\Music\\a.mp3", 2.0), b = Mp3("C:\\Music\\b.mp3", 2.0);
    Mp3("D:\\Lists\\near.mp3", 2.0);
    drives.MakeFile("D:\\Lists\\party.m3u", "#EXTM3U\r\nnear.mp3\r\nC:\\Music\\gone.mp3\r\n");
    auto& m = Open();
    m.list_Library_Folders_Click("C:\\Music");
    m.File1->item(0)->setSelected(true);
    m.File1->item(1)->setSelected(true);
    QTest::mouseClick(m.cmd_ADD, Qt::LeftButton);
    EXPECT_TRUE(m.selections->isVisible());
    EXPECT_EQ(m.selections->windowTitle(), "Tunvera - PlayList Selections");
    EXPECT_FALSE(m.isEnabled());
    const QString first = m.selections->Entries()[0];
    // Only the name shows in the list's width; the path lies far to the right.
    const QFontMetrics metrics(m.selections->font());
    const QString wide = first.left(first.indexOf("      |"));
    EXPECT_GT(metrics.horizontalAdvance(wide), 25000 / 15);
    EXPECT_LE(metrics.horizontalAdvance(wide.chopped(1)), 25000 / 15);
    EXPECT_TRUE(first.startsWith("a.mp3 "));
    EXPECT_EQ(Paths(m), (QStringList{"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"}));
    m.selections->list_Playlist->addItem("D:\\Lists\\party.m3u");
    m.selections->list_Playlist->addItem("");
    QTest::mouseClick(m.selections->cmd_Reurn, Qt::LeftButton);
    EXPECT_TRUE(m.isEnabled());

    // An empty name, then an existing file kept on Cancel and replaced on OK.
    drives.MakeFile("C:\\Saved\\mine.m3u", "old\r\n");
    dialogs.answers = {"  ", "C:\\Saved\\mine.m3u", "C:\\Saved\\mine.m3u"};
    boxes.Script({Answer::Ok, Answer::Cancel, Answer::Ok, Answer::Ok});
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(m.cmd_SAVE, Qt::LeftButton);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"ERROR: Filename", "ERROR: File already exists",
                                        "ERROR: File already exists", "File Save Completed"}));
    EXPECT_EQ(boxes.shown[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(boxes.shown[3].text, "File: C:\\Saved\\mine.m3u has been saved");
    EXPECT_EQ(dialogs.shown[0].title, " Save a Playlist ...");
    EXPECT_EQ(dialogs.shown[0].initialFolder, Playlists());
    EXPECT_EQ(dialogs.shown[0].filter, "m3u playlist files (*.m3u;*.m3u8)|*.m3u;*.m3u8");
    EXPECT_TRUE(fs::is_directory(drives.Host(Playlists())));
    // Written as other players find the files; OPEN shows them in their drive form.
    EXPECT_EQ(Text("C:\\Saved\\mine.m3u"), HostOf("C:\\Music\\a.mp3") + "\r\n" +
                                               HostOf("C:\\Music\\b.mp3") + "\r\n" +
                                               HostOf("D:\\Lists\\near.mp3") + "\r\n" +
                                               HostOf("C:\\Music\\gone.mp3") + "\r\n\r\n");

    boxes.shown.clear();
    dialogs.answers = {"C:\\Saved\\mine.m3u"};
    QTest::mouseClick(m.cmd_OPEN, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.back().title, "Open a Playlist File");
    EXPECT_EQ(m.PlayList_File, "C:\\Saved\\mine.m3u");
    EXPECT_EQ(m.selections->label_Playlist_Name->text(), "C:\\Saved\\mine.m3u");
    EXPECT_EQ(window->Model().PlayList_File_Sel(), "C:\\Saved\\mine.m3u");
    EXPECT_EQ(m.selections->Entries(),
              (QStringList{"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "D:\\Lists\\near.mp3",
                           "C:\\Music\\gone.mp3", ""}));
    EXPECT_TRUE(m.selections->FlatScrollBar1->isVisible());
    EXPECT_EQ(m.selections->FlatScrollBar1->maximum(), 10);
    QTest::mouseClick(m.selections->cmd_Reurn, Qt::LeftButton);

    // PLAY: a plain entry is queued as it stands, a nested playlist's missing file is reported
    // and left out, the blank entry is skipped.
    m.selections->list_Playlist->addItem("D:\\Lists\\party.m3u");
    QTest::mouseClick(m.cmd_PLAYLIST, Qt::LeftButton);
    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR: can not locate source file"});
    EXPECT_EQ(Queue(), (QStringList{"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "D:\\Lists\\near.mp3",
                                    "C:\\Music\\gone.mp3", "D:\\Lists\\near.mp3"}));
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->label_FileLocation->text().toStdString(), a);
    EXPECT_TRUE(WaitFor([&] { return device.MediaStatus() == 1; }));
}

// However many entries of a nested playlist are gone, PLAY says so once; a blank line names no
// file and is no missing one.
TEST_F(BuildingTest, PlayReportsMissingEntriesOnce) {
    Mp3("C:\\Music\\a.mp3");
    drives.MakeFile("C:\\Lists\\gaps.m3u",
                    "C:\\Music\\a.mp3\r\n\r\ngone 1.mp3\r\ngone 2.mp3\r\n\r\n");
    drives.MakeFile("C:\\Lists\\blanks.m3u", "\r\nC:\\Music\\a.mp3\r\n\r\n");
    const struct {
        const char* list;
        std::vector<std::string> titles;
    } cases[] = {{"C:\\Lists\\gaps.m3u", {"ERROR: can not locate source file"}},
                 {"C:\\Lists\\blanks.m3u", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        boxes.shown.clear();
        auto& m = Open();
        m.selections->list_Playlist->clear();
        m.selections->list_Playlist->addItem(c.list);
        QTest::mouseClick(m.cmd_PLAYLIST, Qt::LeftButton);
        EXPECT_EQ(Titles(), c.titles);
        EXPECT_EQ(Queue(), QStringList{"C:\\Music\\a.mp3"});
    }
}

// OPEN of a playlist longer than what is read says how much it left out.
TEST_F(BuildingTest, OpenSaysHowManyLinesItLeftOut) {
    drives.MakeFile("C:\\Lists\\long.m3u",
                    QByteArray("gone.mp3\r\n").repeated(kMostPlaylistLines + 7).toStdString());
    auto& m = Open();
    dialogs.answers = {"C:\\Lists\\long.m3u"};
    QTest::mouseClick(m.cmd_OPEN, Qt::LeftButton);
    ASSERT_EQ(Titles(), std::vector<std::string>{"ERROR: Playlist file too long"});
    EXPECT_EQ(boxes.shown[0].text,
              "The playlist file:\r\nC:\\Lists\\long.m3u\r\nholds more lines than 131068: the "
              "first 131068 are opened, 7 more were left out.");
    EXPECT_EQ(m.selections->list_Playlist->count(), kMostPlaylistLines);
}

// PLAY looks at no more entries, over all the playlists it holds, than one playlist's lines:
// playlists past those, full of missing files, are not even opened.
TEST_F(BuildingTest, PlayLooksAtNoMoreEntriesThanOnePlaylistHolds) {
    // Each gives as many entries as a queue holds; four of them, as many as one playlist's lines.
    const std::string gone =
        QByteArray("gone.mp3\r\n").repeated(app::playlist::kMostPlaylistEntries).toStdString();
    OpenWatch opens;
    auto& m = Open();
    m.selections->list_Playlist->clear();
    std::vector<fs::path> lists;
    for (int i = 1; i <= 5; ++i) {
        const std::string list = "C:\\Lists\\" + std::to_string(i) + ".m3u";
        drives.MakeFile(list, gone);
        lists.push_back(drives.Host(list));
        opens.Add(lists.back());
        m.selections->list_Playlist->addItem(QString::fromStdString(list));
    }
    QTest::mouseClick(m.cmd_PLAYLIST, Qt::LeftButton);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(opens.Opens(lists[i]), i < 4 ? 1 : 0) << lists[i];
    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR: can not locate source file"});
    EXPECT_TRUE(Queue().isEmpty());
}

TEST_F(BuildingTest, AFolderPlaylistOpenedQueuesNothingAndSaveRefusesAnEmptyPlaylist) {
    drives.MakeFile("C:\\Music\\aaa - C__Music.m3u", "a.mp3\r\nb.mp3\r\n");
    Mp3("C:\\Music\\a.mp3");
    auto& m = Open();
    QTest::mouseClick(m.cmd_SAVE, Qt::LeftButton);
    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR: Nothing in playlist"});
    EXPECT_TRUE(dialogs.shown.empty());
    boxes.shown.clear();
    dialogs.answers = {"C:\\Music\\aaa - C__Music.m3u"};
    QTest::mouseClick(m.cmd_OPEN, Qt::LeftButton);
    QTest::mouseClick(m.selections->cmd_Reurn, Qt::LeftButton);
    QTest::mouseClick(m.cmd_PLAYLIST, Qt::LeftButton);
    EXPECT_TRUE(Queue().isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(BuildingTest, SelectPlaylistInTheMainWindowBecomesThePlaylistBeingBuilt) {
    Mp3("C:\\Music\\a.mp3");
    drives.MakeFile("C:\\Lists\\one.m3u", "C:\\Music\\a.mp3\r\n");
    auto& m = Open();
    QTest::mouseClick(m.cmd_Exit, Qt::LeftButton);
    dialogs.answers = {"C:\\Lists\\one.m3u"};
    QTest::mouseClick(window->cmd_Select_Playlist, Qt::LeftButton);
    ASSERT_EQ(m.selections->Entries().size(), 1);
    const QString entry = m.selections->Entries()[0];
    EXPECT_TRUE(entry.startsWith("C:\\Lists\\one.m3u "));
    EXPECT_EQ(m.selections->Entry_Path(0), "C:\\Lists\\one.m3u");
    EXPECT_FALSE(m.isVisible());
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    QTest::mouseClick(m.cmd_PLAYLIST, Qt::LeftButton);
    EXPECT_EQ(Queue(), QStringList{"C:\\Music\\a.mp3"});
}

// A file or folder whose name holds "|" keeps its whole name from Add to SAVE and PLAY.
TEST_F(BuildingTest, NamesWithABarAreAddedSavedAndPlayedWhole) {
    const std::string song = Mp3("C:\\AC|DC\\Live\\a|b.mp3");
    auto& m = Open();
    m.list_Library_Folders_Click("C:\\AC|DC");
    ASSERT_EQ(m.Dir1->ListCount(), 1);
    EXPECT_EQ(m.Dir1->item(m.Dir1->count() - 1)->text().trimmed(), "Live");
    m.Dir1_Click(0);
    EXPECT_EQ(m.text_Folder_Sel->toPlainText(), "C:\\AC|DC\\Live");
    m.File1->item(0)->setSelected(true);
    QTest::mouseClick(m.cmd_ADD, Qt::LeftButton);
    QTest::mouseClick(m.selections->cmd_Reurn, Qt::LeftButton);
    dialogs.answers = {"C:\\Saved\\bar.m3u"};
    drives.MakeFolder("C:\\Saved");
    QTest::mouseClick(m.cmd_SAVE, Qt::LeftButton);
    EXPECT_EQ(Titles(), std::vector<std::string>{"File Save Completed"});
    EXPECT_EQ(Text("C:\\Saved\\bar.m3u"), HostOf(song) + "\r\n");
    QTest::mouseClick(m.cmd_PLAYLIST, Qt::LeftButton);
    EXPECT_EQ(Queue(), QStringList{QString::fromStdString(song)});
}

// A playlist inside the one being saved that cannot be read stops the save: nothing is written
// and nothing said to be saved.
TEST_F(BuildingTest, SaveWritesNothingWhenAPlaylistInsideCannotBeRead) {
    auto& m = Open();
    m.selections->list_Playlist->addItems({"C:\\Music\\a.mp3", "C:\\Lists\\gone.m3u8"});
    dialogs.answers = {"C:\\Saved\\mine.m3u"};
    QTest::mouseClick(m.cmd_SAVE, Qt::LeftButton);
    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR: Playlist file"});
    EXPECT_EQ(boxes.shown[0].text, "Unable to read the playlist file:\r\nC:\\Lists\\gone.m3u8");
    EXPECT_FALSE(fs::exists(drives.Host("C:\\Saved\\mine.m3u")));
}

// A chooser that asked itself before it took a file that is there (as a portal's does) has had
// the answer: the program asks nothing more and writes the file.
TEST_F(BuildingTest, AReplacementTheChooserConfirmedIsNotAskedAgain) {
    drives.MakeFile("C:\\Saved\\mine.m3u", "old\r\n");
    auto& m = Open();
    m.selections->list_Playlist->addItem("C:\\Music\\a.mp3");
    dialogs.answers = {"C:\\Saved\\mine.m3u"};
    dialogs.confirmsOverwrite = true;
    QTest::mouseClick(m.cmd_SAVE, Qt::LeftButton);
    EXPECT_EQ(Titles(), std::vector<std::string>{"File Save Completed"});
    EXPECT_EQ(Text("C:\\Saved\\mine.m3u"), HostOf("C:\\Music\\a.mp3") + "\r\n");
}

// Remove Selected over a long list leaves the entries not selected, in their order.
TEST_F(BuildingTest, RemoveSelectedOverALongListKeepsTheOthersInOrder) {
    auto& m = Open();
    QListWidget* list = m.selections->list_Playlist;
    QStringList entries;
    for (int i = 0; i < 10000; ++i)
        entries << QString::number(i);
    list->addItems(entries);
    for (int i = 0; i < 10000; i += 3)
        list->item(i)->setSelected(true);
    m.selections->cmd_Remove_Click();
    ASSERT_EQ(list->count(), 6666);
    EXPECT_EQ(list->item(0)->text(), "1");
    EXPECT_EQ(list->item(6665)->text(), "9998");
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

// Playlists other Linux players write: LF line ends, #EXTINF, host paths, file: URIs, "/" in
// relative names, .m3u8. Every reader takes their files; OPEN keeps their lines.
class OtherPlayersTest : public BuildingTest {
protected:
    OtherPlayersTest() {
        for (const char* song :
             {"C:\\Music\\AC|DC\\Live\\live.mp3", "C:\\Music\\Crush\\#1 Crush.mp3",
              "C:\\Music\\Ñandú\\canción.mp3", "C:\\Music\\Ñandú\\日本.mp3"})
            Mp3(song);
        host = drives.Host("C:\\").string();
        extinf = "#EXTM3U\n#EXTINF:215,AC/DC - Live\n" + host + "/Music/AC|DC/Live/live.mp3\n" +
                 "#EXTINF:-1,Crush\n" + host + "/Music/Crush/#1 Crush.mp3\n";
        drives.MakeFile("C:\\Lists\\extinf.m3u", extinf);
        uris = "file://" + host + "/Music/AC%7CDC/Live/live.mp3\nfile://" + host +
               "/Music/Crush/%231%20Crush.mp3\nhttp://radio.example/stream.mp3\n";
        drives.MakeFile("C:\\Lists\\uris.m3u", uris);
        relative = "#EXTM3U\nÑandú/canción.mp3\nÑandú/日本.mp3\n";
        drives.MakeFile("C:\\Music\\lista.m3u8", relative);
    }
    std::string host, extinf, uris, relative;
};

TEST_F(OtherPlayersTest, SelectPlaylistAndAFileHandedOverPlayTheirFiles) {
    auto& w = Start();
    dialogs.answers = {"C:\\Lists\\extinf.m3u"};
    QTest::mouseClick(w.cmd_Select_Playlist, Qt::LeftButton);
    EXPECT_EQ(Queue(),
              (QStringList{"C:\\Music\\AC|DC\\Live\\live.mp3", "C:\\Music\\Crush\\#1 Crush.mp3"}));
    EXPECT_TRUE(WaitFor([&] { return device.MediaStatus() == 1; }));

    dialogs.answers = {"C:\\Lists\\uris.m3u"};
    QTest::mouseClick(w.cmd_Select_Playlist, Qt::LeftButton);
    EXPECT_EQ(Queue(),
              (QStringList{"C:\\Music\\AC|DC\\Live\\live.mp3", "C:\\Music\\Crush\\#1 Crush.mp3",
                           "http://radio.example/stream.mp3"}));

    w.Model().Play_Playlist_File("C:\\Music\\lista.m3u8");
    EXPECT_EQ(Queue(), (QStringList{QString::fromUtf8("C:\\Music\\Ñandú\\canción.mp3"),
                                    QString::fromUtf8("C:\\Music\\Ñandú\\日本.mp3")}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(OtherPlayersTest, OpenKeepsTheirLinesAndPlayAndSaveTakeTheirFiles) {
    auto& m = Open();
    dialogs.answers = {"C:\\Lists\\extinf.m3u"};
    QTest::mouseClick(m.cmd_OPEN, Qt::LeftButton);
    EXPECT_EQ(
        m.selections->Entries(),
        (QStringList{"#EXTM3U", "#EXTINF:215,AC/DC - Live", "C:\\Music\\AC|DC\\Live\\live.mp3",
                     "#EXTINF:-1,Crush", "C:\\Music\\Crush\\#1 Crush.mp3"}));
    QTest::mouseClick(m.selections->cmd_Reurn, Qt::LeftButton);
    // Saved with its lines kept, the files by their host paths; a playlist inside gives its
    // files.
    m.selections->list_Playlist->addItems({"C:\\Music\\lista.m3u8", "C:\\Lists\\uris.m3u"});
    dialogs.answers = {"C:\\Saved\\mine.m3u"};
    drives.MakeFolder("C:\\Saved");
    QTest::mouseClick(m.cmd_SAVE, Qt::LeftButton);
    EXPECT_EQ(Text("C:\\Saved\\mine.m3u"),
              "#EXTM3U\r\n#EXTINF:215,AC/DC - Live\r\n" + host + "/Music/AC|DC/Live/live.mp3\r\n" +
                  "#EXTINF:-1,Crush\r\n" + host + "/Music/Crush/#1 Crush.mp3\r\n" + host +
                  "/Music/Ñandú/canción.mp3\r\n" + host + "/Music/Ñandú/日本.mp3\r\n" + host +
                  "/Music/AC|DC/Live/live.mp3\r\n" + host + "/Music/Crush/#1 Crush.mp3\r\n" +
                  "http://radio.example/stream.mp3\r\n");
    // PLAY: the stream is a missing source, never fetched.
    QTest::mouseClick(m.cmd_PLAYLIST, Qt::LeftButton);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"File Save Completed",
                                                  "ERROR: can not locate source file"}));
    EXPECT_EQ(Queue().size(), 6);
    EXPECT_EQ(Queue()[2], QString::fromUtf8("C:\\Music\\Ñandú\\canción.mp3"));
}

// What the program writes plays in the other players of this host, which know no drive
// letters: the files below the playlist's folder by "./" and their names, the others by their
// host paths. Tunvera reads it back as the drive paths it wrote.
class WrittenForOtherPlayersTest : public BuildingTest {
protected:
    // Every file of a library folder, selected and added as a person does.
    void AddAll(app::manager::form_Playlist& m, const QString& folder) {
        m.list_Library_Folders_Click(folder);
        ASSERT_EQ(m.text_Folder_Sel->toPlainText(), folder);
        m.File1->selectAll();
        QTest::mouseClick(m.cmd_ADD, Qt::LeftButton);
        QTest::mouseClick(m.selections->cmd_Reurn, Qt::LeftButton);
    }
    void Save(app::manager::form_Playlist& m, const std::string& path) {
        dialogs.answers = {path};
        QTest::mouseClick(m.cmd_SAVE, Qt::LeftButton);
        EXPECT_EQ(boxes.shown.back().title, "File Save Completed");
    }
    // The files that the entries name, through the drive map.
    static std::vector<fs::path> HostFiles(const QStringList& entries) {
        std::vector<fs::path> files;
        for (const QString& entry : entries)
            files.emplace_back(app::fs::Host_Path(entry.toStdString()));
        return files;
    }
};

TEST_F(WrittenForOtherPlayersTest, ASavedPlaylistPlaysInAnotherPlayerAndReadsBackInDriveForm) {
    const char* folders[] = {"C:\\Music\\Evil",       "C:\\Music\\Crush", "C:\\Music\\AC|DC",
                             "C:\\Music\\Blank End ", "C:\\Music\\Latin", "D:\\Stick",
                             "C:\\Elsewhere"};
    const char* names[] = {"z.mp3",       "#1 Crush.mp3", "a|b.mp3", "x.mp3",
                           "caf\xE9.mp3", "d.mp3",        "e.mp3"};
    std::vector<fs::path> songs;
    for (int i = 0; i < 7; ++i) {
        songs.push_back(drives.Host(folders[i]) / names[i]);
        fs::create_directories(songs.back().parent_path());
        MakeMp3(songs.back(), 0.2);
    }
    auto& m = Open();
    for (const char* folder : folders)
        AddAll(m, folder);
    ASSERT_EQ(Paths(m).size(), 7);
    Save(m, "C:\\Music\\mix.m3u");
    const std::string written = "./Evil/z.mp3\r\n./Crush/#1 Crush.mp3\r\n./AC|DC/a|b.mp3\r\n"
                                "./Blank End /x.mp3\r\n./Latin/caf\xE9.mp3\r\n" +
                                songs[5].string() + "\r\n" + songs[6].string() + "\r\n";
    EXPECT_EQ(Text("C:\\Music\\mix.m3u"), written);
    EXPECT_TRUE(PlaysInMpg123(drives.Host("C:\\Music\\mix.m3u")));

    // OPEN shows the drive paths of the same files, and saved again they give the same bytes.
    dialogs.answers = {"C:\\Music\\mix.m3u"};
    QTest::mouseClick(m.cmd_OPEN, Qt::LeftButton);
    const QStringList opened = m.selections->Entries();
    ASSERT_EQ(opened.size(), 7);
    EXPECT_EQ(opened.mid(0, 4),
              (QStringList{"C:\\Music\\Evil\\z.mp3", "C:\\Music\\Crush\\#1 Crush.mp3",
                           "C:\\Music\\AC|DC\\a|b.mp3", "C:\\Music\\Blank End \\x.mp3"}));
    EXPECT_EQ(opened[5], "D:\\Stick\\d.mp3");
    EXPECT_EQ(HostFiles(opened), songs);
    QTest::mouseClick(m.selections->cmd_Reurn, Qt::LeftButton);
    Save(m, "C:\\Music\\mix.m3u");
    EXPECT_EQ(Text("C:\\Music\\mix.m3u"), written);

    // Select Playlist queues the same files, in order.
    QTest::mouseClick(m.cmd_Exit, Qt::LeftButton);
    dialogs.answers = {"C:\\Music\\mix.m3u"};
    QTest::mouseClick(window->cmd_Select_Playlist, Qt::LeftButton);
    EXPECT_EQ(HostFiles(Queue()), songs);
    EXPECT_EQ(Queue().mid(0, 4), opened.mid(0, 4));
}

// A playlist on a stick names the stick's songs relative to itself: it plays wherever the stick
// is mounted next, in another player and in Tunvera.
TEST_F(WrittenForOtherPlayersTest, APlaylistOnAStickPlaysWhereverTheStickIsMounted) {
    Mp3("D:\\Party\\Songs\\a.mp3", 0.2);
    Mp3("D:\\Party\\Songs\\More\\b.mp3", 0.2);
    Mp3("D:\\Party\\#c.mp3", 0.2);
    auto& m = Open();
    for (const char* folder : {"D:\\Party\\Songs", "D:\\Party\\Songs\\More", "D:\\Party"})
        AddAll(m, folder);
    Save(m, "D:\\Party\\party.m3u");
    EXPECT_EQ(Text("D:\\Party\\party.m3u"), "./Songs/a.mp3\r\n./Songs/More/b.mp3\r\n./#c.mp3\r\n");

    const fs::path moved = drives.root() / "media" / "STICK";
    fs::create_directories(moved.parent_path());
    fs::rename(drives.Host("D:\\"), moved);
    EXPECT_TRUE(PlaysInMpg123(moved / "Party" / "party.m3u"));
    setenv("TUNVERA_DRIVES",
           (std::string(std::getenv("TUNVERA_DRIVES")) + ";G=" + moved.string() + ":removable")
               .c_str(),
           1);
    QTest::mouseClick(m.cmd_Exit, Qt::LeftButton);
    dialogs.answers = {"G:\\Party\\party.m3u"};
    QTest::mouseClick(window->cmd_Select_Playlist, Qt::LeftButton);
    EXPECT_EQ(Queue(), (QStringList{"G:\\Party\\Songs\\a.mp3", "G:\\Party\\Songs\\More\\b.mp3",
                                    "G:\\Party\\#c.mp3"}));
    EXPECT_TRUE(WaitFor([&] { return device.MediaStatus() == 1; }));
}

class ValidationTest : public BuildingTest {
protected:
    void World() {
        Mp3("C:\\Music\\Rock\\a.mp3");
        drives.MakeFile("C:\\Music\\Rock\\b.mp3");
        good = "#EXTM3U\r\nC:\\Music\\Rock\\a.mp3\r\nb.mp3\r\n\r\n";
        drives.MakeFile("C:\\Music\\Rock\\good.m3u", good);
        drives.MakeFile("C:\\Lists\\bad.m3u", "C:\\Music\\Rock\\a.mp3\r\n  gone.mp3\r\n");
        drives.MakeFile("D:\\d.mp3");
        drives.MakeFile("C:\\a_b\\x.mp3");
        drives.MakeFile("C:\\a\\b\\y.mp3");
        drives.MakeFile("N:\\Share\\n.m3u", "gone.mp3\r\n");
    }
    std::string good;
};

TEST_F(ValidationTest, ChecksAsksDeletesOnYesAndRebuildsEveryMusicFolder) {
    World();
    auto& m = Open();
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        boxes.shown.clear();
        boxes.Script({answer});
        QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
        EXPECT_EQ(Titles(), (std::vector<std::string>{"ERROR: m3u file fails validation",
                                                      "VALIDATION Scan Complete"}));
        EXPECT_EQ(boxes.shown[0].buttons, Buttons::YesNo);
        const std::string& text = boxes.shown[0].text;
        EXPECT_EQ(text.rfind("An error has ocurred validating a M3u file.", 0), 0u);
        EXPECT_NE(text.find("'renamed'.This M3u"), std::string::npos);
        EXPECT_TRUE(text.ends_with("SOURCE FILE NAME AND CONTENTS:\r\nc:\\Lists\\bad.m3u\r\n"
                                   "C:\\Music\\Rock\\a.mp3\r\nc:\\Lists\\  gone.mp3\r\n"));
        EXPECT_EQ(fs::exists(drives.Host("C:\\Lists\\bad.m3u")), answer == Answer::No);
        EXPECT_EQ(Text("C:\\Music\\Rock\\good.m3u"), good);
        EXPECT_EQ(Text("C:\\Music\\Rock\\aaa - c__Music_Rock.m3u"), "a.mp3\r\nb.mp3\r\n");
        EXPECT_EQ(Text(Playlists() + "\\aaa - c__Music_Rock.m3u"),
                  HostOf("C:\\Music\\Rock\\a.mp3") + "\r\n" + HostOf("C:\\Music\\Rock\\b.mp3") +
                      "\r\n");
        EXPECT_EQ(Text("D:\\aaa - d__.m3u"), "d.mp3\r\n");
        EXPECT_FALSE(fs::exists(drives.Host("C:\\Lists\\aaa - c__Lists.m3u")));
        EXPECT_FALSE(fs::exists(drives.Host("N:\\Share\\aaa - n__Share.m3u")));
        // Two folders of one flattened name keep a collected playlist each.
        EXPECT_EQ(Text(Playlists() + "\\aaa - c__a_b.m3u"), HostOf("C:\\a\\b\\y.mp3") + "\r\n");
        EXPECT_EQ(Text(Playlists() + "\\aaa - c__a_b (2).m3u"), HostOf("C:\\a_b\\x.mp3") + "\r\n");
        EXPECT_TRUE(m.isEnabled());
        EXPECT_FALSE(m.progress1->isVisible());
        EXPECT_FALSE(m.Timer3->isActive());
        EXPECT_EQ(m.progress1->Label1->text(), "3 of 4 records processed");
        EXPECT_EQ(m.progress1->windowTitle(), ".m3u playlist build in progress  (Step 4 of 4)");
    }
}

TEST_F(ValidationTest, CancelInStepOneWritesNothingAndInStepThreeAfterTheQuestions) {
    for (int step : {1, 3}) {
        SCOPED_TRACE(step);
        World();
        auto& m = Open();
        boxes.shown.clear();
        boxes.Script({Answer::No});
        // Cancel is pressed as the walk of that step finds its first library folder.
        const auto connection = QObject::connect(
            m.list_Library_Folders->model(), &QAbstractItemModel::rowsInserted, &m, [&] {
                if (m.progress1->windowTitle().contains(QString("Step %1").arg(step)))
                    QTest::mouseClick(m.progress1->cmd_Cancel_Validate, Qt::LeftButton);
            });
        QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
        QObject::disconnect(connection);
        std::vector<std::string> titles{"VALIDATION Scan was Aborted by User"};
        if (step == 3) titles.insert(titles.begin(), "ERROR: m3u file fails validation");
        EXPECT_EQ(Titles(), titles);
        EXPECT_EQ(boxes.shown.back().text, "The VALIDATION scan was aborted by user");
        EXPECT_FALSE(fs::exists(drives.Host("C:\\Music\\Rock\\aaa - c__Music_Rock.m3u")));
        EXPECT_FALSE(fs::exists(drives.Host(Playlists() + "\\aaa - c__Music_Rock.m3u")));
        EXPECT_TRUE(m.isEnabled());
    }
}

// The issue's music tree: names with "|", a leading "#", bytes that are not UTF-8, a trailing
// blank, a planted link, and other players' playlists beside the program's own.
class LinuxLibraryTest : public ValidationTest {
protected:
    LinuxLibraryTest() {
        for (const char* song : {"C:\\Music\\AC|DC\\Live\\live.mp3",
                                 "C:\\Music\\Crush\\#1 Crush.mp3", "C:\\Music\\Blank End \\x.mp3",
                                 "C:\\Music\\Evil\\z.mp3", "C:\\Music\\Ñandú\\canción.mp3"})
            Mp3(song, 0.2);
        drives.MakeFolder("C:\\Music\\Latin");
        MakeMp3(drives.Host("C:\\Music\\Latin") / "caf\xE9.mp3", 0.2);
        // A link named as validation names the folder's playlist, to a file far away.
        drives.MakeFile("C:\\canary.txt", canary);
        fs::create_directory_symlink(drives.Host("C:\\Music"), drives.Host("C:\\Music\\Evil\\up"));
        fs::create_symlink(drives.Host("C:\\canary.txt"),
                           drives.Host("C:\\Music\\Evil\\aaa - c__Music_Evil.m3u"));
        const std::string host = drives.Host("C:\\").string();
        others = {
            {"C:\\Lists\\extinf.m3u", "#EXTM3U\n#EXTINF:215,AC/DC - Live\n" + host +
                                          "/Music/AC|DC/Live/live.mp3\n#EXTINF:-1,Crush\n" + host +
                                          "/Music/Crush/#1 Crush.mp3\n"},
            {"C:\\Lists\\uris.m3u", "file://" + host + "/Music/Blank%20End%20/x.mp3\n"},
            {"C:\\Music\\relative.m3u", "AC|DC/Live/live.mp3\nCrush/#1 Crush.mp3\n"},
            {"C:\\Music\\Ñandú\\lista.m3u8", "#EXTM3U\ncanción.mp3\n"},
            {"C:\\Lists\\windows.m3u",
             "C:\\Music\\Crush\\#1 Crush.mp3\r\nC:\\Music\\Latin\\caf\xE9.mp3\r\n"},
        };
        for (const auto& [path, text] : others)
            drives.MakeFile(path, text);
    }
    const std::string canary = "rm -rf ~ # planted\n";
    std::vector<std::pair<std::string, std::string>> others;
};

// The first run asks only about the link, whose target is no playlist; the answer No keeps it,
// and the rebuilt playlist then takes the link's place. The second run asks nothing.
TEST_F(LinuxLibraryTest, ValidationTwiceAsksNothingAndChangesOnlyItsOwnPlaylists) {
    auto& m = Open();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        boxes.shown.clear();
        boxes.Script({Answer::No});
        QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
        std::vector<std::string> titles{"VALIDATION Scan Complete"};
        if (run == 1) {
            titles.insert(titles.begin(), "ERROR: m3u file fails validation");
            EXPECT_NE(boxes.shown[0].text.find("c:\\Music\\Evil\\aaa - c__Music_Evil.m3u\r\n"),
                      std::string::npos);
        }
        EXPECT_EQ(Titles(), titles);
        for (const auto& [path, text] : others)
            EXPECT_EQ(Text(path), text) << path;
        EXPECT_EQ(Text("C:\\canary.txt"), canary);
        EXPECT_TRUE(fs::is_symlink(drives.Host("C:\\Music\\Evil\\up")));
        EXPECT_FALSE(fs::is_symlink(drives.Host("C:\\Music\\Evil\\aaa - c__Music_Evil.m3u")));
        EXPECT_EQ(Text("C:\\Music\\Evil\\aaa - c__Music_Evil.m3u"), "z.mp3\r\n");
        EXPECT_EQ(Text("C:\\Music\\AC|DC\\Live\\aaa - c__Music_AC|DC_Live.m3u"), "live.mp3\r\n");
        // Other players take a line that starts with "#" for a comment.
        EXPECT_EQ(Text("C:\\Music\\Crush\\aaa - c__Music_Crush.m3u"), "./#1 Crush.mp3\r\n");
        EXPECT_EQ(Text("C:\\Music\\Blank End \\aaa - c__Music_Blank End .m3u"), "x.mp3\r\n");
        EXPECT_EQ(Text("C:\\Music\\Latin\\aaa - c__Music_Latin.m3u"), "caf\xE9.mp3\r\n");
        EXPECT_EQ(Text(Playlists() + "\\aaa - c__Music_Latin.m3u"),
                  HostOf("C:\\Music\\Latin\\caf\xE9.mp3") + "\r\n");
        EXPECT_EQ(Text(Playlists() + "\\aaa - c__Music_Blank End .m3u"),
                  HostOf("C:\\Music\\Blank End \\x.mp3") + "\r\n");
        EXPECT_FALSE(fs::exists(drives.Host("C:\\Music\\Blank End")));
        // Every playlist validation wrote plays in another player.
        int written = 0;
        for (const auto& entry : fs::recursive_directory_iterator(drives.Host("C:\\"))) {
            if (!entry.path().filename().string().starts_with("aaa - ")) continue;
            EXPECT_TRUE(PlaysInMpg123(entry.path()));
            ++written;
        }
        EXPECT_EQ(written, 12);
    }
}

// Folders whose flattened names meet get collected playlists of their own, whatever names the
// numbered ones would take.
TEST_F(ValidationTest, EachFolderKeepsACollectedPlaylistOfItsOwn) {
    drives.MakeFile("C:\\a\\b\\one.mp3");
    drives.MakeFile("C:\\a_b\\two.mp3");
    drives.MakeFile("C:\\a_b (2)\\three.mp3");
    auto& m = Open();
    QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
    EXPECT_EQ(Text(Playlists() + "\\aaa - c__a_b.m3u"), HostOf("C:\\a\\b\\one.mp3") + "\r\n");
    EXPECT_EQ(Text(Playlists() + "\\aaa - c__a_b (2).m3u"), HostOf("C:\\a_b\\two.mp3") + "\r\n");
    EXPECT_EQ(Text(Playlists() + "\\aaa - c__a_b (2) (2).m3u"),
              HostOf("C:\\a_b (2)\\three.mp3") + "\r\n");
}

// What cannot be written is told once, at the end, in one box; a long list shows its first
// lines and keeps the rest behind "Show Details...". A folder gone before step 4 keeps the
// playlists it had.
TEST_F(ValidationTest, WriteFailuresComeInOneBoxAndAFolderThatCannotBeListedIsLeftAlone) {
    for (int i = 0; i < 20; ++i) {
        const std::string folder = "C:\\Locked " + std::to_string(10 + i);
        drives.MakeFile(folder + "\\a.mp3");
        // A folder where the playlist should be cannot be replaced.
        drives.MakeFolder(folder + "\\aaa - c__Locked " + std::to_string(10 + i) + ".m3u");
    }
    drives.MakeFile("C:\\Going\\a.mp3");
    auto& m = Open();
    QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton); // makes the progress window
    boxes.shown.clear();
    drives.MakeFile(Playlists() + "\\aaa - c__Going.m3u", "C:\\Going\\a.mp3\r\n");
    QObject::connect(m.progress1.get(), &QWidget::windowTitleChanged, &m,
                     [&](const QString& title) {
                         if (title.contains("Step 4")) fs::remove_all(drives.Host("C:\\Going"));
                     });
    QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"ERROR: Playlist file", "VALIDATION Scan Complete"}));
    const auto& box = boxes.shown[0];
    EXPECT_EQ(
        box.text.rfind("Unable to write the playlist files:\r\nc:\\Going\\aaa - c__Going.m3u\r\n" +
                           Playlists() + "\\aaa - c__Going.m3u\r\nc:\\Locked 10\\aaa - ",
                       0),
        0u);
    // Two lines of each folder but the last two, which wait behind the details.
    EXPECT_EQ(std::count(box.text.begin(), box.text.end(), '\n'), 1 + 20);
    EXPECT_EQ(box.details, "c:\\Locked 28\\aaa - c__Locked 28.m3u\r\n"
                           "c:\\Locked 29\\aaa - c__Locked 29.m3u\r\n");
    EXPECT_EQ(Text(Playlists() + "\\aaa - c__Going.m3u"), "C:\\Going\\a.mp3\r\n");
}

// A long report shows its first lines and keeps the next thousand behind the details; the rest
// of a report of thousands of entries is counted, not shown.
TEST_F(ValidationTest, ALongReportShowsItsFirstLinesAndKeepsTheRestBehindDetails) {
    const struct {
        int entries;
        std::string detailsEnd;
    } cases[] = {{30, "c:\\Lists\\gone 29.mp3\r\n"},
                 {1100, "c:\\Lists\\gone 1018.mp3\r\n(81 more lines not shown)\r\n"}};
    auto& m = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        std::string lines;
        for (int i = 0; i < c.entries; ++i)
            lines += "gone " + std::to_string(i) + ".mp3\r\n";
        drives.MakeFile("C:\\Lists\\long.m3u", lines);
        boxes.shown.clear();
        boxes.Script({Answer::No});
        QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
        ASSERT_EQ(Titles()[0], "ERROR: m3u file fails validation");
        const auto& box = boxes.shown[0];
        std::string shown = "SOURCE FILE NAME AND CONTENTS:\r\nc:\\Lists\\long.m3u\r\n";
        for (int i = 0; i < 19; ++i)
            shown += "c:\\Lists\\gone " + std::to_string(i) + ".mp3\r\n";
        EXPECT_TRUE(box.text.ends_with(shown));
        EXPECT_TRUE(box.details.starts_with("c:\\Lists\\gone 19.mp3\r\n"));
        EXPECT_TRUE(box.details.ends_with(c.detailsEnd))
            << box.details.substr(box.details.size() - std::min<size_t>(80, box.details.size()));
    }
}

// A long playlist is checked with the window answering: events run between its entries, so a
// file that comes meanwhile (made here by a timer once the playlist has been read) is found.
TEST_F(ValidationTest, EventsRunWhileALongPlaylistIsChecked) {
    drives.MakeFile("C:\\Lists\\a.mp3");
    std::string lines;
    for (int i = 0; i < 30000; ++i)
        lines += "a.mp3\r\n";
    drives.MakeFile("C:\\Lists\\long.m3u", lines + "late.mp3\r\n");
    OpenWatch watch;
    watch.Add(drives.Host("C:\\Lists\\long.m3u"));
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (watch.Opens(drives.Host("C:\\Lists\\long.m3u")) == 0) return;
        drives.MakeFile("C:\\Lists\\late.mp3");
        timer.stop();
    });
    auto& m = Open();
    timer.start(0);
    QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
    EXPECT_EQ(Titles(), std::vector<std::string>{"VALIDATION Scan Complete"});
}

TEST_F(ValidationTest, TheProgressWindowsShowTheirCaptionsInATitleBarWithoutButtons) {
    auto& m = Open();
    QTest::mouseClick(m.cmd_Scan, Qt::LeftButton);
    QTest::mouseClick(m.cmd_VALIDATE, Qt::LeftButton);
    for (QWidget* progress :
         {static_cast<QWidget*>(m.progress1.get()), static_cast<QWidget*>(m.progress2.get())}) {
        const Qt::WindowFlags flags = progress->windowFlags();
        EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        for (const auto button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            EXPECT_FALSE(flags.testFlag(button));
    }
}

} // namespace
} // namespace tunvera::test
