#pragma once
// The desktop's PDF viewer: the application the desktop names for application/pdf when its
// entry is installed, or else a well-known viewer found on PATH. xdg-open alone proves
// nothing, since it answers for every type whether or not anything can show it.

#include "platform/ui/documentviewer.h"

#include <QString>
#include <future>

namespace tunvera::platform::ui {

class DesktopDocumentViewer : public DocumentViewer {
public:
    // Starts looking for the viewer on a thread of its own: asking the desktop (xdg-mime) can
    // take seconds, which no click may wait for. It is looked up this once.
    DesktopDocumentViewer();
    bool Found() override;
    void Open(const std::filesystem::path& document) override;

private:
    // The program to start with the document; empty when there is none. Waits only while the
    // look-up, begun at the start, still runs.
    QString Program();

    std::shared_future<QString> program_;
};

} // namespace tunvera::platform::ui
