/*
 * Names the user and some special folders; the folders are constants, returned without a look at
 * the disk.
 */
#include "platform/drives/drives.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tunvera::platform::drives {

std::string LoginName() {
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return entry->pw_name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* name = std::getenv(variable); name && *name) return name;
    // The numeric id keeps the result from being empty when neither source has a name.
    return std::to_string(geteuid());
}

std::string WindowsFolder() {
    return "C:\\WINDOWS";
}

std::string SystemFolder() {
    return "C:\\WINDOWS\\system32";
}

std::string TemporaryFolder() {
    return "C:\\.tunvera\\temp";
}

} // namespace tunvera::platform::drives
