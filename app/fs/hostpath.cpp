/*
 * Passes the path to the platform layer, whose errors go through uncaught.
 */
#include "app/fs/hostpath.h"

#include "platform/fso/fso.h"

namespace tunvera::app::fs {

std::string Host_Path(const std::string& windowsPath) {
    return platform::fso::HostPath(windowsPath);
}

} // namespace tunvera::app::fs
