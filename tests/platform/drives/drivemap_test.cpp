// Building the drive map from TUNVERA_DRIVES and from the mount table.

#include "platform/drives/drivemap.h"

#include <gtest/gtest.h>

namespace tunvera::platform::drives {
namespace {

TEST(DriveVariable, ReadsLettersFoldersAndOptions) {
    const auto list = ParseDriveVariable(
        " n=/mnt/share/:network ; C=/home/ann;D=/media/cd:cdrom:notready:label=DISC:fs=udf;"
        "bad;7=/x;R=relative;Z=/ram:ramdisk;C=/home/bob");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].letter, 'C');
    EXPECT_EQ(list[0].root, "/home/bob"); // a later entry for a letter wins
    EXPECT_EQ(list[0].type, DriveType::Fixed);
    EXPECT_TRUE(list[0].hasMedium);
    EXPECT_EQ(list[1].letter, 'D');
    EXPECT_EQ(list[1].type, DriveType::CdRom);
    EXPECT_FALSE(list[1].hasMedium);
    EXPECT_EQ(list[1].volumeName, "DISC");
    EXPECT_EQ(list[1].fileSystem, "udf");
    EXPECT_EQ(list[2].letter, 'N');
    EXPECT_EQ(list[2].root, "/mnt/share");
    EXPECT_EQ(list[2].type, DriveType::Network);
    EXPECT_EQ(list[2].shareName, "/mnt/share");
    EXPECT_EQ(list[3].type, DriveType::RamDisk);
}

TEST(MountTable, VisibleVolumesGetLettersFromDInPathOrderWithTheirTypes) {
    const std::string mountinfo = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                  "29 22 0:39 / /media/old rw - ext4 /dev/sdd1 rw\n"
                                  "30 22 0:40 / /mnt/share rw - cifs //server/music rw\n"
                                  "30 22 0:44 / /media rw - tmpfs tmpfs rw\n"
                                  "31 22 11:0 / /media/ann/AUDIO\\040CD ro - iso9660 /dev/sr0 ro\n"
                                  "32 22 8:17 / /media/ann/STICK rw - vfat /dev/sdb1 rw\n"
                                  "33 22 0:41 / /run/media/ann/ram rw - tmpfs tmpfs rw\n"
                                  "34 22 8:33 / /mnt/disk rw - ext4 /dev/sdc1 rw\n"
                                  "35 22 8:34 / /mnt/disk rw - xfs /dev/sdc2 rw\n"
                                  "36 22 0:42 / /mnt/other rw - tmpfs tmpfs rw\n"
                                  "37 22 0:43 / /home/ann rw - btrfs /dev/sda2 rw\n"
                                  "garbage line\n";
    const auto list = DefaultDrives(
        ParseMountInfo(mountinfo), "/home/ann",
        [](const std::string& device) { return device == "8:17"; }, 1);
    struct Expected {
        char letter;
        const char* root;
        DriveType type;
        bool hasMedium;
        const char* fileSystem;
    };
    const Expected expected[] = {
        {'C', "/home/ann", DriveType::Fixed, true, "btrfs"},
        {'D', "/media/ann/AUDIO CD", DriveType::CdRom, true, "iso9660"},
        {'E', "/media/ann/STICK", DriveType::Removable, true, "vfat"},
        {'F', "/mnt/disk", DriveType::Fixed, true, "xfs"},
        {'G', "/mnt/other", DriveType::RamDisk, true, "tmpfs"},
        {'H', "/mnt/share", DriveType::Network, true, "cifs"},
        {'I', "/run/media/ann/ram", DriveType::RamDisk, true, "tmpfs"},
        {'J', "", DriveType::CdRom, false, ""},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].letter);
        EXPECT_EQ(list[i].letter, expected[i].letter);
        EXPECT_EQ(list[i].root, expected[i].root);
        EXPECT_EQ(list[i].type, expected[i].type);
        EXPECT_EQ(list[i].hasMedium, expected[i].hasMedium);
        EXPECT_EQ(list[i].fileSystem, expected[i].fileSystem);
    }
    EXPECT_EQ(list[5].shareName, "//server/music");
    EXPECT_EQ(list[1].volumeName, "AUDIO CD");
}

TEST(UserDirs, ReadsTheFoldersAsTheShellWould) {
    const auto folders = ParseUserDirs("# written by xdg-user-dirs-update\n"
                                       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                       "  XDG_MUSIC_DIR=\"$HOME/Meine \\\"Musik\\\"\"\r\n"
                                       "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n"
                                       "XDG_VIDEOS_DIR=\"$HOME/\"\n"
                                       "XDG_PICTURES_DIR=\"Pictures\"\n"
                                       "XDG_TEMPLATES_DIR=$HOME/Templates\n"
                                       "XDG_PUBLICSHARE_DIR=\"$HOMEPUBLIC\"\n"
                                       "OTHER=\"/x\"\n",
                                       "/home/ann");
    const std::map<std::string, std::filesystem::path> expected = {
        {"XDG_DESKTOP_DIR", "/home/ann/Desktop"},
        {"XDG_MUSIC_DIR", "/home/ann/Meine \"Musik\""},
        {"XDG_DOCUMENTS_DIR", "/srv/docs"},
        {"XDG_VIDEOS_DIR", "/home/ann"},
    };
    EXPECT_EQ(folders, expected);
}

} // namespace
} // namespace tunvera::platform::drives
