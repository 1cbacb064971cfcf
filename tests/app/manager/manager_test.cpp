// The playlist manager over the real main window: browsing, the preview player sharing the one
// device table with the main player, and the library scan over a world of temporary drives.

#include "app/manager/formplaylist.h"
#include "managerfixture.h"

#include <QTest>
#include <QTimer>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tunvera::test {
namespace {

using platform::ui::Icon;

class ManagerTest : public ManagerWindowTest {
protected:
    std::string Mp3At(const std::string& windowsPath, double seconds = 1.0) {
        std::filesystem::create_directories(drives.Host(windowsPath).parent_path());
        MakeMp3(drives.Host(windowsPath), seconds);
        return windowsPath;
    }
    void PlayMain(const std::string& song) {
        dialogs.answers = {song};
        QTest::mouseClick(window->cmdPick, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return device.MediaPosition() > 1000; }));
        QTest::mouseClick(window->cmdPause, Qt::LeftButton);
    }
    // Opens `folder` through the library folder list's click handling.
    void Browse(app::manager::form_Playlist& m, const QString& folder) {
        m.list_Library_Folders_Click(folder);
        ASSERT_EQ(m.text_Folder_Sel->toPlainText(), folder);
    }
    void DoubleClick(app::manager::form_Playlist& m, const QString& name) {
        const auto items = m.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        const QPoint at = m.File1->visualItemRect(items[0]).center();
        // A list takes a double click only on the item that the first press went to.
        QTest::mouseClick(m.File1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(m.File1->viewport(), Qt::LeftButton, {}, at);
    }
    std::string Preview(const app::manager::form_Playlist& m) {
        std::string states;
        for (const QPushButton* b : {m.cmd_Pause, m.cmd_Play, m.cmd_Stop})
            states += b->isEnabled() ? '1' : '0';
        return states;
    }

    ManagerTest() { std::filesystem::create_directories(drives.Host("C:\\")); }
    DriveWorld drives{"C={root}/C;D={root}/D:removable;N={root}/N:network;E={root}/E:cdrom;"
                      "F={root}/F:cdrom:notready"};
};

TEST_F(ManagerTest, OpensOnTheTemporaryDriveAndBrowsesFoldersUpAndDown) {
    drives.MakeFile("C:\\top.mp3");
    drives.MakeFile("C:\\Music\\Rock\\a.mp3");
    drives.MakeFile("C:\\notes.txt");
    auto& m = Open();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.windowTitle(), "Tunvera - mp3 Playlist Manager - v1.0");
    EXPECT_EQ(m.text_Folder_Sel->toPlainText(), "");
    EXPECT_EQ(m.Drive1->Drive().left(2), "c:");
    ASSERT_EQ(m.File1->ListCount(), 1);
    EXPECT_EQ(m.File1->List(0), "top.mp3");
    EXPECT_EQ(Preview(m), "000");
    for (QPushButton* command : {m.cmd_ADD, m.cmd_VALIDATE, m.cmd_PLAYLIST})
        EXPECT_TRUE(command->isEnabled());

    // Down by single clicks on sub-folder lines, then up by a parent line.
    m.Dir1_Click(0);
    EXPECT_EQ(m.Dir1->Path(), "c:\\Music");
    m.Dir1_Click(0);
    EXPECT_EQ(m.Dir1->Path(), "c:\\Music\\Rock");
    EXPECT_EQ(m.Dir1->List(-1), "c:\\Music\\Rock");
    EXPECT_EQ(m.Dir1->List(-2), "c:\\Music");
    EXPECT_EQ(m.Dir1->List(-3), "c:\\");
    EXPECT_EQ(m.text_Folder_Sel->toPlainText(), "c:\\Music\\Rock");
    EXPECT_EQ(m.File1->List(0), "a.mp3");
    m.Dir1_Click(-1);
    EXPECT_EQ(m.Dir1->Path(), "c:\\Music\\Rock");
    m.Dir1_Click(-3);
    EXPECT_EQ(m.Dir1->Path(), "c:\\");
    EXPECT_EQ(m.File1->List(0), "top.mp3");
    // The tray menu's Restore would show the main window over the manager.
    EXPECT_FALSE(window->Restore->isEnabled());

    QTest::mouseClick(m.cmd_Exit, Qt::LeftButton);
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Restore->isEnabled());
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    EXPECT_EQ(window->Playlist_Manager(), &m);
    EXPECT_TRUE(m.isVisible() && m.isEnabled());
}

