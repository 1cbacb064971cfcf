// The platforms' settings: set for the opening of the display only, and a user's own values
// kept throughout.

#include "platform/ui/display.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace tunvera::platform::ui {
namespace {

constexpr const char* kX = "QT_XCB_NO_MITSHM";
constexpr const char* kWayland = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";

TEST(Display, TheSettingsLastUntilTheDisplayIsOpenAndAUsersValuesStay) {
    qunsetenv(kX);
    qunsetenv(kWayland);
    PrepareDisplay();
    EXPECT_EQ(qgetenv(kX), "1");
    EXPECT_EQ(qgetenv(kWayland), "none");
    DisplayOpened();
    EXPECT_FALSE(qEnvironmentVariableIsSet(kX));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kWayland));

    qputenv(kX, "0");
    qputenv(kWayland, "wayland-egl");
    PrepareDisplay();
    DisplayOpened();
    EXPECT_EQ(qgetenv(kX), "0");
    EXPECT_EQ(qgetenv(kWayland), "wayland-egl");
    qunsetenv(kX);
    qunsetenv(kWayland);
}

} // namespace
} // namespace tunvera::platform::ui
