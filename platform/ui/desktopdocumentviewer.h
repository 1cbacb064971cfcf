#pragma once
// The desktop's PDF viewer: the application the desktop names for application/pdf when its
// entry is installed, or else a well-known viewer found on PATH. xdg-open alone proves
// nothing, since it answers for every type whether or not anything can show it.

#include "platform/ui/documentviewer.h"

#include <QString>

namespace tunvera::platform::ui {

class DesktopDocumentViewer : public DocumentViewer {
public:
    bool Found() override;
    void Open(const std::filesystem::path& document) override;

private:
    // The program to start with the document; empty when there is none. Looked up afresh each
    // time, so that a viewer installed while Tunvera runs is found.
    static QString Find();
};

} // namespace tunvera::platform::ui
