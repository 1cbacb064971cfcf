// The save dialog over the drive map: a file that exists is the program's question, not Qt's.

#include "driveworld.h"
#include "platform/ui/qtfiledialogs.h"
#include "scriptedmessageboxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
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
