/*
 * Builds the exception that carries an error number with its text. The constructor that takes only
 * an ErrorNumber looks the text up and delegates to the other.
 */
#include "platform/fso/error.h"

namespace tunvera::platform::fso {

// The base class is initialised before the members, so it has copied the text by the time
// description_ moves it away.
Error::Error(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

Error::Error(ErrorNumber number) : Error(number, DescriptionOf(number)) {}

std::string DescriptionOf(ErrorNumber number) {
    switch (number) {
    case kBadFileName:
        return "Bad file name or number";
    case kFileNotFound:
        return "File not found";
    case kFileAlreadyExists:
        return "File already exists";
    case kDiskFull:
        return "Disk full";
    case kDeviceUnavailable:
        return "Device unavailable";
    case kPermissionDenied:
        return "Permission denied";
    case kPathNotFound:
        return "Path not found";
    }
    return "Unexpected error";
}

} // namespace tunvera::platform::fso
