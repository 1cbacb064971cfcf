#include "app/manager/listsource.h"

#include "platform/drives/drives.h"
#include "platform/fso/fso.h"

#include <cctype>

namespace tunvera::app::manager {

namespace fso = platform::fso;

std::vector<std::string> FsListSource::DriveEntries() {
    std::vector<std::string> entries;
    for (const auto& drive : platform::drives::Drives()) {
        std::string entry{static_cast<char>(std::tolower(drive.letter)), ':'};
        if (drive.type == platform::drives::DriveType::Network && !drive.shareName.empty())
            entry += " [" + drive.shareName + "]";
        else if (platform::drives::IsReady(drive) && !drive.volumeName.empty())
            entry += " [" + drive.volumeName + "]";
        entries.push_back(entry);
    }
    return entries;
}

std::string FsListSource::FolderPath(const std::string& folder) {
    const std::string full = fso::GetAbsolutePathName(folder);
    if (full.size() < 2 || full[1] != ':') throw fso::Error(fso::kPathNotFound);
    // A folder found proves its drive ready; only a miss asks which of the two it was.
    if (fso::FolderExists(full)) return full;
    if (!fso::GetDrive(full).IsReady()) throw fso::Error(fso::kDeviceUnavailable);
    throw fso::Error(fso::kPathNotFound);
}

std::vector<std::string> FsListSource::SubFolders(const std::string& folder) {
    std::string base = fso::GetAbsolutePathName(folder);
    if (base.back() != '\\') base += '\\';
    std::vector<std::string> paths;
    for (const auto& name : fso::SubFolderNames(folder))
        paths.push_back(base + name);
    return paths;
}

std::vector<std::string> FsListSource::FileNames(const std::string& folder) {
    std::vector<std::string> shown;
    // Hidden files (a leading dot) are not listed, as a file list hides them by default.
    for (auto& name : fso::FileNames(folder))
        if (name.front() != '.') shown.push_back(std::move(name));
    return shown;
}

} // namespace tunvera::app::manager