// The file list's patterns match without regard to case, and its lines come sorted by name.
TEST_F(ManagerTest, TheFileListShowsTheFilesItsPatternsMatchInNameOrder) {
    for (const char* name : {"b.MP3", "a.mp3", "C.m3u", "d.txt", "e.mp3.txt", "x.mp3x"})
        drives.MakeFile(std::string("C:\\Box\\") + name);
    auto& m = Open();
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < m.File1->ListCount(); ++i)
            names << m.File1->List(i);
        return names;
    };
    m.File1->SetPath("c:\\Box");
    EXPECT_EQ(listed(), (QStringList{"a.mp3", "b.MP3", "C.m3u"}));
    m.File1->SetPattern("?.TXT");
    EXPECT_EQ(listed(), (QStringList{"d.txt"}));
    m.File1->SetPattern("*.*");
    EXPECT_EQ(listed().size(), 6);
}

TEST_F(ManagerTest, ANotReadyDriveSwitchesToTheFirstReadyOneAndAVanishedDriveIsReported) {
    drives.MakeFile("D:\\Songs\\d.mp3");
    auto& m = Open();
    ASSERT_TRUE(m.Drive1->SetDrive("f:"));
    EXPECT_EQ(m.Drive1->Drive().left(2), "c:");
    EXPECT_EQ(m.Dir1->Path(), "c:\\");
    EXPECT_TRUE(boxes.shown.empty());

    m.cmd_Scan_Click();
    ASSERT_TRUE(m.Library_Folders().contains("d:\\Songs"));
    std::filesystem::rename(drives.Host("D:\\"), drives.root() / "gone");
    boxes.shown.clear();
    m.list_Library_Folders_Click("d:\\Songs");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Device is not available");
    EXPECT_EQ(boxes.shown[0].icon, Icon::Critical);
    EXPECT_EQ(boxes.shown[0].text.rfind("Device drive:  (d:\\)  is not available\r\nPossible", 0),
              0u);
}

// Volumes come and go while the manager is open; the drive list follows, and when the drive it
// shows goes, it moves to a drive that is there.
TEST_F(ManagerTest, TheDriveListFollowsVolumesThatComeAndGo) {
    auto& m = Open();
    const std::string before = std::getenv("TUNVERA_DRIVES");
    const auto letters = [&] {
        QString shown;
        for (int i = 0; i < m.Drive1->ListCount(); ++i)
            shown += m.Drive1->List(i).left(2);
        return shown;
    };
    EXPECT_EQ(letters(), "c:d:e:f:n:");
    drives.MakeFile("G:\\Stick\\g.mp3");
    setenv("TUNVERA_DRIVES", (before + ";G=" + drives.Host("G:\\").string() + ":removable").c_str(),
           1);
    ASSERT_TRUE(WaitFor([&] { return letters() == "c:d:e:f:g:n:"; }, 10000));
    ASSERT_TRUE(m.Drive1->SetDrive("g:"));
    EXPECT_EQ(m.Dir1->Path(), "g:\\");
    setenv("TUNVERA_DRIVES", before.c_str(), 1);
    ASSERT_TRUE(WaitFor([&] { return letters() == "c:d:e:f:n:"; }, 10000));
    EXPECT_EQ(m.Drive1->Drive().left(2), "c:");
    EXPECT_EQ(m.Dir1->Path(), "c:\\");
    EXPECT_TRUE(boxes.shown.empty());
}

