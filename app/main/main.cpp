// Tunvera: the main window, after the machine has passed its start-up checks.

#include "app/main/frmmain.h"
#include "app/playlist/formplaylist.h"
#include "platform/audio/volumes.h"
#include "platform/system/system.h"
#include "platform/ui/desktopdocumentviewer.h"
#include "platform/ui/qtfiledialogs.h"
#include "platform/ui/qtmessageboxes.h"
#include "platform/ui/qttrayicon.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tunvera");
    tunvera::platform::ui::QtMessageBoxes boxes;
    tunvera::platform::ui::QtFileDialogs dialogs(boxes);
    tunvera::platform::system::HostSystem system;
    tunvera::platform::audio::HostVolumes volumes;
    tunvera::platform::ui::DesktopDocumentViewer viewer;
    tunvera::platform::ui::QtTrayIcon tray;
    tunvera::app::main::frmMain window({boxes, dialogs, system, volumes, viewer, tray});
    QApplication::setWindowIcon(window.Image1);
    window.Set_Playlist_Manager([&boxes, &dialogs](tunvera::app::shared::MainPlayer& main) {
        return new tunvera::app::playlist::form_Playlist(main, boxes, dialogs);
    });
    // A failed check has shown its message; the program ends at once.
    if (!window.Form_Load()) return 0;
    return QApplication::exec();
}
