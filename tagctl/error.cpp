/*
 * Builds the library's errors, either with a fixed text or from an errno value. SystemError folds
 * many errno values into a few numbers, and for ENOENT it also asks the file system, through
 * ParentExists, which number fits. Nothing is thrown here: the caller throws the returned object.
 */
#include "tagctl/error.h"

#include <cerrno>
#include <sys/stat.h>

namespace tunvera::tagctl {

// The base class is initialised first, so what() is composed from both strings before they are
// moved into the members.
Error::Error(int number, std::string source, std::string description)
    : std::runtime_error(source + ": " + description + " (" + std::to_string(number) + ")"),
      number_(number), source_(std::move(source)), description_(std::move(description)) {}

Error InvalidArgument(const std::string& source) {
    return Error(kInvalidArgument, source, "Invalid procedure call or argument");
}

Error OutOfRange(const std::string& source) {
    return Error(kOutOfRange, source, "Subscript out of range");
}

namespace {

bool ParentExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A bare name such as a.mp3 counts as having a parent; /a.mp3 has the parent / and
    // /music/a.mp3 has /music.
    if (slash == std::string::npos) return true;
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

Error SystemError(int errnum, const std::string& path, const std::string& source) {
    switch (errnum) {
    case ENOENT:
        // ENOENT does not tell a missing file from a missing folder: /music/a.mp3 gives 53 while
        // /music is a folder, otherwise 76, as does an empty path.
        if (!path.empty() && ParentExists(path)) return Error(53, source, "File not found");
        return Error(76, source, "Path not found");
    case ENOTDIR:
    case ELOOP:
        return Error(76, source, "Path not found");
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
        return Error(70, source, "Permission denied");
    case ENAMETOOLONG:
        return Error(52, source, "Bad file name or number");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Error(61, source, "Disk full");
    case EIO:
        return Error(57, source, "Device I/O error");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return Error(68, source, "Device unavailable");
    case EMFILE:
    case ENFILE:
        return Error(67, source, "Too many files");
    default:
        return Error(75, source, "Path/File access error");
    }
}

} // namespace tunvera::tagctl
