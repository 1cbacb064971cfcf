// cPlayer on the process's own device table, playing real MP3 files into the sound server.

#include "platform/mci/mciport.h"
#include "playerctl/cplayer.h"
#include "testsupport.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

namespace {

using tunvera::platform::mci::DeviceTablePort;
using tunvera::test::MakeMp3;
using tunvera::test::TempDir;

// Plays generated MP3 files through cPlayer on the device table that the whole process shares, so
// lengths, positions and ends are real. The suite makes the files once, in a temporary directory
// that serves as drive C:. Open media belongs to the table and not to a player, so each test is
// followed by a reset from a throwaway player. Ends are found by polling: a MediaPosition call at
// the end raises StopPlay, which CountingHost counts and may answer by starting another file.
class CountingHost : public tunvera::playerctl::cPlayerEvents {
public:
    void StopPlay() override {
        ++stops;
        // The member is emptied before the call, so a handler may install a new one, or cause
        // another StopPlay, without being run again itself.
        if (auto once = std::exchange(onStopPlay, nullptr)) once();
    }
    int stops = 0;
    std::function<void()> onStopPlay; // runs at the next StopPlay only
};

class CPlayerSystemTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir("cadenzor");
        MakeMp3(*dir / "one.mp3", 1.0);
        MakeMp3(*dir / "three.mp3", 3.0);
        std::filesystem::create_directory(*dir / "Müsik");
        std::filesystem::copy_file(*dir / "one.mp3", *dir / "Müsik" / "ünï.mp3");
        setenv("TUNVERA_DRIVES", ("C=" + dir->path().string()).c_str(), 1);
    }
    static void TearDownTestSuite() {
        // Closes whatever is still open before the directory with its file is removed.
        tunvera::playerctl::cPlayer(DeviceTablePort()).MediaReset();
        delete dir;
    }
    void TearDown() override { tunvera::playerctl::cPlayer(DeviceTablePort()).MediaReset(); }

    // Polls as the main window does until StopPlay comes, at most `limit` polls of 50 ms.
    static std::int32_t PollToTheEnd(tunvera::playerctl::cPlayer& player, CountingHost& host, int limit) {
        // Counting from the present number lets a test call this again for its next file.
        const int stopsBefore = host.stops;
        // Stays -1 only if no poll is made. Otherwise the caller gets the last position read,
        // which is the one that raised StopPlay if the end came in time.
        std::int32_t position = -1;
        for (int i = 0; i < limit && host.stops == stopsBefore; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            position = player.MediaPosition();
        }
        return position;
    }

    static TempDir* dir;
};
TempDir* CPlayerSystemTest::dir = nullptr;

TEST_F(CPlayerSystemTest, TwoInstancesShareTheOneDevice) {
    tunvera::playerctl::cPlayer main(DeviceTablePort()), preview(DeviceTablePort());
    ASSERT_TRUE(main.OpenMedia("C:\\three.mp3"));
    // Read now, because opening the preview's file replaces this one for both players.
    const std::int32_t threeLength = main.MediaLength();
    ASSERT_TRUE(preview.OpenMedia("C:\\one.mp3"));
    const std::int32_t oneLength = preview.MediaLength();
    EXPECT_NEAR(threeLength, 3000, 60);
    EXPECT_NEAR(oneLength, 1000, 60);
    // The main window's player now reports on the preview's file.
    EXPECT_EQ(main.MediaLength(), oneLength);
    // A seek also starts playing, so the other instance reads status 1 although only this one was
    // told to seek.
    main.MediaSeek(500);
    EXPECT_EQ(preview.MediaStatus(), 1);
}

TEST_F(CPlayerSystemTest, PollingFindsTheEndAndAHandlerPlaysTheNextFile) {
    tunvera::playerctl::cPlayer player(DeviceTablePort());
    CountingHost host;
    player.SetEventSink(&host);
    ASSERT_TRUE(player.OpenMedia("C:\\one.mp3"));
    player.MediaPlay();
    host.onStopPlay = [&] {
        // This runs inside the MediaPosition call that found the end. A failed ASSERT here leaves
        // the lambda only, not the test.
        ASSERT_TRUE(player.OpenMedia("C:\\Müsik\\ünï.mp3"));
        player.MediaPlay();
    };
    PollToTheEnd(player, host, 200);
    ASSERT_EQ(host.stops, 1);
    EXPECT_EQ(player.MediaStatus(), 1);
    // The handler has been used up, so this second end is left stopped and the status below is 0.
    const std::int32_t last = PollToTheEnd(player, host, 200);
    ASSERT_EQ(host.stops, 2);
    EXPECT_EQ(last, player.MediaLength());
    EXPECT_EQ(player.MediaStatus(), 0);
}

TEST_F(CPlayerSystemTest, EveryKindOfMp3OpensWithItsLengthAndPollingFindsItsEnd) {
    tunvera::playerctl::cPlayer player(DeviceTablePort());
    CountingHost host;
    player.SetEventSink(&host);
    for (const auto& [name, shape] : tunvera::test::KindsOfMp3()) {
        SCOPED_TRACE(name);
        MakeMp3(*dir / (name + ".mp3"), shape);
        ASSERT_TRUE(player.OpenMedia("C:\\" + name + ".mp3"));
        const std::int32_t length = player.MediaLength();
        // The tolerance grows with the file: 6% is 60 ms for one second and 180 ms for three.
        EXPECT_NEAR(length, shape.seconds * 1000, shape.seconds * 1000 * 0.06);
        // Plays only the last half second, which keeps the wait short for every kind of file.
        player.MediaSeek(length - 500);
        const int stops = host.stops;
        EXPECT_EQ(PollToTheEnd(player, host, 200), length);
        EXPECT_EQ(host.stops, stops + 1);
        EXPECT_EQ(player.MediaStatus(), 0);
    }
}

TEST_F(CPlayerSystemTest, AFileThatCannotBeOpenedReadsZeroAndStopsOnEveryPoll) {
    tunvera::playerctl::cPlayer player(DeviceTablePort());
    CountingHost host;
    player.SetEventSink(&host);
    EXPECT_FALSE(player.OpenMedia("C:\\missing.mp3"));
    EXPECT_EQ(player.MediaLength(), 0);
    EXPECT_EQ(player.MediaPosition(), 0);
    EXPECT_EQ(player.MediaPosition(), 0);
    // Position 0 meets length 0, so both polls count as an end. The MediaLength call raises
    // nothing.
    EXPECT_EQ(host.stops, 2);
    EXPECT_EQ(player.MediaStatus(), 0);
}

} // namespace
