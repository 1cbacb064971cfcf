// The tray icon and its pop-up menu, driven through the menu's actions and a scripted tray;
// Help, About and Features from the main window.

#include "windowfixture.h"

#include <QTest>

namespace tunvera::test {
namespace {

using Activation = platform::ui::TrayIcon::Activation;
using Message = platform::ui::TrayIcon::Message;

class TrayTest : public MainWindowTest {
protected:
    // The main window playing two 8-second files of a playlist, the first one playing.
    void PlayList() {
        Mp3("C:\\Lists\\a.mp3", 8.0);
        Mp3("C:\\Lists\\b.mp3", 8.0);
        world.MakeFile("C:\\Lists\\ab.m3u", "a.mp3\r\nb.mp3");
        dialogs.answers = {"C:\\Lists\\ab.m3u"};
        window->SelectPlaylist->trigger();
        ASSERT_EQ(Status(), "STATUS: Playing");
    }
    QString Playing() { return window->label_FileLocation->text(); }
};

TEST_F(TrayTest, MenuHoldsEveryItemInOrderWithItsCaptionAndEnabling) {
    auto& w = Start();
    struct Item {
        const char* name;
        const char* caption; // empty for a separator line
        bool enabled;
        bool checkable;
    };
    const std::vector<Item> expected = {
        {"About", "Tunvera", true, false},
        {"nothing1", "", true, false},
        {"Statusx", "STATUS: Stopped", true, false},
        {"nothing2", "", true, false},
        {"SelectPlaylist", "Select Playlist ", true, false},
        {"SelectAudioFile", "Select Audio File", true, false},
        {"nothing3", "", true, false},
        {"Shufflex", "Shuffle Play = OFF", true, true},
        {"Repeat", "Repeat Play = OFF", true, true},
        {"nothing4", "", true, false},
        {"Stopx", "Stop", true, false},
        {"Playx", "Play", true, false},
        {"Pause", "Pause", true, false},
        {"Resumex", "Resume", false, false},
        {"SkipPrev", "Skip to Prev Sel.", true, false},
        {"SkipNext", "Skip to Next Sel.", true, false},
        {"nothing5", "", true, false},
        {"Restore", "Restore", true, false},
        {"Exit", "Exit", true, false},
        {"nothing6", "", true, false},
        {"Continue", "Continue", true, false},
        {"AdjustVolume", "Adjust Volume", true, false},
    };
    const auto actions = w.POP_UP->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(action->objectName(), expected[i].name);
        EXPECT_EQ(action->isSeparator(), *expected[i].caption == '\0');
        if (!action->isSeparator()) {
            EXPECT_EQ(action->text(), expected[i].caption);
        }
        EXPECT_EQ(action->isEnabled(), expected[i].enabled);
        EXPECT_EQ(action->isCheckable(), expected[i].checkable);
        EXPECT_FALSE(action->isChecked());
    }
    // The window shows no menu bar: the menu is only a pop-up.
    EXPECT_FALSE(w.POP_UP->isVisible());
}

TEST_F(TrayTest, SendToTrayHidesTheWindowBehindAnIconThatOnlyARightPressOpens) {
    auto& w = Start();
    QTest::mouseClick(w.cmd_Send_to_Tray, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(tray.shown);
    EXPECT_EQ(tray.tip, "Tunvera");
    EXPECT_FALSE(tray.icon.isNull());
    EXPECT_EQ(tray.icon.cacheKey(), w.Image1.cacheKey());
    // The refresh modifies the icon every second.
    ASSERT_TRUE(WaitFor([&] { return tray.requests.back() == Message::Modify; }));
    EXPECT_TRUE(tray.shown);

    for (Activation nothing :
         {Activation::LeftClick, Activation::DoubleClick, Activation::MiddleClick}) {
        tray.Click(nothing);
        EXPECT_FALSE(w.POP_UP->isVisible());
        EXPECT_FALSE(w.isVisible());
    }
    tray.Click(Activation::RightButtonPress, {120, 130});
    EXPECT_TRUE(w.POP_UP->isVisible());
    // Continue, chosen in the menu, only closes it.
    QTest::mouseClick(w.POP_UP, Qt::LeftButton, {}, w.POP_UP->actionGeometry(w.Continue).center());
    EXPECT_FALSE(w.POP_UP->isVisible());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(boxes.shown.empty());

    // A second Send to Tray after Restore adds nothing new; the icon stays.
    w.Restore->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(tray.shown);
}

TEST_F(TrayTest, TheTrayHoldsTheMenuAndATrayThatGoesAwayGivesTheWindowBack) {
    auto& w = Start();
    // The tray shows the menu itself (and a StatusNotifierItem host lists it over D-Bus).
    EXPECT_EQ(tray.menu, w.POP_UP);
    QTest::mouseClick(w.cmd_Send_to_Tray, Qt::LeftButton);
    ASSERT_FALSE(w.isVisible());
    // While the manager is open the main window stays hidden: it comes back with the manager.
    w.Model().Set_Manager_Open(true);
    tray.available = false;
    w.Timer5_Timer();
    EXPECT_FALSE(w.isVisible());
    w.Model().Set_Manager_Open(false);
    ASSERT_TRUE(WaitFor([&] { return w.isVisible(); }, 3000));
    // Back, it is not sent away again by the next refresh.
    w.Timer5_Timer();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(TrayTest, SendToTrayWithoutASystemTrayKeepsTheWindowAndSaysSo) {
    tray.available = false;
    auto& w = Start();
    QTest::mouseClick(w.cmd_Send_to_Tray, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(tray.shown);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "ERROR: No System Tray");
    EXPECT_EQ(boxes.shown[0].buttons, platform::ui::Buttons::OkOnly);
    EXPECT_NE(boxes.shown[0].text.find("No system tray is available"), std::string::npos);
}

TEST_F(TrayTest, TransportItemsRunTheTransportAndPauseAndResumeTakeTurns) {
    auto& w = Start();
    PlayList();
    w.Pause->trigger();
    EXPECT_EQ(Status(), "STATUS: Paused");
    EXPECT_EQ(w.windowTitle(), "Tunvera  --  STATUS: Paused");
    EXPECT_EQ(w.cmdPause->text(), "Resume");
    EXPECT_FALSE(w.Pause->isEnabled());
    EXPECT_TRUE(w.Resumex->isEnabled());
    w.Resumex->trigger();
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(w.cmdPause->text(), "Pause");
    EXPECT_TRUE(w.Pause->isEnabled());
    EXPECT_FALSE(w.Resumex->isEnabled());
    // The Pause button keeps the menu's items in step too.
    QTest::mouseClick(w.cmdPause, Qt::LeftButton);
    EXPECT_FALSE(w.Pause->isEnabled());
    EXPECT_TRUE(w.Resumex->isEnabled());
    QTest::mouseClick(w.cmdPause, Qt::LeftButton);

    w.Stopx->trigger();
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_EQ(device.MediaStatus(), 0);
    w.Playx->trigger();
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(w.Statusx->text(), "STATUS: Playing");

    // A skip from the menu hides the window after starting the next file.
    w.SkipNext->trigger();
    EXPECT_TRUE(Playing().endsWith("b.mp3"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Pop_Up_Active);
    w.Restore->trigger();
    w.SkipPrev->trigger();
    EXPECT_TRUE(Playing().endsWith("a.mp3"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Pop_Up_Active);

    // Select Audio File asks for an MP3; cancelled, nothing changes.
    const auto dialogsBefore = dialogs.shown.size();
    w.SelectAudioFile->trigger();
    ASSERT_EQ(dialogs.shown.size(), dialogsBefore + 1);
    EXPECT_EQ(dialogs.shown.back().filter, "mp3 audio files (*.mp3)|*.mp3");
    EXPECT_TRUE(Playing().endsWith("a.mp3"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TrayTest, ShuffleAndRepeatItemsAndTheirBoxesAreTwins) {
    auto& w = Start();
    const std::vector<std::tuple<QAction*, QCheckBox*, QString>> twins = {
        {w.Shufflex, w.chk_Shuffle, "Shuffle Play"}, {w.Repeat, w.chk_Repeat, "Repeat Play"}};
    for (const auto& [item, box, setting] : twins) {
        SCOPED_TRACE(setting.toStdString());
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(item->text(), setting + " = ON");
        EXPECT_EQ(box->text(), setting + " = ON");
        item->trigger();
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(item->text(), setting + " = OFF");
        EXPECT_EQ(box->text(), setting + " = OFF");
        // The box moves the item's check mark and caption.
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(item->text(), setting + " = ON");
    }
}

TEST_F(TrayTest, AdjustVolumeAndRestoreShowAndHideTheVolumeWindowByTheMainWindow) {
    auto& w = Start();
    auto& volume = w.Volume_Form();
    // Shown main window: Adjust Volume only hides the volume window.
    w.AdjustVolume->trigger();
    EXPECT_FALSE(volume.isVisible());
    w.cmd_Send_to_Tray_Click();
    w.AdjustVolume->trigger();
    EXPECT_TRUE(volume.isVisible());
    EXPECT_TRUE(volume.isEnabled());
    w.AdjustVolume->trigger();
    EXPECT_TRUE(volume.isVisible());
    // Restore hides it again and brings the main window back.
    w.Restore->trigger();
    EXPECT_FALSE(volume.isVisible());
    EXPECT_FALSE(volume.isEnabled());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEnabled());
    volume.Show_Window();
    w.AdjustVolume->trigger();
    EXPECT_FALSE(volume.isVisible());
}

TEST_F(TrayTest, UnloadDeletesTheIconAfterUnloadingTheOtherWindows) {
    auto& w = Start();
    w.cmd_Send_to_Tray_Click();
    w.About->trigger();
    w.About_Form().cmdOK_Click();
    ASSERT_TRUE(w.About_Loaded());
    ASSERT_TRUE(tray.shown);
    w.Exit->trigger();
    EXPECT_FALSE(tray.shown);
    EXPECT_EQ(tray.requests.back(), Message::Delete);
    EXPECT_FALSE(w.About_Loaded());
    EXPECT_FALSE(w.Volume_Form().isVisible());
}

TEST_F(TrayTest, HelpAboutAndFeaturesOpenFromTheMainWindow) {
    viewer.found = false;
    auto& w = Start();
    QTest::mouseClick(w.cmd_Help, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Not Able to Locate Adobe Reader Version 8");

    QTest::mouseClick(w.cmd_About, Qt::LeftButton);
    auto& about = w.About_Form();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(w.isEnabled());
    // About's picture is the program's icon.
    ASSERT_NE(about.picIcon->pixmap().cacheKey(), QPixmap().cacheKey());
    EXPECT_FALSE(about.picIcon->pixmap().isNull());
    QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(w.isEnabled());

    // From the tray the hidden main window stays hidden, and OK clears Pop_Up_Active.
    w.cmd_Send_to_Tray_Click();
    w.About->trigger();
    EXPECT_TRUE(w.Pop_Up_Active);
    EXPECT_TRUE(about.isVisible());
    QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(w.Pop_Up_Active);
    EXPECT_FALSE(w.isVisible());
    w.Restore->trigger();

    // A double click on the window's background opens the Features window.
    EXPECT_FALSE(w.Features_Loaded());
    QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(w.width() - 5, w.height() - 5));
    ASSERT_TRUE(w.Features_Loaded());
    EXPECT_TRUE(w.Features_Form().isVisible());
    EXPECT_FALSE(w.isEnabled());
    QTest::mouseClick(w.Features_Form().Command1, Qt::LeftButton);
    EXPECT_TRUE(w.isEnabled());
}

} // namespace
} // namespace tunvera::test
