// The transport on real MP3 files: pick and play, pause, resume, seek, stop, play again, the
// end of a single file, and files that cannot be played.

#include "app/main/timeline.h"
#include "platform/widgets/positionslider.h"
#include "windowfixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace tunvera::test {
namespace {

TEST_F(MainWindowTest, PickPlayPauseResumeSeekStopAndPlayAgain) {
    auto& w = Start();
    const std::string song = Mp3(MyMusic() + "\\song.mp3", 3.0);
    dialogs.answers = {song};
    QTest::mouseClick(w.cmdPick, Qt::LeftButton);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Open Audio File");
    EXPECT_EQ(dialogs.shown[0].initialFolder, MyMusic());
    EXPECT_EQ(dialogs.shown[0].filter, "mp3 audio files (*.mp3)|*.mp3");
    EXPECT_TRUE(dialogs.shown[0].fileMustExist);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w.label_FileLocation->text().toStdString(), song);
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(w.windowTitle(), "Tunvera  --  STATUS: Playing");
    EXPECT_EQ(TransportButtons(), "11111");
    EXPECT_TRUE(w.cmd_Edit_MP3_Tag->isEnabled());
    EXPECT_TRUE(w.Model().Play_Is_Active());
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(device.MediaStatus(), 1);
    const int length = device.MediaLength();
    EXPECT_GE(length, 2900);
    EXPECT_EQ(w.sld->maximum(), length);
    EXPECT_EQ(w.sld->tickInterval(), static_cast<int>(std::nearbyint(length / 10.0)));
    EXPECT_EQ(w.lblTotal->text(), "0:00:03");
    EXPECT_EQ(w.label_TimeLine->text(),
              app::main::Build_Time_Line(app::main::kTimeLineCaption, length));

    ASSERT_TRUE(WaitFor([&] { return w.sld->value() > 300; }));
    EXPECT_EQ(w.lblPos->text().left(5), "0:00:");

    QTest::mouseClick(w.cmdPause, Qt::LeftButton);
    EXPECT_EQ(w.cmdPause->text(), "Resume");
    EXPECT_EQ(Status(), "STATUS: Paused");
    EXPECT_EQ(w.windowTitle(), "Tunvera  --  STATUS: Paused");
    EXPECT_EQ(TransportButtons(), "00100");
    EXPECT_FALSE(w.cmd_Edit_MP3_Tag->isEnabled());
    EXPECT_EQ(device.MediaStatus(), 2);

    QTest::mouseClick(w.cmdPause, Qt::LeftButton);
    EXPECT_EQ(w.cmdPause->text(), "Pause");
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(TransportButtons(), "11111");
    EXPECT_TRUE(w.cmd_Edit_MP3_Tag->isEnabled());
    EXPECT_EQ(device.MediaStatus(), 1);

    // A click on the groove at about four fifths puts the thumb there and seeks.
    QTest::mouseClick(w.sld, Qt::LeftButton, {},
                      QPoint(w.sld->width() * 4 / 5, w.sld->height() / 2));
    const int target = w.sld->value();
    EXPECT_GT(target, length / 2);
    EXPECT_GE(device.MediaPosition(), target - 100);
    EXPECT_EQ(w.sld->toolTip().toStdString(),
              playerctl::cPlayer::SecondsAsTimeString(app::main::Ms_To_Seconds(target)));
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_FALSE(w.Timer2->isActive());

    QTest::mouseClick(w.cmdStop, Qt::LeftButton);
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_EQ(TransportButtons(), "11000");
    EXPECT_FALSE(w.Model().Play_Is_Active());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.sld->value(), 0);
    EXPECT_EQ(device.MediaStatus(), 0);

    QTest::mouseClick(w.cmdPlay, Qt::LeftButton);
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_LT(device.MediaPosition(), target);
    EXPECT_EQ(dialogs.shown.size(), 1u);

    // With an empty queue the end of the file only stops.
    ASSERT_TRUE(WaitFor([&] { return !w.Model().Play_Is_Active(); }));
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, PlayWithoutAFileAsksForOneAndCancellingLeavesThePlayingState) {
    auto& w = Start();
    QTest::mouseClick(w.cmdPick, Qt::LeftButton); // cancelled: nothing changes
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_EQ(TransportButtons(), "00000");
    // The slot is called directly because all five buttons are disabled here, and a disabled
    // button ignores a mouse click.
    w.cmdPlay_Click();
    // One dialog came from Pick and one from Play, both cancelled since no answer was scripted.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(Status(), "STATUS: Playing");
    EXPECT_EQ(TransportButtons(), "11111");
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.label_FileLocation->text(), "");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, AFileThatCannotBePlayedIsReportedAndNothingPlays) {
    auto& w = Start();
    const std::string bad = MyMusic() + "\\noise.mp3";
    // The content is one repeated byte that is never 0xFF, the value an MPEG audio frame header
    // starts with, so no frame can be found.
    world.MakeFile(bad, std::string(5000, '\x5a'));
    dialogs.answers = {bad};
    w.cmdPick_Click();
    ASSERT_EQ(Titles(), std::vector<std::string>{"ERROR opening media"});
    EXPECT_EQ(boxes.shown[0].text, "Media is corrupt - unable to open");
    EXPECT_EQ(w.label_FileLocation->text().toStdString(), bad);
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_FALSE(w.Timer1->isActive());

    // Play of the same file: the same message, and the transport stops.
    w.cmdPlay_Click();
    // Titles returns all boxes shown so far, so two equal entries mean one report for each
    // attempt.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ERROR opening media", "ERROR opening media"}));
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_FALSE(w.Model().Play_Is_Active());
    EXPECT_FALSE(w.Timer1->isActive());
}

