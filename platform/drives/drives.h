#pragma once
// The drive map: Windows drive letters standing for host folders, so that everything above
// the platform layer works with Windows-form paths ("C:\Music\a.mp3").

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace tunvera::platform::drives {

// The file-system object's drive type numbers.
enum class DriveType : int {
    Unknown = 0,
    Removable = 1,
    Fixed = 2,
    Network = 3,
    CdRom = 4,
    RamDisk = 5
};

struct Drive {
    char letter = 0;            // upper case
    std::filesystem::path root; // the host folder; empty for a drive that has no medium
    DriveType type = DriveType::Unknown;
    bool hasMedium = true;  // false for an optical drive without a disc
    std::string fileSystem; // "ext4", "iso9660", ... (empty when unknown)
    std::string volumeName;
    std::string shareName; // the mount source of a network drive
};

// The drive map, ordered by letter: TUNVERA_DRIVES when set (e.g.
// "C=/home/ann;D=/media/cd:cdrom:notready;N=/mnt/share:network"), else the home folder as C:
// and the volumes mounted under /media, /run/media and /mnt from D:. The mount table is
// re-read only when it has changed.
std::vector<Drive> Drives();
// The drive of a letter in either case; null when the map has none.
std::shared_ptr<const Drive> FindDrive(char letter);

// A drive is ready when it has a medium and its host folder is there.
bool IsReady(const Drive& drive);

struct HostLocation {
    std::shared_ptr<const Drive> drive;
    std::string path; // inside drive->root, or drive->root itself
    // The lstat() of path; nothing when no such name is there.
    std::optional<struct stat> status;
};

// The drive and host path a Windows-form path names, also for a drive that is not ready.
// Nothing for a path without a drive letter (relative, UNC, device), a letter outside the map,
// a NUL character or a drive without a host folder. ".." never climbs above the drive's root;
// "\" and "/" both separate. Each component is matched exactly first, then without regard
// to case; components that match nothing are kept as written. On a C: that is the home folder,
// C:\Documents and Settings\<login>\My Documents[\My Music] lead to the desktop's documents
// and music folders, like junctions.
std::optional<HostLocation> Locate(std::string_view windowsPath);

// The host path that a Windows-form path names; nothing when no drive of the map holds it
// or the drive is not ready.
std::optional<std::filesystem::path> ToHostPath(std::string_view windowsPath);

// The Windows-form path of a host path, on the drive whose root is its longest prefix; on no
// drive, through the junction of the user folder that holds it.
std::optional<std::string> ToWindowsPath(const std::filesystem::path& hostPath);

// The name the user logged in with.
std::string LoginName();

// Special folders, as Windows-form paths without a trailing "\".
std::string WindowsFolder();   // C:\WINDOWS
std::string SystemFolder();    // C:\WINDOWS\system32
std::string TemporaryFolder(); // a hidden folder on C:

} // namespace tunvera::platform::drives
