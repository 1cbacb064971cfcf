// The start-up screen check on a scaled desktop: a 1920x1080 screen at 150 % is large enough.
// Its own program, because the screen is fixed when the application starts.

#include "platform/system/system.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace tunvera::test {
namespace {

TEST(HostSystem, TheScreenSizeIsInDevicePixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The scaled desktop's own view: 1280x720 device-independent pixels.
    ASSERT_EQ(screen->size(), QSize(1280, 720));
    platform::system::HostSystem system;
    const auto size = system.PrimaryScreenSize();
    EXPECT_EQ(size.width, 1920);
    EXPECT_EQ(size.height, 1080);
}

} // namespace
} // namespace tunvera::test

int main(int argc, char** argv) {
    tunvera::test::TempDir dir("tunvera-screen");
    const auto config = dir / "screens.json";
    std::ofstream(config) << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920,
                                 "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    setenv("QT_SCALE_FACTOR", "1.5", 1);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
