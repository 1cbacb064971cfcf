/*
 * Tests, lists, creates and deletes files and folders, and takes path texts apart. Parent and
 * absolute paths are computed from the text alone, without a look at the disk. The other
 * operations resolve the path through the detail helpers first and then act on the host. Existence
 * tests and listings follow links, while creating and deleting look at the name itself with lstat.
 * SubFolderNames and FileNames each read the folder anew through FolderEntries and keep one kind.
 */
#include "platform/drives/characters.h"
#include "platform/fso/fso.h"
#include "platform/fso/hostpath.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::platform::fso {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Looks at the second character alone; the first is not checked to be a letter.
bool HasDriveLetter(std::string_view path) {
    return drives::At(path, 1) == ":";
}

// The drive: its letter and the colon.
size_t DriveLength(std::string_view path) {
    return drives::Left(path, 2).size();
}

// The part of a path that names its root: "C:\", "C:" or "\".
size_t RootLength(std::string_view path) {
    // "C:\a" gives 3, "C:a" gives 2, "\a" gives 1 and "a" gives 0.
    if (HasDriveLetter(path)) {
        const size_t drive = DriveLength(path);
        return path.size() > drive && IsSeparator(path[drive]) ? drive + 1 : drive;
    }
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

// Characters that Windows does not allow in a name.
bool IsAllowedName(std::string_view name) {
    // The cast keeps bytes of 128 and above, as in UTF-8 text, from comparing as negative and
    // being refused as control characters. An empty name passes.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return false;
    return true;
}

std::string_view LastName(std::string_view path) {
    while (!path.empty() && IsSeparator(path.back()))
        path.remove_suffix(1);
    const auto slash = path.find_last_of("\\/");
    // Without a separator the drive is skipped, so that its colon is not taken for part of the
    // name: "C:new" gives "new".
    return slash == std::string_view::npos
               ? path.substr(HasDriveLetter(path) ? DriveLength(path) : 0)
               : path.substr(slash + 1);
}

bool IsFolder(const std::string& host) {
    struct stat info {};
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool FileExists(std::string_view path) {
    if (detail::NamesAFolder(path)) return false;
    const auto info = detail::StatOnReadyDrive(path);
    return info && S_ISREG(info->st_mode);
}

bool FolderExists(std::string_view path) {
    const auto info = detail::StatOnReadyDrive(path);
    return info && S_ISDIR(info->st_mode);
}

std::string GetParentFolderName(std::string_view path) {
    // Trailing separators go first, but never those of the root. "C:\a\\b\" is cut to "C:\a\\b";
    // the last separator is at 5, the loop below steps back over the doubled one to 4, and "C:\a"
    // is returned.
    const size_t root = RootLength(path);
    while (path.size() > root && IsSeparator(path.back()))
        path.remove_suffix(1);
    if (path.size() <= root) return "";
    const auto slash = path.find_last_of("\\/");
    if (slash == std::string_view::npos || slash < root) return std::string(path.substr(0, root));
    size_t end = slash;
    while (end > root && IsSeparator(path[end - 1]))
        --end;
    return std::string(path.substr(0, std::max(end, root)));
}

std::string GetAbsolutePathName(std::string_view path) {
    if (!HasDriveLetter(path)) return std::string(path);
    std::vector<std::string_view> names;
    const size_t drive = DriveLength(path);
    // For the last name end is path.size(), so start becomes one more than that and the loop
    // stops. "C:\a\.\..\b/" pushes a, skips ".", pops a and pushes b, which gives "C:\b".
    for (size_t start = drive; start <= path.size();) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string full(path.substr(0, drive));
    for (const auto name : names)
        (full += '\\') += name;
    if (names.empty()) full += '\\';
    return full;
}

std::vector<FolderEntry> FolderEntries(std::string_view folder) {
    const std::string host = detail::HostPathOrRaise(folder, kPathNotFound);
    // The pointer closes the directory on return and when an exception leaves the loop; closedir
    // is not called for a null one.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(host.c_str()), closedir);
    if (!dir) detail::RaiseErrno(errno, kPathNotFound);
    std::vector<FolderEntry> entries;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // A name holding "\" has no Windows form that would lead back to it.
        if (name == "." || name == ".." || name.find('\\') != std::string_view::npos) continue;
        // d_type saves a stat for plain entries. Links, and entries whose file system does not
        // report a type, go through fstatat, which follows the link; a dangling one is then
        // neither kind and is left out.
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            const bool known = fstatat(dirfd(dir.get()), entry->d_name, &info, 0) == 0;
            isFolder = known && S_ISDIR(info.st_mode);
            isFile = known && S_ISREG(info.st_mode);
        }
        // name points into the entry, which the next readdir may overwrite, so its text is stored
        // now.
        if (isFolder || isFile) entries.push_back({drives::NameToText(name), isFolder});
    }
    return entries;
}

namespace {

// The entries are taken by value so that their names can be moved out instead of copied.
std::vector<std::string> NamesOf(std::vector<FolderEntry> entries, bool folders) {
    std::vector<std::string> names;
    for (auto& entry : entries)
        if (entry.folder == folders) names.push_back(std::move(entry.name));
    return names;
}

} // namespace

std::vector<std::string> SubFolderNames(std::string_view folder) {
    return NamesOf(FolderEntries(folder), true);
}

std::vector<std::string> FileNames(std::string_view folder) {
    return NamesOf(FolderEntries(folder), false);
}

void CreateFolder(std::string_view path) {
    const std::string host = detail::HostPathOrRaise(path, kPathNotFound);
    // Tested after the drive, so a forbidden name on a drive that is not in the map raises 76, not
    // 52.
    if (!IsAllowedName(LastName(path))) throw Error(kBadFileName);
    struct stat info {};
    // lstat lets a dangling link count as an existing name. If the name appears only after this
    // look, mkdir fails with EEXIST, which raises the same 58.
    if (lstat(host.c_str(), &info) == 0) throw Error(kFileAlreadyExists);
    // The process's umask takes its bits out of 0777. ENOENT here means that the parent is
    // missing, hence 76.
    if (mkdir(host.c_str(), 0777) != 0) detail::RaiseErrno(errno, kPathNotFound);
}

// On the host, unlink depends on write permission for the folder and not for the file, so the
// refusal of a read-only file has to be an explicit test before it.
void DeleteFile(std::string_view path) {
    if (detail::NamesAFolder(path)) throw Error(kFileNotFound);
    const std::string host = detail::HostPathOrRaise(path, kPathNotFound);
    struct stat info {};
    if (lstat(host.c_str(), &info) != 0) {
        // Tells a missing file from a missing folder: for /mnt/c/a/x the folder /mnt/c/a is looked
        // at. A name directly under / leaves an empty parent, which is replaced by "/".
        const auto parent = host.substr(0, host.rfind('/'));
        throw Error(IsFolder(parent.empty() ? "/" : parent) ? kFileNotFound : kPathNotFound);
    }
    // A folder, or a link to one, is no file to delete.
    if (S_ISDIR(info.st_mode) || (S_ISLNK(info.st_mode) && IsFolder(host)))
        throw Error(kFileNotFound);
    // Without force, a read-only file is not deleted.
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) throw Error(kPermissionDenied);
    // ENOENT at this point means that the file went away after the lstat above, so it is reported
    // as a missing file.
    if (unlink(host.c_str()) != 0) detail::RaiseErrno(errno, kFileNotFound);
}

std::string HostPath(std::string_view path) {
    return detail::HostPathOrRaise(path, kPathNotFound);
}

} // namespace tunvera::platform::fso
