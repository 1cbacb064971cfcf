// The default map follows the mount table while the program runs. The test mounts file
// systems in a mount namespace of its own, so the machine's table is never touched.

#include "platform/drives/drivemap.h"
#include "testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <thread>

namespace tunvera::platform::drives {
namespace {

// The map looks at the kernel's table a few times a second: Eventually gives it ample time.
using tunvera::test::Eventually;

TEST(MountTable, AVolumeMountedUnderMntBecomesADriveAndGoesAgain) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    // An empty /mnt of our own, so that only our volumes are under it.
    ASSERT_EQ(mount("tmpfs", "/mnt", "tmpfs", 0, nullptr), 0);
    for (const char* folder : {"/media", "/run/media"}) {
        if (std::filesystem::is_directory(folder)) {
            ASSERT_EQ(mount("tmpfs", folder, "tmpfs", 0, nullptr), 0);
        }
    }
    test::TempDir home;
    unsetenv("TUNVERA_DRIVES");
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);

    const auto before = drives::CurrentDrives();
    ASSERT_EQ(before->size(), 1u);
    EXPECT_EQ(before->at(0).letter, 'C');
    EXPECT_EQ(before->at(0).root, home.path());
    // Past the next look at the kernel's table, which only time brings (the looks are a few a
    // second): unchanged, so the very same map.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(drives::CurrentDrives(), before);

    std::filesystem::create_directory("/mnt/ram disk");
    ASSERT_EQ(mount("tmpfs", "/mnt/ram disk", "tmpfs", 0, nullptr), 0);
    ASSERT_TRUE(Eventually([] { return FindDrive('D') != nullptr; }));
    const auto mounted = FindDrive('D');
    EXPECT_EQ(mounted->root, "/mnt/ram disk");
    EXPECT_EQ(mounted->type, DriveType::RamDisk);
    EXPECT_EQ(*ToWindowsPath("/mnt/ram disk/a.mp3"), "D:\\a.mp3");

    // A volume mounted next, whose path sorts first, takes the next letter: D: stays D:.
    std::filesystem::create_directory("/mnt/a first");
    ASSERT_EQ(mount("tmpfs", "/mnt/a first", "tmpfs", 0, nullptr), 0);
    ASSERT_TRUE(Eventually([] { return FindDrive('E') != nullptr; }));
    EXPECT_EQ(FindDrive('E')->root, "/mnt/a first");
    EXPECT_EQ(FindDrive('D')->root, "/mnt/ram disk");
    // Remembered for the next start, by mount point: a tmpfs has no UUID.
    std::ifstream state(home / "state" / "tunvera" / "drives");
    const std::string text{std::istreambuf_iterator<char>(state), {}};
    EXPECT_EQ(text, "D mount:/mnt/ram disk\nE mount:/mnt/a first\n");

    ASSERT_EQ(umount("/mnt/ram disk"), 0);
    EXPECT_TRUE(Eventually([] { return FindDrive('D') == nullptr; }));
    EXPECT_EQ(FindDrive('E')->root, "/mnt/a first");
    ASSERT_EQ(umount("/mnt/a first"), 0);
}

} // namespace
} // namespace tunvera::platform::drives
