#pragma once
// The one way from a Windows-form path to the host path that the libraries and Qt's files
// take. It fails loudly: a path that no ready drive holds is never passed on as it stands.

#include <string>

namespace tunvera::app::fs {

// Raises platform::fso::Error: 76 when no drive of the map holds the path, 68 when its drive
// is not ready.
std::string Host_Path(const std::string& windowsPath);

} // namespace tunvera::app::fs