// The main player must be back at its file and place, not playing, after every preview step.
TEST_F(ManagerTest, PreviewBorrowsTheDeviceAndGivesTheMainPlayerBackAtItsPlace) {
    const std::string song = Mp3At("C:\\Main\\song.mp3", 8.0);
    Mp3At("C:\\Try\\b.mp3", 6.0);
    Start();
    PlayMain(song);
    const std::int32_t place = device.MediaPosition();
    auto& m = Open();
    const auto mainIsBack = [&] {
        EXPECT_EQ(window->label_FileLocation->text().toStdString(), song);
        // The device holds the main file again, not the preview's.
        EXPECT_GT(device.MediaLength(), 7500);
        EXPECT_LT(device.MediaLength(), 8500);
        EXPECT_NE(device.MediaStatus(), 1);
        EXPECT_NEAR(device.MediaPosition(), place, 150);
    };
    Browse(m, "C:\\Try");
    DoubleClick(m, "b.mp3");
    EXPECT_EQ(m.label_FileName->text(), "b.mp3");
    EXPECT_EQ(m.label_TimeInfo->text(), "0:00:00 / 0:00:06");
    EXPECT_EQ(Preview(m), "010");
    mainIsBack();

    QTest::mouseClick(m.cmd_Play, Qt::LeftButton);
    EXPECT_EQ(Preview(m), "101");
    EXPECT_EQ(device.MediaStatus(), 1); // the one device now plays the preview
    EXPECT_GT(device.MediaLength(), 5500);
    EXPECT_LT(device.MediaLength(), 6500);
    EXPECT_TRUE(m.Timer1->isActive());
    QTest::mouseClick(m.cmd_Pause, Qt::LeftButton);
    EXPECT_EQ(m.cmd_Pause->text(), "Resume");
    EXPECT_EQ(Preview(m), "100");
    EXPECT_EQ(device.MediaStatus(), 2);
    QTest::mouseClick(m.cmd_Pause, Qt::LeftButton);
    EXPECT_EQ(m.cmd_Pause->text(), "Pause");
    EXPECT_EQ(Preview(m), "101");
    QTest::mouseClick(m.cmd_Stop, Qt::LeftButton);
    EXPECT_EQ(Preview(m), "010");
    EXPECT_FALSE(m.Timer1->isActive());
    mainIsBack();

    // A .m3u in lower case is not previewed.
    drives.MakeFile("C:\\Try\\list.m3u", "C:\\Try\\b.mp3\r\n");
    m.Dir1_Click(-1);
    DoubleClick(m, "list.m3u");
    EXPECT_EQ(m.label_FileName->text(), "b.mp3");

    QTest::mouseClick(m.cmd_Exit, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(device.MediaStatus(), 1);
    EXPECT_NEAR(device.MediaPosition(), place, 400);
    EXPECT_TRUE(boxes.shown.empty());
}

// A preview holds the device until it ends: a double-click while it plays keeps the main
// file's place from before it, and a file handed in from outside ends the preview first, as
// the manager's Stop does, and then plays.
TEST_F(ManagerTest, APreviewKeepsTheMainPlaceAndEndsForAFileFromOutside) {
    const std::string song = Mp3At("C:\\Main\\song.mp3", 8.0);
    const std::string other = Mp3At("C:\\Main\\other.mp3", 5.0);
    Mp3At("C:\\Try\\b.mp3", 6.0);
    Mp3At("C:\\Try\\c.mp3", 6.0);
    Start();
    PlayMain(song);
    const std::int32_t place = device.MediaPosition();
    auto& m = Open();
    Browse(m, "C:\\Try");
    DoubleClick(m, "b.mp3");
    QTest::mouseClick(m.cmd_Play, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return device.MediaPosition() > place + 1000; }));
    DoubleClick(m, "c.mp3");
    EXPECT_EQ(m.label_FileName->text(), "c.mp3");
    EXPECT_GT(device.MediaLength(), 7500);
    EXPECT_NEAR(device.MediaPosition(), place, 150);

    QTest::mouseClick(m.cmd_Play, Qt::LeftButton);
    ASSERT_TRUE(window->Model().Lent());
    window->Model().Play_Audio_File(QString::fromStdString(other));
    EXPECT_FALSE(window->Model().Lent());
    EXPECT_EQ(Preview(m), "010");
    EXPECT_FALSE(m.Timer1->isActive());
    EXPECT_EQ(window->label_FileLocation->text().toStdString(), other);
    EXPECT_EQ(window->Statusx->text(), "STATUS: Playing");
    EXPECT_EQ(device.MediaStatus(), 1);
    EXPECT_LT(device.MediaLength(), 5500);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Model().Now_Playing().file.toStdString(), other);
    EXPECT_TRUE(boxes.shown.empty());
}

