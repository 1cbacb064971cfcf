// Message boxes shown as real QMessageBox windows on Qt's offscreen platform, answered by
// pressing their buttons or keys.

#include "platform/ui/qtmessageboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace tunvera::platform::ui {
namespace {

// Shows each box modally and answers it from a timer that fires inside the box's own event loop,
// since Show returns only once the box is answered. ShowAndAct copies what the live QMessageBox
// displays into a Seen, then runs the action made by Click, PressEscape or the test itself. The
// copy must come first, because the action closes the box. The tests compare the copy and the
// returned Answer afterwards.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
};

// Shows the box and, once it is up, notes what it shows and lets `act` answer it.
Answer ShowAndAct(const MessageBox& box, Seen& seen, const std::function<void(QMessageBox&)>& act) {
    QTimer poll;
    // Capturing by reference is sound because Show blocks: the timer, seen and act all last until
    // the box has been answered.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // An early tick may find no box, or one not yet on screen. It returns with the timer still
        // running, and the next tick tries again 10 ms later.
        if (!shown || !shown->isVisible()) return;
        // Stopped before acting, so that a later tick cannot act on the same box twice.
        poll.stop();
        // The values follow the member order of Seen. The default button is turned back into its
        // enum value, so it can be compared without the widget.
        seen = {shown->windowTitle(),
                shown->text(),
                shown->icon(),
                shown->standardButtons(),
                shown->standardButton(shown->defaultButton()),
                shown->textFormat()};
        act(*shown);
    });
    // Must start before Show, as no line after that call runs while the box is open.
    poll.start(10);
    return QtMessageBoxes().Show(box);
}

std::function<void(QMessageBox&)> Click(QMessageBox::StandardButton button) {
    // The button is captured by value because the returned function outlives this call.
    // QMessageBox gives null for a button it lacks, so a case may click only one of its
    // expectedButtons.
    return [button](QMessageBox& box) { box.button(button)->click(); };
}

std::function<void(QMessageBox&)> PressEscape() {
    return [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
}

TEST(QtMessageBoxes, ShowWhatTheyAreGivenAndAnswerTheButtonPressed) {
    using QB = QMessageBox;
    const struct {
        Buttons buttons;
        Icon icon;
        // Given by place within the set, and expected as a button: Second of Abort, Retry and
        // Ignore is Retry.
        DefaultButton defaultButton;
        QMessageBox::StandardButtons expectedButtons;
        QMessageBox::Icon expectedIcon;
        QMessageBox::StandardButton expectedDefault;
        std::function<void(QMessageBox&)> act;
        Answer answer;
    } cases[] = {
        {Buttons::OkOnly, Icon::Information, DefaultButton::First, QB::Ok, QB::Information, QB::Ok,
         Click(QB::Ok), Answer::Ok},
        {Buttons::OkOnly, Icon::Critical, DefaultButton::First, QB::Ok, QB::Critical, QB::Ok,
         PressEscape(), Answer::Ok},
        {Buttons::YesNo, Icon::Question, DefaultButton::Second, QB::Yes | QB::No, QB::Question,
         QB::No, Click(QB::Yes), Answer::Yes},
        {Buttons::YesNo, Icon::Exclamation, DefaultButton::First, QB::Yes | QB::No, QB::Warning,
         QB::Yes, PressEscape(), Answer::No},
        {Buttons::YesNoCancel, Icon::None, DefaultButton::Third, QB::Yes | QB::No | QB::Cancel,
         QB::NoIcon, QB::Cancel, PressEscape(), Answer::Cancel},
        {Buttons::OkCancel, Icon::Information, DefaultButton::First, QB::Ok | QB::Cancel,
         QB::Information, QB::Ok, Click(QB::Cancel), Answer::Cancel},
        {Buttons::AbortRetryIgnore, Icon::Critical, DefaultButton::Second,
         QB::Abort | QB::Retry | QB::Ignore, QB::Critical, QB::Retry, Click(QB::Ignore),
         Answer::Ignore},
        {Buttons::RetryCancel, Icon::Exclamation, DefaultButton::First, QB::Retry | QB::Cancel,
         QB::Warning, QB::Retry, Click(QB::Retry), Answer::Retry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        Seen seen;
        // The text mixes line breaks that must change with a double space, a backslash, tags and
        // an accented letter that must not.
        const MessageBox box{"Device is not available",
                             "Line one\r\n\r\nLine  three: C:\\<b>Música</b>", c.buttons, c.icon,
                             c.defaultButton};
        // Runs first, as it fills seen for the checks below.
        EXPECT_EQ(ShowAndAct(box, seen, c.act), c.answer);
        EXPECT_EQ(seen.title.toStdString(), box.title);
        EXPECT_EQ(seen.text.toStdString(), "Line one\n\nLine  three: C:\\<b>Música</b>");
        // With automatic detection the tags could turn the text into rich text, which would hide
        // them and fold the double space.
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.icon, c.expectedIcon);
        EXPECT_EQ(seen.buttons, c.expectedButtons);
        EXPECT_EQ(seen.defaultButton, c.expectedDefault);
    }
}

// More lines than a box should hold wait behind its "Show Details..." button.
TEST(QtMessageBoxes, DetailsWaitBehindTheirButton) {
    QString details;
    Seen seen;
    const MessageBox box{"ERROR: Playlist file", "Unable to write the playlist files:\r\nC:\\a.m3u",
                         Buttons::OkOnly,        Icon::None,
                         DefaultButton::First,   "C:\\b.m3u\r\nC:\\c.m3u\r\n"};
    EXPECT_EQ(ShowAndAct(box, seen,
                         [&](QMessageBox& shown) {
                             // Read while the box is still up, since Seen has no member for it and
                             // the window is gone after Show.
                             details = shown.detailedText();
                             shown.button(QMessageBox::Ok)->click();
                         }),
              Answer::Ok);
    // Details get the same change from CR LF to LF as the text, and the last line break is kept.
    EXPECT_EQ(details, "C:\\b.m3u\nC:\\c.m3u\n");
    EXPECT_EQ(seen.text, "Unable to write the playlist files:\nC:\\a.m3u");
}

} // namespace
} // namespace tunvera::platform::ui
