// Every window of the program as a person meets it at the desktop's default font: no caption is
// cut off, and no control is known to assistive tools by its object name.

#include "app/manager/formprogress.h"
#include "app/manager/formselected.h"
#include "managerfixture.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>

namespace tunvera::test {
namespace {

QString Drawn(QString caption) {
    caption.replace("&&", "\x01");
    caption.remove(u'&');
    return caption.replace(u'\x01', u'&');
}

QString Where(const QWidget* control) {
    return control->window()->objectName() + "." + control->objectName() + " \"" +
           (qobject_cast<const QLabel*>(control) ? static_cast<const QLabel*>(control)->text()
            : qobject_cast<const QAbstractButton*>(control)
                ? static_cast<const QAbstractButton*>(control)->text()
                : QString()) +
           "\"";
}

// The controls whose caption the style would clip, measured as the style lays them out.
QStringList CutOff(QWidget* window) {
    QStringList cut;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window) continue;
        const QFontMetrics metrics = control->fontMetrics();
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            if (button->text().isEmpty()) continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
            const QRect inside =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // Text that touches the frame reads as cut off too.
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
            const int width = metrics.horizontalAdvance(Drawn(button->text()));
            if (width + margin > inside.width())
                cut << Where(button) +
                           QString(" needs %1 px, has %2").arg(width + margin).arg(inside.width());
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect text =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            const int width = metrics.horizontalAdvance(Drawn(box->text()));
            if (width > text.width())
                cut << Where(box) + QString(" needs %1 px, has %2").arg(width).arg(text.width());
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->text().isEmpty()) continue;
            const QRect inside = label->contentsRect();
            const QRect needed = metrics.boundingRect(
                inside.left(), inside.top(), inside.width(), 10000,
                label->alignment() | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
            if (needed.width() > inside.width() || needed.height() > inside.height())
                cut << Where(label) + QString(" needs %1x%2 px, has %3x%4")
                                          .arg(needed.width())
                                          .arg(needed.height())
                                          .arg(inside.width())
                                          .arg(inside.height());
        }
    }
    return cut;
}

// Controls that assistive tools would call by their object name, or not at all.
QStringList Misnamed(QWidget* window) {
    QStringList wrong;
    const auto name = [](QObject* object) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(QAccessible::Name) : QString("<none>");
    };
    if (name(window) != window->windowTitle())
        wrong << window->objectName() + " is called \"" + name(window) + "\", not its title";
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window) continue;
        // A scroll area's own bars and views belong to it; the windows name the areas. The
        // selections window measures its entries in a box that is never shown.
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_") ||
            control->objectName() == "text_Test")
            continue;
        const QString called = name(control);
        const bool needsName =
            qobject_cast<QAbstractSlider*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control) ||
            qobject_cast<QAbstractItemView*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QProgressBar*>(control) || qobject_cast<QAbstractButton*>(control);
        if (called == control->objectName() || (needsName && called.isEmpty()))
            wrong << Where(control) + " is called \"" + called + "\"";
        // An empty label in a group box is known by the group's title until it shows a text.
        auto* label = qobject_cast<QLabel*>(control);
        auto* group =
            control->parentWidget() ? qobject_cast<QGroupBox*>(control->parentWidget()) : nullptr;
        if (label && called != label->text() &&
            !(label->text().isEmpty() && group && called == group->title()))
            wrong << Where(control) + " is called \"" + called + "\", not by its text";
    }
    return wrong;
}

class WindowsTest : public ManagerWindowTest {};

TEST_F(WindowsTest, EveryCaptionFitsAndEveryControlIsCalledWhatItShows) {
    // The desktop's default font, as the windows are seen on it.
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans");
    app::main::frmMain& main = Start();
    std::vector<QWidget*> windows{&main};
    const auto topLevel = [](const char* name) -> QWidget* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == name) return window;
        return nullptr;
    };
    windows.push_back(topLevel("frmAudioPlayer"));
    // Each pop-up disables the main window until it is closed.
    const auto close = [](QWidget* window, const char* button) {
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    };
    QTest::mouseClick(main.cmd_About, Qt::LeftButton);
    windows.push_back(topLevel("frmAbout"));
    close(windows.back(), "cmdOK");
    QTest::mouseDClick(&main, Qt::LeftButton, {}, QPoint(4, main.height() - 4));
    windows.push_back(topLevel("form_Features"));
    close(windows.back(), "Command1");
    app::manager::form_Playlist& manager = Open();
    windows.push_back(&manager);
    windows.push_back(manager.selections);
    app::manager::form_NEW_Playlist_name name(&manager);
    app::manager::form_progress_playlist_2 search(&manager);
    app::manager::form_progress_playlist validation(&manager);
    for (QWidget* window : {static_cast<QWidget*>(&name), static_cast<QWidget*>(&search),
                            static_cast<QWidget*>(&validation)})
        windows.push_back(window);
    search.setWindowTitle(".mp3/.m3u file search in progress");
    validation.setWindowTitle("VALIDATING .m3u files -- search in progress (Step 1 of 4)");
    for (QWidget* window : windows) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(CutOff(window), QStringList()) << window->objectName().toStdString();
        EXPECT_EQ(Misnamed(window), QStringList()) << window->objectName().toStdString();
    }
}

} // namespace
} // namespace tunvera::test