// The device is the preview's while it plays: the main window, paused with its poll still
// running, must not take the end of the preview for the end of its own file.
TEST_F(ManagerTest, APreviewThatPlaysToItsEndLeavesTheMainWindowPaused) {
    const std::string song = Mp3At("C:\\Main\\song.mp3", 8.0);
    Mp3At("C:\\Try\\short.mp3", 1.0);
    Start();
    PlayMain(song);
    const std::int32_t place = device.MediaPosition();
    ASSERT_EQ(window->Statusx->text(), "STATUS: Paused");
    auto& m = Open();
    Browse(m, "C:\\Try");
    DoubleClick(m, "short.mp3");
    QTest::mouseClick(m.cmd_Play, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !m.Timer1->isActive(); }));
    // Several rounds of the main window's poll, had it run: ticks of a timer of its interval.
    QTimer rounds;
    rounds.setInterval(window->Timer1->interval());
    int ticks = 0;
    QObject::connect(&rounds, &QTimer::timeout, [&] { ++ticks; });
    rounds.start();
    ASSERT_TRUE(WaitFor([&] { return ticks >= 5; }));
    EXPECT_EQ(window->Statusx->text(), "STATUS: Paused");
    QTest::mouseClick(m.cmd_Stop, Qt::LeftButton);
    QTest::mouseClick(m.cmd_Exit, Qt::LeftButton);
    EXPECT_EQ(window->Statusx->text(), "STATUS: Paused");
    EXPECT_EQ(window->label_FileLocation->text().toStdString(), song);
    EXPECT_NEAR(device.MediaPosition(), place, 400);
    QTest::mouseClick(window->cmdPause, Qt::LeftButton);
    EXPECT_EQ(window->Statusx->text(), "STATUS: Playing");
    EXPECT_EQ(device.MediaStatus(), 1);
}

struct ExitCase {
    const char* name;
    std::function<void(app::manager::form_Playlist&)> steps;
    bool leaves;
    bool mainPlays;
};