TEST_F(MainWindowTest, FilesWithoutAnEncoderInfoFramePlayToTheirEnd) {
    auto& w = Start();
    const std::vector<std::pair<std::string, Mp3Shape>> files = {
        {"cbr.mp3", {.seconds = 1.5, .kbps = 128, .infoFrame = false}},
        {"vbr.mp3", {.seconds = 1.5, .kbps = 0, .infoFrame = false}},
    };
    for (const auto& [name, shape] : files) {
        SCOPED_TRACE(name);
        const std::string song = MyMusic() + "\\" + name;
        std::filesystem::create_directories(world.Host(song).parent_path());
        MakeMp3(world.Host(song), shape);
        dialogs.answers = {song};
        w.cmdPick_Click();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(Status(), "STATUS: Playing");
        const int length = device.MediaLength();
        EXPECT_NEAR(length, 1500, 90);
        EXPECT_EQ(w.label_TimeLine->text(),
                  app::main::Build_Time_Line(app::main::kTimeLineCaption, length));
        ASSERT_TRUE(WaitFor([&] { return !w.Model().Play_Is_Active(); }));
        EXPECT_EQ(Status(), "STATUS: Stopped");
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(MainWindowTest, AFileGoneBeforePlayIsReportedAndForgotten) {
    auto& w = Start();
    const std::string song = Mp3(MyMusic() + "\\gone.mp3");
    dialogs.answers = {song};
    w.cmdPick_Click();
    w.cmdStop_Click();
    std::filesystem::remove(world.Host(song));
    w.cmdPlay_Click();
    ASSERT_EQ(Titles(), std::vector<std::string>{"ERROR: can not locate source file"});
    EXPECT_EQ(
        boxes.shown[0].text,
        "An error has ocurred finding a sorce MP3 file\r\nThis error can occur when the source "
        "file\r\nhas been 'moved' to another location, or\r\nhas been 'deleted' from the "
        "location, or\r\nhas been 'renamed'.\r\n\r\nPLAYLIST FILE: \r\nSOURCE FILE: " +
            song +
            "\r\n\r\nit is recommended that you run 'VALIDATE' in\r\nPlaylist Manager to verify "
            "and rebuild the .m3u files");
    EXPECT_EQ(w.label_FileLocation->text(), "");
    // The timers stay suspended after the message.
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.Timer3->isActive());
    EXPECT_FALSE(w.Timer5->isActive());
}

// The slider repaints only where its thumb was and is: what is on the screen must still be the
// whole slider at its value, step after step, after a jump and for a file of another length,
// whichever way the slider runs.
TEST(PositionSlider, TheScreenShowsTheThumbAtItsValueAfterEveryStep) {
    // Right-to-left layout and inverted appearance each mirror the thumb's path, so the repainted
    // area must be mirrored with it.
    const struct {
        Qt::LayoutDirection direction;
        bool inverted;
    } cases[] = {{Qt::LeftToRight, false}, {Qt::RightToLeft, false}, {Qt::LeftToRight, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " inverted " << c.inverted);
        QWidget window;
        window.setLayoutDirection(c.direction);
        window.resize(600, 60);
        platform::widgets::PositionSlider slider(&window);
        slider.setInvertedAppearance(c.inverted);
        slider.setTickPosition(QSlider::TicksBelow);
        slider.setGeometry(10, 10, 565, 29);
        slider.setRange(0, 150000);
        slider.setTickInterval(15000);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Pending paints are processed first, then the pixels are taken from the screen. Rendering
        // the widget afresh would hide remains of an old thumb. One common format makes the images
        // comparable.
        const auto shown = [&] {
            QCoreApplication::processEvents();
            return window.screen()
                ->grabWindow(window.winId(), slider.x(), slider.y(), slider.width(),
                             slider.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // The same slider painted whole.
        const auto whole = [&] {
            // An update without a rectangle schedules the entire widget, which gives the reference
            // image.
            slider.update();
            return shown();
        };
        whole(); // the first paint of a new window differs in shades not ours
        // At 150000 over 565 pixels, one pixel is about 265 units, so many steps of 100 leave the
        // thumb in place. Comparing at multiples of 7500 gives 21 comparisons for the first length
        // and 13 for the second. Lowering the maximum also clamps the old value of 150000 to
        // 90001.
        for (const int length : {150000, 90001}) {
            slider.setMaximum(length);
            for (int value = 0; value <= length; value += 100) {
                slider.setValue(value);
                QCoreApplication::processEvents(); // painted at every step, as the poll's ticks are
                if (value % 7500 == 0) {
                    // The screen must be grabbed before whole() runs, because the full repaint
                    // would wipe out any remains the test is looking for.
                    const QImage screen = shown();
                    ASSERT_EQ(screen, whole()) << length << " " << value;
                }
            }
        }
        // A single jump back from 90000 leaves the old and new thumb areas far apart.
        slider.setValue(20000);
        const QImage screen = shown();
        EXPECT_EQ(screen, whole());
    }
}

TEST_F(MainWindowTest, ExitStopsThePlayerAndEndsTheProgram) {
    auto& w = Start();
    dialogs.answers = {Mp3(MyMusic() + "\\song.mp3", 2.0)};
    w.cmdPick_Click();
    ASSERT_EQ(device.MediaStatus(), 1);
    // The program ends when its event loop does: the click comes from within a running loop,
    // which a watchdog would end with another code if Exit left it running. As in the program,
    // closing the last window alone ends nothing.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.cmd_Exit, Qt::LeftButton); });
    QTimer::singleShot(10000, &w, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(device.MediaStatus(), 0);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.Timer2->isActive());
}

// Presses that arrive while a command runs wait for it, and are checked against their buttons
// when their turn comes: a Pause after a Stop that waited with it is dropped.
TEST_F(MainWindowTest, PressesThatWaitedAreCheckedWhenTheirTurnComes) {
    viewer.found = false;
    auto& w = Start();
    dialogs.answers = {Mp3(MyMusic() + "\\song.mp3", 10.0)};
    w.cmdPick_Click();
    ASSERT_EQ(Status(), "STATUS: Playing");
    // Under Help's message box, which stays up 300 ms.
    QTimer::singleShot(50, &w, [&] {
        for (QPushButton* button : {w.cmd_Skip2NextSel, w.cmdStop, w.cmdPause})
            QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(w.cmd_Help, Qt::LeftButton);
    ASSERT_EQ(Titles(), std::vector<std::string>{"Not Able to Locate Adobe Reader Version 8"});
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_EQ(TransportButtons(), "11000");
    EXPECT_EQ(w.cmdPause->text(), "Pause");
}

// A hold of the timers inside another gives back what ran before the first.
TEST_F(MainWindowTest, ATimerHoldInsideAnotherKeepsTheStatesFromBeforeTheFirst) {
    auto& w = Start();
    dialogs.answers = {Mp3(MyMusic() + "\\song.mp3", 5.0)};
    w.cmdPick_Click();
    ASSERT_TRUE(w.Timer1->isActive());
    w.Suspend_Timers();
    w.Suspend_Timers();
    w.Resume_Timers();
    EXPECT_FALSE(w.Timer1->isActive());
    w.Resume_Timers();
    for (const QTimer* timer : {w.Timer1, w.Timer3, w.Timer5})
        EXPECT_TRUE(timer->isActive()) << timer->objectName().toStdString();
}

// Quit from the media controls under a message box, with a file from outside waiting for its
// turn: the program ends, and what waited never reaches the windows that are gone.
TEST_F(MainWindowTest, QuitUnderAMessageBoxDropsWhatWaits) {
    auto& w = Start();
    world.MakeFile("C:\\bad.mp3", std::string(5000, '\x5a'));
    const std::string song = Mp3("C:\\song.mp3", 2.0);
    world.MakeFile("C:\\list.m3u", "song.mp3\r\n");
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, &w, [&] { w.Model().Play_Audio_File("C:\\bad.mp3"); });
    // Under the box, which stays up 300 ms: a playlist handed in, then Quit.
    QTimer::singleShot(50, &w, [&] { w.Model().Play_Playlist_File("C:\\list.m3u"); });
    QTimer::singleShot(100, &w, [&] { w.Model().Exit(); });
    QTimer::singleShot(10000, &w, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR opening media"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Model().Queue().isEmpty());
    EXPECT_EQ(device.MediaStatus(), 0);
    EXPECT_FALSE(w.Timer1->isActive());
}

} // namespace
} // namespace tunvera::test
