// The X selection's middle-click paste into the limited edit boxes. Its own program on the X
// display the test run provides, because Qt's offscreen platform has no selection.

#include "platform/widgets/limitededits.h"
#include "qtprint.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tunvera::platform::widgets {
namespace {

TEST(LimitedEdits, AMiddleClickPasteIsHeldToTheLimit) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    LimitedLineEdit line(4, nullptr);
    LimitedTextEdit text(4, nullptr);
    line.show();
    text.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&text));
    clipboard->setText("20245678", QClipboard::Selection);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection) == "20245678"; }));

    QTest::mouseClick(&line, Qt::MiddleButton);
    EXPECT_EQ(line.text(), "2024");
    QTest::mouseClick(text.viewport(), Qt::MiddleButton);
    EXPECT_EQ(text.toPlainText(), "2024");
    // The program's own filling is not limited.
    line.setText("123456");
    EXPECT_EQ(line.text(), "123456");
}

} // namespace
} // namespace tunvera::platform::widgets

int main(int argc, char** argv) {
    // Without a display only the test list can be given (at build time); the test then fails.
    setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") ? "xcb" : "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
