#pragma once
// The browsing lists' view of drives and folders: the drive map and the file-system services.

#include "app/fs/clsfso.h"
#include "platform/widgets/browselists.h"

namespace tunvera::app::playlist {

class FsListSource : public platform::widgets::ListSource {
public:
    explicit FsListSource(platform::ui::MessageBoxes& boxes) : fso_(boxes) {}
    std::vector<std::string> Drive_Entries() override;
    std::string Folder_Path(const std::string& folder) override;
    std::vector<std::string> Sub_Folders(const std::string& folder) override;
    std::vector<std::string> File_Names(const std::string& folder) override;

private:
    app::fs::clsFSO fso_;
};

} // namespace tunvera::app::playlist
