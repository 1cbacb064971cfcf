#pragma once
// How the drive map is built: from the TUNVERA_DRIVES text or from the mount table.

#include "platform/drives/drives.h"

#include <functional>
#include <memory>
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

// The current map, shared; rebuilt only when TUNVERA_DRIVES or the mount table changed.
std::shared_ptr<const DriveList> CurrentDrives();

} // namespace tunvera::platform::drives
