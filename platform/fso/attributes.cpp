/*
 * Reads and changes the attribute bits of files and folders. Both readers go through Inspect,
 * which resolves the path and follows a link, then reject the wrong kind of item before ValueOf
 * builds the bits. The writer works on an open descriptor instead and changes nothing but
 * permission bits.
 */
#include "platform/fso/fso.h"
#include "platform/fso/hostpath.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tunvera::platform::fso {
namespace {

struct Item {
    struct stat info {}; // of the target when the name is a link
    bool isLink = false;
    bool isHidden = false;
};

// A missing name raises `missing`.
Item Inspect(std::string_view path, ErrorNumber missing) {
    const std::string host = detail::HostPathOrRaise(path, missing);
    Item item;
    // lstat comes first because stat alone would follow a link and hide that there was one. For a
    // link, info is then replaced by the target's, and a dangling link counts as missing.
    if (lstat(host.c_str(), &item.info) != 0) detail::RaiseErrno(errno, missing);
    item.isLink = S_ISLNK(item.info.st_mode);
    if (item.isLink && stat(host.c_str(), &item.info) != 0) throw Error(missing);
    item.isHidden = host.substr(host.rfind('/') + 1).starts_with('.');
    return item;
}

// Bits are added to the kind: a read-only dot-file gives 32 + 1 + 2 = 35, and a link without a
// leading dot to a writable folder gives 16 + 1024 = 1040.
int ValueOf(const Item& item, int kind) {
    int value = kind;
    if ((item.info.st_mode & S_IWUSR) == 0) value |= kReadOnly;
    if (item.isHidden) value |= kHidden;
    if (item.isLink) value |= kReparsePoint;
    return value;
}

} // namespace

int FileAttributes(std::string_view path) {
    if (detail::NamesAFolder(path)) throw Error(kFileNotFound);
    const Item item = Inspect(path, kFileNotFound);
    if (S_ISDIR(item.info.st_mode)) throw Error(kFileNotFound);
    return ValueOf(item, kArchive);
}

int FolderAttributes(std::string_view path) {
    const Item item = Inspect(path, kPathNotFound);
    if (!S_ISDIR(item.info.st_mode)) throw Error(kPathNotFound);
    return ValueOf(item, kDirectory);
}

void SetFileAttributes(std::string_view path, int value) {
    if (detail::NamesAFolder(path)) throw Error(kFileNotFound);
    const std::string host = detail::HostPathOrRaise(path, kFileNotFound);
    // Opened without following a link, so the check and the change are on the same file.
    const int fd = open(host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) detail::RaiseErrno(errno, kFileNotFound);
    struct stat info {};
    // Failures are kept in error rather than thrown at once, so that the descriptor is closed
    // first and errno is saved before close can change it.
    int error = fstat(fd, &info) == 0 ? 0 : errno;
    const bool isLink = error == 0 && S_ISLNK(info.st_mode);
    // A link answers for its target, whose permission it cannot change.
    struct stat target = info;
    if (isLink && stat(host.c_str(), &target) != 0) error = ENOENT;
    if (error == 0 && S_ISDIR(target.st_mode)) error = ENOENT;
    const bool readOnly = (target.st_mode & S_IWUSR) == 0;
    const bool wantReadOnly = (value & kReadOnly) != 0;
    if (error == 0 && readOnly != wantReadOnly) {
        // Clearing takes write permission from owner, group and others, but restoring gives it to
        // the owner alone: 0664 becomes 0444, then 0644.
        const mode_t mode =
            wantReadOnly ? info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : info.st_mode | S_IWUSR;
        // fchmod refuses an O_PATH descriptor, so the mode is changed through the descriptor's
        // entry in /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (isLink)
            error = EPERM;
        else if (chmod(self.c_str(), mode & 07777) != 0)
            error = errno;
    }
    close(fd);
    if (error != 0) detail::RaiseErrno(error, kFileNotFound);
}

} // namespace tunvera::platform::fso
