#pragma once
// The help document and the licence agreement: PDF files beside the program or installed with
// it, opened in the desktop's PDF viewer without waiting for it, or a message saying which of the
// two is missing.

#include "app/about/addresses.h"
#include "app/fs/clsfso.h"
#include "platform/ui/documentviewer.h"
#include "platform/ui/messageboxes.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tunvera::app::about {

inline constexpr char kHelpDocument[] = "HELP - Tunvera - v1.0.0.pdf";
inline constexpr char kLicenseDocument[] = "License Agreement - Tunvera - v1.0.0.pdf";

class Documents {
public:
    // `programFolder` is the host folder the documents lie in; empty means the folder of the
    // running program's executable.
    Documents(platform::ui::MessageBoxes& boxes, platform::ui::DocumentViewer& viewer,
              std::string readerDownloadAddress = Reader_Download_Address(),
              std::filesystem::path programFolder = {});

    // The main window's Help button.
    void Open_Help();
    // The About window's License button.
    void Open_License();

    // The host path of a document that the viewer can read, beside the program or in
    // ../share/doc/tunvera from it; nothing when it is missing, a folder or unreadable.
    std::optional<std::filesystem::path> Find_Document(const std::string& name);

private:
    std::optional<std::filesystem::path> Find_In(const std::filesystem::path& folder,
                                                 const std::string& name);
    void Open_Document(const std::string& name, const std::string& missingTitle,
                       const std::string& missingFirstLine);

    platform::ui::MessageBoxes& boxes_;
    platform::ui::DocumentViewer& viewer_;
    std::string readerDownloadAddress_;
    std::filesystem::path programFolder_;
    app::fs::clsFSO fso_;
};

} // namespace tunvera::app::about
