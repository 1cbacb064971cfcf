// The X connection's setting: set for the opening of the display only, and a user's own value
// kept throughout.

#include "platform/ui/display.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace tunvera::platform::ui {
namespace {

TEST(Display, TheXSettingLastsUntilTheDisplayIsOpenAndAUsersValueStays) {
    qunsetenv("QT_XCB_NO_MITSHM");
    Prepare_Display();
    EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), "1");
    Display_Opened();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));

    qputenv("QT_XCB_NO_MITSHM", "0");
    Prepare_Display();
    Display_Opened();
    EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), "0");
    qunsetenv("QT_XCB_NO_MITSHM");
}

} // namespace
} // namespace tunvera::platform::ui
