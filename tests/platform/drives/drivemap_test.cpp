// Building the drive map from TUNVERA_DRIVES and from the mount table.

#include "platform/drives/drivemap.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tunvera::platform::drives {
namespace {

// A machine whose removable device is 8:17 and whose volumes are known by their mount points.
MachineVolumes Machine(std::vector<std::string> emptyOpticalDrives = {}) {
    // Identity here is the mount point, so whatever is mounted at /mnt/other counts as the volume
    // "mount:/mnt/other", the form the letter memory is checked against below.
    return {[](const std::string& device) { return device == "8:17"; },
            [](const MountInfoEntry& mount) { return "mount:" + mount.mountPoint.native(); },
            std::move(emptyOpticalDrives)};
}

TEST(DriveVariable, ReadsLettersFoldersAndOptions) {
    const auto list = ParseDriveVariable(
        " n=/mnt/share/:network ; C=/home/ann;D=/media/cd:cdrom:notready:label=DISC:fs=udf;"
        "bad;7=/x;R=relative;Z=/ram:ramdisk;C=/home/bob");
    // Eight entries leave four drives: "bad" has no "=", 7 is no letter, R's folder is not
    // absolute, and the two entries for C make one. The list is in letter order, although N comes
    // first in the variable and in lower case.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].letter, 'C');
    EXPECT_EQ(list[0].root, "/home/bob"); // a later entry for a letter wins
    EXPECT_EQ(list[0].type, DriveType::Fixed);
    EXPECT_TRUE(list[0].hasMedium);
    EXPECT_EQ(list[1].letter, 'D');
    EXPECT_EQ(list[1].type, DriveType::CdRom);
    // A drive marked notready keeps its letter, label and file system and only loses its medium.
    EXPECT_FALSE(list[1].hasMedium);
    EXPECT_EQ(list[1].volumeName, "DISC");
    EXPECT_EQ(list[1].fileSystem, "udf");
    EXPECT_EQ(list[2].letter, 'N');
    EXPECT_EQ(list[2].root, "/mnt/share");
    EXPECT_EQ(list[2].type, DriveType::Network);
    // The folder, without its trailing slash, serves as the share name when the entry gives no
    // other.
    EXPECT_EQ(list[2].shareName, "/mnt/share");
    EXPECT_EQ(list[3].type, DriveType::RamDisk);
}

TEST(MountTable, VisibleVolumesGetLettersFromDInPathOrderWithTheirTypes) {
    // Order matters in this table, since a later mount covers an earlier one. The tmpfs on /media
    // hides /media/old, mounted before it, but not the volumes mounted below it afterwards; on
    // /mnt/disk the xfs volume covers the ext4 one. Neither / nor /media gets a letter of its own.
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
    LetterMemory memory;
    const auto list =
        DefaultDrives(ParseMountInfo(mountinfo), "/home/ann", Machine({"11:1"}), memory);
    struct Expected {
        char letter;
        const char* root;
        DriveType type;
        bool hasMedium;
        const char* fileSystem;
    };
    // C is the home folder, with the file system mounted there. The others follow by path, not by
    // their place in the table, so /mnt/share comes after /mnt/disk and /mnt/other. The empty
    // optical drive 11:1 comes last, with no root.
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
    // The loop indexes both lists together, so a wrong size has to end the test first.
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
    // The label comes from the last part of the mount point, with \040 read as a blank.
    EXPECT_EQ(list[1].volumeName, "AUDIO CD");
}

// The letters of the volumes mounted, by mount point, after each change of the mount table.
std::string Letters(const std::vector<std::string>& mountPoints, LetterMemory& memory,
                    std::vector<std::string> emptyOpticalDrives = {}) {
    std::string table;
    for (std::string point : mountPoints) {
        // A mount point ending in "CD" becomes a disc in optical drive 11:0; every other one is an
        // ext4 volume on 8:1.
        const bool disc = point.ends_with("CD");
        // Blanks separate the fields of a mount table line, so one inside a path must be written
        // as \040. The loop ends because the replacement holds no blank.
        for (size_t blank; (blank = point.find(' ')) != std::string::npos;)
            point.replace(blank, 1, "\\040");
        table += "1 1 " + std::string(disc ? "11:0" : "8:1") + " / " + point + " rw - " +
                 (disc ? "iso9660" : "ext4") + " /dev/x rw\n";
    }
    std::string letters;
    for (const auto& drive : DefaultDrives(ParseMountInfo(table), "/home/ann",
                                           Machine(std::move(emptyOpticalDrives)), memory))
        letters += std::string(1, drive.letter) + "=" +
                   (drive.root.empty() ? "(no disc)" : drive.root.filename().string()) + " ";
    return letters;
}

// The calls share one memory, so each step depends on the letters given out before it.
TEST(MountTable, AVolumeKeepsItsLetterWhileMountedAndAcrossStarts) {
    LetterMemory memory;
    EXPECT_EQ(Letters({"/media/ann/STICK"}, memory), "C=ann D=STICK ");
    // A volume whose path sorts first does not take the letter of one that is there.
    EXPECT_EQ(Letters({"/media/ann/AAA", "/media/ann/STICK"}, memory), "C=ann D=STICK E=AAA ");
    // A new volume takes the lowest letter no other volume had.
    EXPECT_EQ(Letters({"/media/ann/AAA", "/mnt/new"}, memory), "C=ann E=AAA F=new ");
    // The next start reads the letters back.
    LetterMemory read = ParseLetterMemory(LetterMemoryText(memory));
    EXPECT_EQ(read, memory);
    // D was held for STICK while it was gone, so it gets D again, not the next free letter, G.
    EXPECT_EQ(Letters({"/mnt/new", "/media/ann/STICK", "/media/ann/AAA"}, read),
              "C=ann D=STICK E=AAA F=new ");
}

// An optical drive is remembered by its device, not by mount point: E is given to the empty drive
// 11:0 and stays with it when a disc is mounted there.
TEST(MountTable, ADiscTakesItsDrivesLetterAndFreeLettersAreReused) {
    LetterMemory memory;
    EXPECT_EQ(Letters({"/media/ann/STICK"}, memory, {"11:0"}), "C=ann D=STICK E=(no disc) ");
    EXPECT_EQ(Letters({"/media/ann/AUDIO CD"}, memory, {}), "C=ann E=AUDIO CD ");
    // With every free letter remembered for a volume that is gone, the lowest is taken.
    for (char letter = 'F'; letter <= 'Z'; ++letter)
        memory[letter] = std::string("mount:/gone/") + letter;
    // All letters from D to Z are now remembered, but none of their volumes is mounted, so D, the
    // lowest, passes from STICK to the new volume.
    EXPECT_EQ(Letters({"/mnt/other"}, memory), "C=ann D=other ");
    EXPECT_EQ(memory['D'], "mount:/mnt/other");
    // The old owner's entry is overwritten, not moved to another letter.
    EXPECT_EQ(
        std::count_if(memory.begin(), memory.end(),
                      [](const auto& entry) { return entry.second == "mount:/media/ann/STICK"; }),
        0);
}

TEST(MountTable, LetterMemoryTextThatCannotBeReadIsSkipped) {
    const LetterMemory memory =
        ParseLetterMemory("D uuid:1234-ABCD\nC mount:/home\nE\nF uuid:1234-ABCD\n"
                          "D mount:/again\ngarbage\nZ mount:/mnt/with blank\n");
    // Two lines survive. C is never a remembered letter, E names no volume, F repeats the volume
    // that already has D, and the second D comes too late. Only the first blank separates letter
    // from volume, so the one in Z's path is kept.
    EXPECT_EQ(memory, (LetterMemory{{'D', "uuid:1234-ABCD"}, {'Z', "mount:/mnt/with blank"}}));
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
    // Leading blanks, escaped quotes and a carriage return at the line's end are accepted, and a
    // trailing slash is dropped, so "$HOME/" gives /home/ann. Left out are the relative Pictures,
    // the unquoted Templates, $HOMEPUBLIC, which is another variable than $HOME, and OTHER, which
    // is no XDG folder name.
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
