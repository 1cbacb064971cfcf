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

// Which volume had which letter (D: to Z:), each letter for one volume. A volume is known by
// a key: "uuid:<UUID>" where the system gives one, else "mount:<mount point>"; an optical drive
// by its device, "optical:<major:minor>", so that a disc takes the drive's letter.
using LetterMemory = std::map<char, std::string>;
// The state file's text: one "<letter> <key>" per line; lines that cannot be read are skipped.
LetterMemory ParseLetterMemory(std::string_view text);
std::string LetterMemoryText(const LetterMemory& memory);

// The program's small state files. The text of one: empty when there is none; nothing when
// what is there is not a regular file of at most kStateFileLimit bytes (a link is not followed,
// a pipe is not waited on).
inline constexpr size_t kStateFileLimit = 64 * 1024;
std::optional<std::string> ReadStateFile(const std::filesystem::path& file);
// Replaces the file whole, through a new file beside it that takes its name, so that the name
// holds the old text or the new one, and nothing at any of these names is written through.
// False when it could not.
bool WriteStateFile(const std::filesystem::path& file, std::string_view text);

// The letters remembered in a state file, read when made.
class RememberedLetters {
public:
    explicit RememberedLetters(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }
    // Writes the letters when they are not what the file held, or it could not be read.
    void Save();

    LetterMemory memory;

private:
    std::filesystem::path file_;
    std::optional<std::string> text_;
};

// What the default map needs to know of the machine besides the mount table.
struct MachineVolumes {
    std::function<bool(const std::string& device)> isRemovable;
    // The key of a mounted volume that is not an optical disc (see LetterMemory).
    std::function<std::string(const MountInfoEntry& mount)> key;
    // The devices ("major:minor") of the optical drives that hold no disc.
    std::vector<std::string> emptyOpticalDrives;
};

// The default map: C: = home, then the volumes under /media, /run/media and /mnt and the
// optical drives without a disc. A volume takes the letter `memory` has for it when it is free,
// else the lowest letter that is free and remembered for no other volume (or, when every free
// letter is remembered, the lowest free one); `memory` learns the letters given.
DriveList DefaultDrives(const std::vector<MountInfoEntry>& mounts,
                        const std::filesystem::path& home, const MachineVolumes& machine,
                        LetterMemory& memory);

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
