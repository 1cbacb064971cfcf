#pragma once
// The file-system object's questions over Windows-form paths. Failures raise fso::Error with
// the object's numbers: 53 file not found, 58 file already exists, 68 device unavailable,
// 70 permission denied, 76 path not found (52 bad file name, 61 disk full).

#include "platform/drives/drives.h"
#include "platform/fso/error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tunvera::platform::fso {

// Attribute bits as the file-system object numbers them.
enum Attribute : int {
    kReadOnly = 1,
    kHidden = 2,
    kSystem = 4,
    kVolume = 8,
    kDirectory = 16,
    kArchive = 32,
    kAlias = 64,
    kReparsePoint = 1024,
};

// The properties of a drive that need its medium.
struct DriveProperties {
    std::string volumeName;
    std::string fileSystem;
    std::int64_t serialNumber = 0;
    std::uint64_t totalSize = 0;
    std::uint64_t availableSpace = 0;
    std::uint64_t freeSpace = 0;
};

// A drive of the map.
class DriveObject {
public:
    explicit DriveObject(std::shared_ptr<const drives::Drive> drive) : drive_(std::move(drive)) {}
    std::string DriveLetter() const { return std::string(1, drive_->letter); }
    std::string Path() const { return {drive_->letter, ':'}; }
    std::string RootFolder() const { return {drive_->letter, ':', '\\'}; }
    int DriveType() const { return static_cast<int>(drive_->type); }
    std::string ShareName() const { return drive_->shareName; }
    bool IsReady() const { return platform::drives::IsReady(*drive_); }
    // Raises 68 when the drive is not ready.
    DriveProperties Properties() const;

private:
    std::shared_ptr<const drives::Drive> drive_;
};

// "C", "C:" or "C:\..." naming a drive of the map.
bool DriveExists(std::string_view drive);
// The drive of the text; 68 when the map has no such drive.
DriveObject GetDrive(std::string_view drive);

// A regular file (a folder, device or pipe is not one) on a ready drive.
bool FileExists(std::string_view path);
// A folder on a ready drive; a bare drive ("C:") is its root folder.
bool FolderExists(std::string_view path);
// The parent folder as text: C:\a\b for C:\a\b\c.mp3, C:\ for C:\a, "" for C:\.
std::string GetParentFolderName(std::string_view path);

// The full form of a drive path, as text: "\" for "/", "." and ".." resolved without climbing
// above the root, no doubled or trailing separators; C:\ for C:. Other text comes back as it is.
std::string GetAbsolutePathName(std::string_view path);

// What one look at a folder finds: its sub-folders and files (and links to them; other kinds of
// file are left out), in the order the file system lists them, with names as the program's
// text (see drives/characters.h). 76 when the folder is missing, 68 when its drive is not ready.
struct FolderEntry {
    std::string name;
    bool folder = false; // a folder or a link to one; else a file or a link to one
};
std::vector<FolderEntry> FolderEntries(std::string_view folder);
// The names of the folder's sub-folders (links to folders included), as FolderEntries.
std::vector<std::string> SubFolderNames(std::string_view folder);
// The names of the folder's files (links to files included), as FolderEntries.
std::vector<std::string> FileNames(std::string_view folder);

// Creates one folder whose parent exists. 58 when the name exists, 76 when the parent does
// not, 52 for a name Windows does not allow.
void CreateFolder(std::string_view path);

// Deletes one file (a link itself, never its target). 53 when it is missing or a folder,
// 70 when it is read-only or cannot be deleted.
void DeleteFile(std::string_view path);

// Attribute values of a file (53 when missing) and of a folder (76 when missing).
int FileAttributes(std::string_view path);
int FolderAttributes(std::string_view path);
// Writes a file's attributes. Only read-only reaches the host: it clears or restores the
// owner's write permission of the file itself; through a link it is refused with 70.
void SetFileAttributes(std::string_view path, int value);

// The host path of a Windows-form path. 76 when no drive of the map holds it, 68 when its
// drive is not ready.
std::string HostPath(std::string_view path);

} // namespace tunvera::platform::fso
