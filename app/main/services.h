#pragma once
// The platform services the main window is given: real ones in the program, scripted ones in
// tests.

#include "platform/audio/volumes.h"
#include "platform/system/system.h"
#include "platform/ui/documentviewer.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/trayicon.h"
#include "playerctl/mci_port.h"

namespace tunvera::app::main {

struct Services {
    platform::ui::MessageBoxes& boxes;
    platform::ui::FileDialogs& dialogs;
    platform::system::System& system;
    platform::audio::Volumes& volumes;
    platform::ui::DocumentViewer& viewer;
    platform::ui::TrayIcon& tray;
    // The main player's way to the device table; the manager's preview borrows it with the
    // device.
    playerctl::MciPort& mci;
};

} // namespace tunvera::app::main
