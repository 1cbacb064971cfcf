#pragma once
// The drive map: Windows drive letters standing for host folders, so that everything above
// the platform layer works with Windows-form paths ("C:\Music\a.mp3").

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tunvera::platform {

// The host path that a Windows-form path names; nothing when no drive of the map holds it.
std::optional<std::filesystem::path> ToHostPath(std::string_view windowsPath);

// The Windows-form path of a host path, on the drive whose root is its longest prefix.
std::optional<std::string> ToWindowsPath(const std::filesystem::path& hostPath);

}  // namespace tunvera::platform