class ManagerExitTest : public ManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ManagerExitTest, ExitActsOnThePreviewButtons) {
    const auto click = [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    const ExitCase cases[] = {
        {"untouched", [](auto&) {}, true, false},
        {"loaded", [&](auto& m) { DoubleClick(m, "b.mp3"); }, true, true},
        {"playing", [&](auto& m) { DoubleClick(m, "b.mp3"), click(m.cmd_Play); }, true, true},
        {"paused", [&](auto& m) { DoubleClick(m, "b.mp3"), click(m.cmd_Play), click(m.cmd_Pause); },
         true, true},
        {"double click while playing",
         [&](auto& m) { DoubleClick(m, "b.mp3"), click(m.cmd_Play), DoubleClick(m, "b.mp3"); },
         false, false},
    };
    const ExitCase& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    const std::string song = Mp3At("C:\\Main\\song.mp3", 8.0);
    Mp3At("C:\\b.mp3", 6.0);
    Start();
    PlayMain(song);
    const std::int32_t place = device.MediaPosition();
    auto& m = Open();
    m.Dir1_Click(-1); // the path box names the root
    c.steps(m);
    click(m.cmd_Exit);
    EXPECT_EQ(m.isVisible(), !c.leaves);
    EXPECT_EQ(window->isVisible(), c.leaves);
    if (!c.leaves) return;
    EXPECT_EQ(Preview(m), "000");
    EXPECT_EQ(m.cmd_Pause->text(), "Pause");
    EXPECT_EQ(m.label_FileName->text(), "");
    EXPECT_EQ(device.MediaStatus() == 1, c.mainPlays);
    if (c.mainPlays) {
        EXPECT_NEAR(device.MediaPosition(), place, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(States, ManagerExitTest, ::testing::Range(0, 5));

TEST_F(ManagerTest, NothingPlayingInTheMainWindowLeavesItsPlayerAlone) {
    Mp3At("C:\\b.mp3", 3.0);
    auto& m = Open();
    m.Dir1_Click(-1);
    DoubleClick(m, "b.mp3");
    QTest::mouseClick(m.cmd_Play, Qt::LeftButton);
    QTest::mouseClick(m.cmd_Stop, Qt::LeftButton);
    QTest::mouseClick(m.cmd_Exit, Qt::LeftButton);
    EXPECT_EQ(device.MediaStatus(), 0);
    EXPECT_EQ(window->label_FileLocation->text(), "");
}

// The manager's button, pressed while another command shows its message, opens the manager
// once that command has ended.
TEST_F(ManagerTest, TheManagerButtonWaitsForARunningCommand) {
    viewer.found = false;
    auto& w = Start();
    w.Set_Playlist_Manager([this](app::model::PlayerModel& main, QWidget* owner) {
        return new app::manager::form_Playlist(main, owner, boxes, dialogs);
    });
    bool openedUnderTheBox = true;
    QTimer::singleShot(50, &w, [&] {
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        openedUnderTheBox = w.Playlist_Manager() != nullptr;
    });
    // Help's message box stays up 300 ms.
    QTest::mouseClick(w.cmd_Help, Qt::LeftButton);
    ASSERT_EQ(Titles(), std::vector<std::string>{"Not Able to Locate Adobe Reader Version 8"});
    EXPECT_FALSE(openedUnderTheBox);
    ASSERT_NE(w.Playlist_Manager(), nullptr);
    EXPECT_TRUE(w.Playlist_Manager()->isVisible());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ManagerTest, APreviewThatCannotBeOpenedIsReported) {
    drives.MakeFile("C:\\bad.mp3", "not audio");
    auto& m = Open();
    m.Dir1_Click(-1);
    DoubleClick(m, "bad.mp3");
    ASSERT_EQ(Titles(), std::vector<std::string>{"ERROR opening media"});
    EXPECT_EQ(m.label_TimeInfo->text(), "0:00:00 / 0:00:00");
}

TEST_F(ManagerTest, MissingSourceMessage) {
    auto& m = Open();
    m.Show_Missing_Source_Message();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "ERROR: can not locate source file");
    EXPECT_EQ(boxes.shown[0].text.substr(0, 46), "An error has ocurred finding a sorce MP3 file\r");
}

TEST_F(ManagerTest, ScanWalksEveryUsableDriveBreadthFirst) {
    drives.MakeFile("C:\\A\\B\\C\\deep.mp3");
    drives.MakeFile("C:\\.hidden\\h.mp3");
    drives.MakeFile("C:\\.hidden\\Inner\\i.mp3");
    drives.MakeFile("C:\\Lists\\only.m3u");
    drives.MakeFile("C:\\Empty\\readme.txt");
    drives.MakeFile("C:\\Blank End \\x.mp3");
    drives.MakeFile("C:\\Café\\y.MP3");
    std::filesystem::create_directory_symlink(drives.Host("C:\\A"), drives.Host("C:\\A\\B\\up"));
    drives.MakeFile("D:\\root.mp3");
    drives.MakeFile("N:\\Shared\\n.mp3");
    drives.MakeFile("E:\\Disc\\e.mp3");
    auto& m = Open();

    m.cmd_Scan_Click();
    EXPECT_EQ(m.Library_Folders(), (QStringList{"c:\\A\\B\\C", "c:\\Blank End ", "c:\\Café",
                                                "c:\\Lists", "d:\\", "n:\\Shared"}));
    EXPECT_EQ(Titles(), std::vector<std::string>{"mp3 file search"});
    EXPECT_EQ(boxes.shown[0].text, "The scan is completed");
    EXPECT_TRUE(m.isEnabled());
    EXPECT_FALSE(m.progress2->isVisible());
    EXPECT_FALSE(m.Timer2->isActive());
    EXPECT_EQ(m.Drive1->Drive().left(2), "c:");
    EXPECT_EQ(m.Dir1->Path(), "c:\\");
    EXPECT_EQ(m.progress2->Label1->text().toStdString().substr(0, 18), "folders processed:");
}

TEST_F(ManagerTest, CancelOnTheFirstDriveKeepsWhatWasFoundAndScansNoFurther) {
    drives.MakeFile("C:\\First\\a.mp3");
    drives.MakeFile("C:\\Second\\b.mp3");
    drives.MakeFile("D:\\Later\\d.mp3");
    auto& m = Open();
    // The click comes as the first library folder is found; the walk stops before the next.
    QObject::connect(m.list_Library_Folders->model(), &QAbstractItemModel::rowsInserted, &m, [&] {
        if (!m.progress2->Cancel_Search)
            QTest::mouseClick(m.progress2->cmd_Cancel_Search, Qt::LeftButton);
    });
    m.cmd_Scan_Click();
    EXPECT_EQ(Titles(), std::vector<std::string>{"mp3 file search aborted by user"});
    EXPECT_EQ(boxes.shown[0].text, "The scan was aborted by user");
    // Which of the two comes first is the file system's order.
    ASSERT_EQ(m.Library_Folders().size(), 1);
    EXPECT_TRUE(m.Library_Folders()[0] == "c:\\First" || m.Library_Folders()[0] == "c:\\Second");
}

// Root reads every folder; without these two capabilities it is held to the folders' modes.
bool ObeyFolderModes(bool obey) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned override = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective =
        obey ? data[0].effective & ~override : data[0].effective | (data[0].permitted & override);
    return syscall(SYS_capset, &header, data) == 0;
}

// A locked folder, a folder that goes while the scan runs, a drive unmounted under it and a
// folder of ten thousand sub-folders: each is passed over and the scan ends as usual.
TEST_F(ManagerTest, AScanPassesOverWhatItCannotReadAndEnds) {
    for (int i = 0; i < 10000; ++i)
        drives.MakeFolder("C:\\Many\\Sub " + std::to_string(i));
    for (int i = 0; i < 10000; i += 2500)
        drives.MakeFile("C:\\Many\\Sub " + std::to_string(i) + "\\a.mp3");
    drives.MakeFile("C:\\Locked\\a.mp3");
    drives.MakeFile("C:\\Locked\\Inner\\b.mp3");
    drives.MakeFile("C:\\Going\\Gone\\c.mp3");
    namespace fs = std::filesystem;
    fs::permissions(drives.Host("C:\\Locked"), fs::perms::none);
    const bool locked = ObeyFolderModes(true);
    const fs::path removable = drives.Host("D:\\");
    const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         mount("tmpfs", removable.c_str(), "tmpfs", 0, "size=1m") == 0;
    drives.MakeFile("D:\\One\\d.mp3");
    drives.MakeFile("D:\\Two\\e.mp3");
    drives.MakeFile("D:\\One\\Deeper\\f.mp3");
    // A drive after the troubled ones: the walk still reaches it.
    drives.MakeFile("N:\\Shared\\n.mp3");
    auto& m = Open();
    // As the walk reaches a drive it takes the ground from under it.
    QObject::connect(m.list_Library_Folders->model(), &QAbstractItemModel::rowsInserted, &m, [&] {
        const QStringList found = m.Library_Folders();
        if (found.filter("c:\\Many").size() == 1) fs::remove_all(drives.Host("C:\\Going"));
        if (mounted && found.filter("d:\\").size() == 1) umount2(removable.c_str(), MNT_DETACH);
    });
    m.cmd_Scan_Click();
    ObeyFolderModes(false);
    fs::permissions(drives.Host("C:\\Locked"), fs::perms::owner_all);

    EXPECT_EQ(Titles(), std::vector<std::string>{"mp3 file search"});
    const QStringList found = m.Library_Folders();
    EXPECT_EQ(found.filter("c:\\Many\\Sub ").size(), 4);
    EXPECT_TRUE(found.contains("n:\\Shared")) << found.join(", ").toStdString();
    EXPECT_FALSE(found.contains("c:\\Going\\Gone"));
    if (locked) {
        EXPECT_FALSE(found.contains("c:\\Locked") || found.contains("c:\\Locked\\Inner"));
    }
    if (mounted) {
        EXPECT_EQ(found.filter("d:\\").size(), 1);
    }
    EXPECT_TRUE(m.isEnabled());
}

TEST_F(ManagerTest, NoUsableDriveLeavesTheListEmpty) {
    drives.MakeFile("C:\\Music\\a.mp3");
    auto& m = Open();
    for (const char* drive : {"C:\\", "D:\\", "N:\\"})
        std::filesystem::rename(drives.Host(drive),
                                drives.root() / (std::string("gone") + drive[0]));
    m.cmd_Scan_Click();
    EXPECT_TRUE(m.Library_Folders().isEmpty());
    EXPECT_EQ(Titles(), std::vector<std::string>{"mp3 file search"});
}

} // namespace
} // namespace tunvera::test
