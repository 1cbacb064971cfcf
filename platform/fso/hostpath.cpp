/*
 * Turns Windows-form paths into host paths through drives::Locate and checks that the drive is
 * ready, answering a failure with an empty result or an error. A path that maps to a ready drive
 * but names nothing still gets its host path; the caller's own system call then fails, and
 * RaiseErrno translates its errno.
 */
#include "platform/fso/hostpath.h"

#include "platform/drives/drives.h"

#include <cerrno>

namespace tunvera::platform::fso::detail {

namespace {

// A name found below the root, not a link, proves the root is there: no second look needed.
bool FoundBelowRoot(const drives::HostLocation& location) {
    // The length test excludes the root itself: with root /mnt/c, the path /mnt/c/a is longer and
    // passes, /mnt/c does not.
    return location.status && !S_ISLNK(location.status->st_mode) &&
           location.path.size() > location.drive->root.native().size();
}

} // namespace

bool NamesAFolder(std::string_view path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::optional<struct stat> StatOnReadyDrive(std::string_view path) {
    const auto location = drives::Locate(path);
    if (!location || !location->status || !location->drive->hasMedium) return std::nullopt;
    if (FoundBelowRoot(*location)) return location->status;
    // A link's status describes the link, so stat is needed to reach its target. The root also
    // comes this way, after the full readiness check.
    struct stat info {};
    if (!drives::IsReady(*location->drive) || stat(location->path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

std::string HostPathOrRaise(std::string_view path, ErrorNumber missing) {
    auto location = drives::Locate(path);
    if (!location) throw Error(missing);
    // Where no plain name was found below the root, IsReady decides, so a missing name on an
    // unready drive raises 68 and not `missing`.
    if (FoundBelowRoot(*location) ? !location->drive->hasMedium
                                  : !drives::IsReady(*location->drive))
        throw Error(kDeviceUnavailable);
    return std::move(location->path);
}

void RaiseErrno(int error, ErrorNumber missing) {
    switch (error) {
    case ENOENT:
        throw Error(missing);
    case ENOTDIR:
    case ELOOP:
        throw Error(kPathNotFound);
    case ENAMETOOLONG:
    case EINVAL:
        throw Error(kBadFileName);
    case EEXIST:
    case ENOTEMPTY:
        throw Error(kFileAlreadyExists);
    case ENOSPC:
    case EDQUOT:
        throw Error(kDiskFull);
    case ENODEV:
    case ENXIO:
    case EIO:
    case ENOMEDIUM:
        throw Error(kDeviceUnavailable);
    // Errors without a case of their own, such as EACCES and EROFS, end here.
    default:
        throw Error(kPermissionDenied);
    }
}

} // namespace tunvera::platform::fso::detail
