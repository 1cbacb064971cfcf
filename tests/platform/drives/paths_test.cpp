// Windows-form paths to host paths and back, in a temporary world of drives.

#include "driveworld.h"
#include "platform/drives/drives.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tunvera::platform {
namespace {

namespace fs = std::filesystem;

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeFile("C:\\Music\\Rock\\Song.MP3");
        world.MakeFile("C:\\Music\\Ärger\\Ölfass.mp3");
        world.MakeFile("E:\\track.mp3");
        world.MakeFile("F:\\ghost.mp3"); // on a drive without a disc
    }
    test::DriveWorld world;
};

TEST_F(Paths, ToHostPathResolvesInsideTheDrive) {
    const struct {
        const char* windows;
        const char* host; // relative to the world's folder; nullptr for none
    } cases[] = {
        {"C:\\Music\\Rock\\Song.MP3", "C/Music/Rock/Song.MP3"},
        {"c:\\MUSIC\\rock\\song.mp3", "C/Music/Rock/Song.MP3"},
        {"C:\\music\\ärger\\ÖLFASS.MP3", "C/Music/Ärger/Ölfass.mp3"},
        {"C:/Music/Rock/./Song.MP3", "C/Music/Rock/Song.MP3"},
        {"C:\\Music\\missing\\new.mp3", "C/Music/missing/new.mp3"},
        {"C:\\MUSIC\\New Folder", "C/Music/New Folder"},
        {"C:", "C"},
        {"C:\\", "C"},
        {"C:\\..\\..\\etc\\passwd", "C/etc/passwd"},
        {"C:\\Music\\..\\..\\..\\x", "C/x"},
        {"C:/../../..//etc", "C/etc"},
        {"C:\\Music\\\\Rock\\", "C/Music/Rock"},
        {"E:\\TRACK.mp3", "E/track.mp3"},
        {"F:\\ghost.mp3", nullptr},
        {"Q:\\x.mp3", nullptr},
        {"\\\\server\\share\\x.mp3", nullptr},
        {"\\\\?\\C:\\x.mp3", nullptr},
        {"Music\\x.mp3", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"1:\\x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        const auto host = ToHostPath(c.windows);
        if (!c.host) {
            EXPECT_FALSE(host.has_value());
            continue;
        }
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(*host, world.root() / c.host);
    }
}

TEST_F(Paths, ANulCharacterNamesNothing) {
    using namespace std::string_literals;
    EXPECT_FALSE(ToHostPath("C:\\Music\0\\..\\..\\x"s).has_value());
    EXPECT_FALSE(ToHostPath("C:\\Music\\Song.MP3\0"s).has_value());
}

TEST_F(Paths, AVeryLongPathStaysInsideTheDrive) {
    std::string path = "C:";
    for (int i = 0; i < 400; ++i)
        path += "\\" + std::string(200, 'a');
    const auto host = ToHostPath(path);
    ASSERT_TRUE(host.has_value());
    EXPECT_TRUE(host->native().starts_with((world.root() / "C").native()));
}

TEST_F(Paths, ExactNameWinsOverOneThatDiffersInCase) {
    world.MakeFile("C:\\Music\\Rock\\song.mp3");
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\song.mp3"), world.Host("C:\\Music\\Rock\\song.mp3"));
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\Song.MP3"), world.Host("C:\\Music\\Rock\\Song.MP3"));
}

TEST_F(Paths, ANameAddedAfterALookupIsFound) {
    // A folder last changed long ago, whose listing may be kept between lookups.
    const auto folder = world.Host("C:\\Music\\Rock");
    fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::hours(1));
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\LATER.MP3"), world.Host("C:\\Music\\Rock\\LATER.MP3"));
    world.MakeFile("C:\\Music\\Rock\\later.mp3");
    EXPECT_EQ(*ToHostPath("C:\\Music\\Rock\\LATER.MP3"), world.Host("C:\\Music\\Rock\\later.mp3"));
}

TEST_F(Paths, ToWindowsPathTakesTheLongestRoot) {
    test::DriveWorld nested("C={root}/C;M={root}/C/Music:removable");
    const struct {
        fs::path host;
        const char* windows; // nullptr for none
    } cases[] = {
        {nested.root() / "C", "C:\\"},
        {nested.root() / "C/Videos/a.avi", "C:\\Videos\\a.avi"},
        {nested.root() / "C/Music", "M:\\"},
        {nested.root() / "C/Music/Rock/", "M:\\Rock"},
        {nested.root() / "C/Music/../Music/x.mp3", "M:\\x.mp3"},
        {nested.root() / "C/MusicBox/x.mp3", "C:\\MusicBox\\x.mp3"},
        {nested.root() / "Elsewhere", nullptr},
        {nested.root() / "C/odd\\name.mp3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const auto windows = ToWindowsPath(c.host);
        if (!c.windows) {
            EXPECT_FALSE(windows.has_value());
            continue;
        }
        ASSERT_TRUE(windows.has_value());
        EXPECT_EQ(*windows, c.windows);
    }
}

TEST_F(Paths, ChangingTheDriveVariableChangesTheMap) {
    ASSERT_NE(FindDrive('n'), nullptr);
    {
        test::DriveWorld other("C={root}/C");
        EXPECT_EQ(FindDrive('N'), nullptr);
        EXPECT_EQ(*ToHostPath("C:\\x"), other.root() / "C/x");
    }
    EXPECT_EQ(FindDrive('N')->type, DriveType::Network);
}

TEST_F(Paths, ReadinessFollowsTheMediumAndTheFolder) {
    EXPECT_TRUE(IsReady(*FindDrive('C')));
    EXPECT_TRUE(IsReady(*FindDrive('E')));
    EXPECT_FALSE(IsReady(*FindDrive('F')));
    fs::remove_all(world.Host("D:"));
    EXPECT_FALSE(IsReady(*FindDrive('D')));
}

TEST(SpecialFolders, AreOnDriveC) {
    EXPECT_EQ(WindowsFolder(), "C:\\WINDOWS");
    EXPECT_EQ(SystemFolder(), "C:\\WINDOWS\\system32");
    EXPECT_EQ(TemporaryFolder().substr(0, 4), "C:\\.");
    EXPECT_FALSE(LoginName().empty());
}

} // namespace
} // namespace tunvera::platform
