// Qt's dialogs over the drive map, with no portal on the bus: they start in a drive's folder and
// answer in Windows form; a file that exists is the program's question, not Qt's.

#include "driveworld.h"
#include "platform/ui/qtfiledialogs.h"
#include "scriptedmessageboxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace tunvera::platform::ui {
namespace {

TEST(QtFileDialogs, SavingOverAFileThatExistsAsksNothingOfItsOwn) {
    test::DriveWorld world("C={root}/C");
    world.MakeFile("C:\\Saved\\mine.m3u", "old\r\n");
    test::ScriptedMessageBoxes boxes;
    QtFileDialogs dialogs(boxes);
    bool accepted = false, asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            question->done(QMessageBox::No);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal);
                   dialog && dialog->isVisible()) {
            if (accepted) return dialog->reject();
            accepted = true;
            dialog->findChild<QLineEdit*>("fileNameEdit")
                ->setText(QString::fromStdString(world.Host("C:\\Saved\\mine.m3u").string()));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    poll.start(20);
    const std::string chosen =
        dialogs.Save({" Save a Playlist ...", "C:\\Saved", "m3u playlist files (*.m3u)|*.m3u", ""})
            .file;
    EXPECT_FALSE(asked);
    EXPECT_EQ(chosen, "C:\\Saved\\mine.m3u");
}

} // namespace
} // namespace tunvera::platform::ui

namespace tunvera::test {
namespace {

// Runs `act` on the file dialog once it is up, and returns what the dialog answered.
std::string WithDialog(platform::ui::QtFileDialogs& dialogs, const platform::ui::FileDialog& d,
                       const std::function<void(QFileDialog&)>& act) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (shown && shown->isVisible()) act(*shown);
    });
    poll.start(20);
    return dialogs.Open(d);
}

TEST(QtFileDialogs, StartInTheDrivesFolderAndAnswerWindowsPaths) {
    DriveWorld world("C={root}/C");
    world.MakeFile("C:\\My Music\\song.mp3");
    TempDir outside("tunvera-outside");
    std::ofstream(outside / "stray.mp3") << "x";
    ScriptedMessageBoxes boxes;
    platform::ui::QtFileDialogs dialogs(boxes);
    const platform::ui::FileDialog d{"Open Audio File", "C:\\My Music",
                                     "mp3 audio files (*.mp3)|*.mp3", "", true};

    std::vector<QString> seen;
    int round = 0;
    const std::string chosen = WithDialog(dialogs, d, [&](QFileDialog& shown) {
        if (++round > 2) return;
        seen = {shown.windowTitle(), shown.directory().absolutePath(),
                shown.nameFilters().join(";")};
        // First a file outside every drive, which is refused; then one on drive C:.
        const auto file = round == 1 ? outside / "stray.mp3" : world.Host("C:\\My Music\\song.mp3");
        // Typed into the name box, as a user would.
        shown.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.string()));
        QMetaObject::invokeMethod(&shown, "accept");
    });
    EXPECT_EQ(chosen, "C:\\My Music\\song.mp3");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Open Audio File");
    EXPECT_EQ(seen[1], QString::fromStdString(world.Host("C:\\My Music").string()));
    EXPECT_EQ(seen[2], "mp3 audio files (*.mp3)");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("stray.mp3"), std::string::npos);

    EXPECT_EQ(WithDialog(dialogs, d,
                         [](QFileDialog& shown) { QMetaObject::invokeMethod(&shown, "reject"); }),
              "");
    EXPECT_EQ(platform::ui::QtFileDialogs::NameFilters("Lists|*.m3u;*.M3U|All|*.*"),
              QStringList({"Lists (*.m3u *.M3U)", "All (*.*)"}));
}

} // namespace
} // namespace tunvera::test
