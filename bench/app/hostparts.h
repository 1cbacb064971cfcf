#pragma once
// The machine's own services for a benchmark's main window, beside the boxes and dialogs the
// benchmark answers itself.

#include "app/main/services.h"
#include "platform/audio/volumes.h"
#include "platform/mci/mciport.h"
#include "platform/system/system.h"
#include "platform/ui/desktopdocumentviewer.h"
#include "platform/ui/qttrayicon.h"

struct HostParts {
    tunvera::platform::system::HostSystem system;
    tunvera::platform::audio::HostVolumes volumes;
    tunvera::platform::ui::DesktopDocumentViewer viewer;
    tunvera::platform::ui::QtTrayIcon tray;

    tunvera::app::main::Services With(tunvera::platform::ui::MessageBoxes& boxes,
                                      tunvera::platform::ui::FileDialogs& dialogs) {
        return {boxes, dialogs, system, volumes, viewer, tray,
                tunvera::platform::mci::DeviceTablePort()};
    }
};
