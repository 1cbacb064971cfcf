#pragma once
// How the drive map is built: from the TUNVERA_DRIVES text or from the mount table.

#include "platform/drives/drives.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tunvera::platform::drives {

using DriveList = std::vector<Drive>;

// "C=/home/ann;D=/media/cd:cdrom:notready;N=/mnt/share:network". Options after the folder:
// fixed, removable, network, cdrom, ramdisk, unknown, notready, fs=<name>, label=<name>.
// Entries that cannot be read are skipped; a later entry for a letter replaces an earlier one.
DriveList ParseDriveVariable(std::string_view value);

struct MountInfoEntry {
    std::string device; // "major:minor"
    std::filesystem::path mountPoint;
    std::string fileSystem;
    std::string source;
};
// The lines of /proc/self/mountinfo, with the mount point's octal escapes undone.
std::vector<MountInfoEntry> ParseMountInfo(std::string_view text);

// The default map: C: = home, then the volumes under /media, /run/media and /mnt in path
// order from D:, then optical drives without a disc.
DriveList DefaultDrives(const std::vector<MountInfoEntry>& mounts,
                        const std::filesystem::path& home,
                        const std::function<bool(const std::string& device)>& isRemovable,
                        int emptyOpticalDrives);

// $HOME, else the password database's home folder.
std::filesystem::path HomeFolder();

// The folders of a user-dirs.dirs text by name ("XDG_MUSIC_DIR"): lines NAME="$HOME/yyy" or
// NAME="/yyy", with the shell's backslash escapes; every other line is skipped.
std::map<std::string, std::filesystem::path> ParseUserDirs(std::string_view text,
                                                           const std::filesystem::path& home);

// The desktop's own folders: each from its environment variable when that holds an absolute
// path, else from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config), else ~/Documents and ~/Music;
// one that is not an existing folder is the home folder.
struct UserFolders {
    std::filesystem::path home;
    std::filesystem::path documents;
    std::filesystem::path music;
};
UserFolders CurrentUserFolders();

// The old Windows user folders on C: (see userfolders.cpp): the host folder that the first
// `names` names of a Windows path stand for.
struct Junction {
    std::filesystem::path target;
    size_t names = 0;
};
std::optional<Junction> UserFolderJunction(const Drive& drive,
                                           const std::vector<std::string_view>& names);
// The Windows-form path of a host path (absolute, normal, without a trailing "/") inside a
// user folder, through its junction.
std::optional<std::string> ThroughUserFolders(const std::filesystem::path& hostPath);

// The current map, shared; rebuilt only when TUNVERA_DRIVES or the mount table changed.
std::shared_ptr<const DriveList> CurrentDrives();

} // namespace tunvera::platform::drives
