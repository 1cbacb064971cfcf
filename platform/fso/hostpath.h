#pragma once
// From a Windows-form path to the host path that the operations work on.

#include "platform/fso/error.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace tunvera::platform::fso::detail {

// A path ending in "\" or "/" names a folder, never a file.
bool NamesAFolder(std::string_view path);

// The stat() of the path on a ready drive; nothing when no drive holds it, the drive is not
// ready or the path names nothing.
std::optional<struct stat> StatOnReadyDrive(std::string_view path);

// The host path; raises `missing` when no drive holds the path, 68 when the drive is not ready.
std::string HostPathOrRaise(std::string_view path, ErrorNumber missing);

// The error for a failed system call; `missing` stands for a name that is not there.
[[noreturn]] void RaiseErrno(int error, ErrorNumber missing);

} // namespace tunvera::platform::fso::detail
