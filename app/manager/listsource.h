#pragma once
// The browsing lists' view of drives and folders: the drive map and the file-system services.

#include "platform/widgets/browselists.h"

namespace tunvera::app::manager {

class FsListSource : public platform::widgets::ListSource {
public:
    std::vector<std::string> DriveEntries() override;
    std::string FolderPath(const std::string& folder) override;
    std::vector<std::string> SubFolders(const std::string& folder) override;
    std::vector<std::string> FileNames(const std::string& folder) override;
};

} // namespace tunvera::app::manager
