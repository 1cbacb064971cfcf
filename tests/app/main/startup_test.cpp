// Start-up: each failed check shows its message and ends the program; a machine that passes
// gets the window in its Start state. The host's instance lock and the Qt file dialogs.

#include "app/main/timeline.h"
#include "platform/mci/mciport.h"
#include "platform/system/system.h"
#include "windowfixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <optional>

namespace tunvera::test {
namespace {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::MessageBox;

TEST_F(MainWindowTest, EachFailedStartUpCheckShowsItsMessageAndEndsTheProgram) {
    const MessageBox sound{"Sound Card Test",
                           "Your system can not play sound Files.\r\nThis program requires a "
                           "properly working\r\nsound card.",
                           Buttons::OkOnly, Icon::Information};
    const MessageBox instance{"Another Copy of 'Tunvera' is already running...",
                              "Only one instance of 'Tunvera is allowed"};
    const MessageBox screen{"START-UP ERROR: Screen size settings",
                            "Screen size must be 1024 x 768 or greater. 32-bit color preferred"};
    const MessageBox os{
        "START-UP ERROR: Windows Operating System",
        "This program requires Microsoft Windows XP Service Pack 2 Or Windows Vista"};
    const struct {
        const char* name;
        std::function<void(ScriptedSystem&)> set;
        std::optional<MessageBox> message;
    } cases[] = {
        {"no output", [](ScriptedSystem& s) { s.outputs = 0; }, sound},
        {"no output and another copy",
         [](ScriptedSystem& s) {
             s.outputs = 0;
             s.anotherInstance = true;
         },
         sound},
        {"another copy", [](ScriptedSystem& s) { s.anotherInstance = true; }, instance},
        {"narrow",
         [](ScriptedSystem& s) {
             s.screen = {1023, 768};
         },
         screen},
        {"low",
         [](ScriptedSystem& s) {
             s.screen = {1024, 767};
         },
         screen},
        {"Windows 2000",
         [](ScriptedSystem& s) {
             s.os = {5.0f, 2, 2195};
         },
         os},
        {"XP not NT",
         [](ScriptedSystem& s) {
             s.os = {5.01f, 1, 2600};
         },
         os},
        {"XP early build",
         [](ScriptedSystem& s) {
             s.os = {5.01f, 2, 2599};
         },
         os},
        {"XP",
         [](ScriptedSystem& s) {
             s.os = {5.01f, 2, 2600};
         },
         std::nullopt},
        {"Vista",
         [](ScriptedSystem& s) {
             s.os = {6.0f, 2, 6000};
         },
         std::nullopt},
        // Above XP neither the family nor the build is asked; at XP a later family passes.
        {"above XP, not NT, early build",
         [](ScriptedSystem& s) {
             s.os = {5.02f, 1, 0};
         },
         std::nullopt},
        {"XP of a later family",
         [](ScriptedSystem& s) {
             s.os = {5.01f, 3, 0};
         },
         std::nullopt},
        {"just below XP",
         [](ScriptedSystem& s) {
             s.os = {5.0099f, 2, 9999};
         },
         os},
        // The level this machine reports passes.
        {"this machine",
         [](ScriptedSystem& s) { s.os = platform::system::HostSystem().OperatingSystem(); },
         std::nullopt},
        {"smallest screen",
         [](ScriptedSystem& s) {
             s.screen = {1024, 768};
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSystem machine;
        c.set(machine);
        ScriptedMessageBoxes shown;
        app::main::frmMain w(
            {shown, dialogs, machine, volumes, viewer, tray, platform::mci::DeviceTablePort()});
        EXPECT_EQ(w.Form_Load(), !c.message.has_value());
        EXPECT_EQ(w.isVisible(), !c.message.has_value());
        ASSERT_EQ(shown.shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(shown.shown.front(), *c.message);
        }
    }
}

// The colour a label's text is drawn in: its most saturated pixel for a coloured text, its
// darkest for a grey one, where a glyph covers the whole pixel.
QColor TextColourOf(QLabel* label, bool saturated) {
    const QImage image = label->grab().toImage();
    QColor best = QColor(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (saturated ? pixel.hsvSaturation() * 256 + (255 - pixel.value()) / 4 >
                                best.hsvSaturation() * 256 + (255 - best.value()) / 4
                          : pixel.value() < best.value())
                best = pixel;
        }
    return best;
}

TEST_F(MainWindowTest, CaptionsAreDrawnGreyAndTheNetworkMarkBoldRed) {
    auto& w = Start();
    QLabel* caption = nullptr;
    for (QLabel* label : w.findChildren<QLabel*>())
        if (label->text() == "File Location:") caption = label;
    ASSERT_NE(caption, nullptr);
    // CSS grey, give or take the blending's rounding.
    const QColor grey = TextColourOf(caption, false);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_NEAR(grey.red(), 0x80, 3);
    // Black where it is not grey.
    w.label_FileLocation->setText("C:\\a.mp3");
    EXPECT_EQ(TextColourOf(w.label_FileLocation, false), QColor(Qt::black));

    w.label_NETWORK->show();
    EXPECT_TRUE(w.label_NETWORK->font().bold());
    EXPECT_EQ(TextColourOf(w.label_NETWORK, true), QColor(Qt::red));
    // Bold: wider than the same text in the window's own weight.
    QLabel plain("NETWORK", &w);
    EXPECT_GT(w.label_NETWORK->fontMetrics().horizontalAdvance("NETWORK"),
              plain.fontMetrics().horizontalAdvance("NETWORK"));
}

// The window's and the tray's picture: the program's icon in each size it is drawn at.
TEST_F(MainWindowTest, TheProgramsIconHasItsThreeSizesDrawn) {
    auto& w = Start();
    EXPECT_EQ(w.Image1.availableSizes(), (QList<QSize>{{32, 32}, {64, 64}, {256, 256}}));
    for (const int side : {32, 64, 256}) {
        const QImage image = w.Image1.pixmap(side, side).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        // Drawn: neither empty nor one flat colour.
        EXPECT_NE(image.pixel(side / 2, side / 2), image.pixel(0, 0)) << side;
    }
    EXPECT_EQ(w.windowIcon().cacheKey(), w.Image1.cacheKey());
}

TEST_F(MainWindowTest, StartsInTheStartState) {
    auto& w = Start();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w.windowTitle(), "Tunvera");
    EXPECT_EQ(Status(), "STATUS: Stopped");
    EXPECT_EQ(w.size(), QSize(599, 583));
    EXPECT_EQ(TransportButtons(), "00000");
    EXPECT_EQ(w.cmdPause->text(), "Pause");
    EXPECT_FALSE(w.cmd_Edit_MP3_Tag->isEnabled());
    EXPECT_FALSE(w.cmd_Save_MP3_Data->isEnabled());
    for (const QPushButton* b : {w.cmdPick, w.cmd_Select_Playlist, w.Command1, w.cmd_Send_to_Tray,
                                 w.cmd_Help, w.cmd_About, w.cmd_Exit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.label_FileLocation->text(), "");
    EXPECT_FALSE(w.label_NETWORK->isVisible());
    EXPECT_EQ(w.lblPos->text(), "0:00:00");
    EXPECT_EQ(w.lblTotal->text(), "0:00:00");
    EXPECT_EQ(w.label_TimeLine->text(), app::main::kTimeLineCaption);
    EXPECT_EQ(w.Label4->text(),
              "    0%            10%           20%         30%           40%           50%      "
              "    60%           70%          80%           90%        100%");
    EXPECT_FALSE(w.Timer1->isActive());
    for (const QTimer* t : {w.Timer3, w.Timer5, w.Timer6, w.Timer7})
        EXPECT_TRUE(t->isActive()) << t->objectName().toStdString();
    // Until the thumb is first let go, the tip tells the time under it; Timer2 itself ticks
    // only while the thumb is held, as the tip changes with the value alone in between.
    EXPECT_FALSE(w.Timer2->isActive());
    EXPECT_EQ(w.sld->toolTip(), "0:00:00");
    // The slider counts milliseconds and holds its value within its range, so the maximum is
    // raised first. 125000 ms is 125 s, shown as 0:02:05.
    w.sld->setMaximum(200000);
    w.sld->setValue(125000);
    EXPECT_EQ(w.sld->toolTip(), "0:02:05");
    w.sld_MouseDown();
    EXPECT_TRUE(w.Timer2->isActive());
    w.sld_MouseUp();
    EXPECT_FALSE(w.Timer2->isActive());
    // After the release the tip keeps its old text; 7000 would otherwise read 0:00:07.
    w.sld->setValue(7000);
    EXPECT_EQ(w.sld->toolTip(), "0:02:05");
    w.sld->setValue(0);
    EXPECT_EQ(w.Timer3->interval(), 1017);
    EXPECT_FALSE(w.Model().Queue_End_Reached());
    EXPECT_FALSE(w.Model().Play_Is_Active());
    for (const char* hidden : {"text_Artist", "text_Comments", "combo_Gerne", "text_Link"})
        EXPECT_FALSE(w.findChild<QWidget*>(hidden)->isVisible()) << hidden;
    EXPECT_EQ(w.findChild<QPushButton*>("cmd_Skip2PrevSel")->text(), "Skip to Prev. Selection");
    EXPECT_EQ(w.chk_Allow->text(), "Allow pesistance of Artist, Album, Year, Genre");
    // The labels of the five further fields lie beyond the window's right edge.
    EXPECT_GE(w.label_OriginalArtist->x(), w.width());
}

TEST(HostSystem, OneCopyHoldsTheInstanceLockUntilItEnds) {
    // A runtime folder of its own keeps the lock apart from a copy of the program that may be
    // running on this desktop.
    TempDir runtime("tunvera-runtime");
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, since the setenv below may invalidate the pointer getenv gave; afterwards
    // old is only compared with null.
    const std::string previous = old ? old : "";
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    {
        // The block ends the life of both objects, and with it the lock, before third asks.
        platform::system::HostSystem first;
        EXPECT_FALSE(first.AnotherInstanceRunning());
        // Asked again, the holder must not take its own lock for another copy.
        EXPECT_FALSE(first.AnotherInstanceRunning());
        platform::system::HostSystem second;
        EXPECT_TRUE(second.AnotherInstanceRunning());
    }
    platform::system::HostSystem third;
    EXPECT_FALSE(third.AnotherInstanceRunning());
    if (old)
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// Without a runtime folder of the user's own, the lock goes to a folder of the user's own, not
// to a shared temporary folder ($TMPDIR here), where another user could hold it first.
TEST(HostSystem, WithoutARuntimeFolderOfItsOwnTheLockStaysWithTheUser) {
    namespace fs = std::filesystem;
    TempDir dir("tunvera-lock");
    ScopedVariable temporary("TMPDIR", dir.path().string());
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all);
    fs::create_directory(dir / "private");
    fs::permissions(dir / "private", fs::perms::owner_all);
    fs::create_symlink(dir / "private", dir / "link");
    const std::pair<const char*, std::optional<std::string>> runtimes[] = {
        {"none", std::nullopt},
        {"relative", "runtime"},
        {"writable by others", (dir / "shared").string()},
        {"a link", (dir / "link").string()},
        {"missing", (dir / "missing").string()},
    };
    int n = 0;
    for (const auto& [what, runtime] : runtimes) {
        SCOPED_TRACE(what);
        const fs::path state = dir / ("state" + std::to_string(n++));
        ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
        ScopedVariable stateVariable("XDG_STATE_HOME", state.string());
        {
            platform::system::HostSystem first;
            EXPECT_FALSE(first.AnotherInstanceRunning());
            EXPECT_TRUE(fs::exists(state / "tunvera" / "tunvera.lock"));
            EXPECT_EQ(fs::status(state / "tunvera").permissions(), fs::perms::owner_all);
            platform::system::HostSystem second;
            EXPECT_TRUE(second.AnotherInstanceRunning());
        }
        EXPECT_FALSE(fs::exists(state / "tunvera" / "tunvera.lock"));
    }
    // A state folder that is a link, or open to others, is not the user's own either.
    ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", std::nullopt);
    fs::create_directory(dir / "linked");
    fs::create_symlink(dir / "private", dir / "linked" / "tunvera");
    ScopedVariable linked("XDG_STATE_HOME", (dir / "linked").string());
    EXPECT_EQ(platform::system::InstanceLockFolder(), std::nullopt);
    fs::create_directory(dir / "open");
    fs::create_directory(dir / "open" / "tunvera");
    fs::permissions(dir / "open" / "tunvera", fs::perms::all);
    ScopedVariable open("XDG_STATE_HOME", (dir / "open").string());
    EXPECT_EQ(platform::system::InstanceLockFolder(), std::nullopt);
}

} // namespace
} // namespace tunvera::test
