#pragma once
// The browsing lists' view of drives and folders: the drive map and the file-system services.

#include "platform/widgets/browselists.h"

namespace tunvera::app::manager {

class FsListSource : public platform::widgets::ListSource {
public:
    std::vector<std::string> Drive_Entries() override;
    std::string Folder_Path(const std::string& folder) override;
    std::vector<std::string> Sub_Folders(const std::string& folder) override;
    std::vector<std::string> File_Names(const std::string& folder) override;
};

} // namespace tunvera::app::manager
