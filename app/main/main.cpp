// Tunvera: the main window, after the machine has passed its start-up checks.

#include "app/outside/commandline.h"
#include "app/main/frmmain.h"
#include "app/mpris/coverart.h"
#include "app/mpris/mpris.h"
#include "app/outside/outside.h"
#include "app/mpris/tracknotice.h"
#include "app/manager/formplaylist.h"
#include "app/playlist/m3u.h"
#include "platform/audio/volumes.h"
#include "platform/drives/drives.h"
#include "platform/mci/mci.h"
#include "platform/mci/mciport.h"
#include "platform/system/system.h"
#include "platform/ui/desktopdocumentviewer.h"
#include "platform/ui/display.h"
#include "platform/ui/qtfiledialogs.h"
#include "platform/ui/qtmessageboxes.h"
#include "platform/ui/qttrayicon.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

int main(int argc, char** argv) {
    // Answered on the terminal, before anything needs a display.
    if (const auto code = tunvera::app::outside::Answer_Usage_Or_Version(argc, argv)) return *code;
    // The environment is set before any other thread starts reading it.
    tunvera::platform::ui::PrepareDisplay();
    // The player's parts load while the window is built.
    const std::jthread sound = tunvera::platform::mci::LoadInBackground();
    tunvera::platform::system::HostSystem system;
    // The only copy opens the first file of a line without options (nothing for QApplication
    // to take out) ahead, from here on: prerolled while the window is built, silent until the
    // start-up checks have passed and it is played.
    QString ahead;
    if (argc > 1 && std::none_of(argv + 1, argv + argc, [](const char* a) { return *a == '-'; })) {
        const QString first =
            tunvera::app::outside::Argument_Path(tunvera::app::outside::Host_Text(argv[1]));
        const std::string bytes = tunvera::app::outside::Host_Bytes(first);
        if (!system.AnotherInstanceRunning() && !tunvera::app::playlist::Is_Playlist_Name(first) &&
            tunvera::platform::drives::ToWindowsPath(bytes)) {
            ahead = first;
            tunvera::platform::mci::Prepare(bytes);
        }
    }
    QApplication app(argc, argv);
    tunvera::platform::ui::DisplayOpened();
    QApplication::setApplicationName("Tunvera");
    // The program ends with its main window, not when a message box closes while the main
    // window is hidden (the playlist manager is up, or the program sits in the tray).
    QApplication::setQuitOnLastWindowClosed(false);
    tunvera::platform::ui::QtMessageBoxes boxes;
    tunvera::platform::ui::QtFileDialogs dialogs(boxes);
    tunvera::platform::audio::HostVolumes volumes;
    tunvera::platform::ui::DesktopDocumentViewer viewer;
    tunvera::platform::ui::QtTrayIcon tray;
    // The arguments' own bytes (QApplication has taken its options out of argv): a name that is
    // not UTF-8 keeps them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << tunvera::app::outside::Host_Text(argv[i]);
    const auto line = tunvera::app::outside::Read_Command_Line(arguments);
    if (line.exitCode) return *line.exitCode;
    QStringList files;
    for (const QString& argument : line.files)
        files << tunvera::app::outside::Argument_Path(argument);
    // A file given to a second start goes to the copy that runs (the first of several); without
    // a file, or when that copy does not answer, the start-up check tells that one runs already.
    if (!files.isEmpty() && system.AnotherInstanceRunning() &&
        tunvera::app::outside::Hand_Over(files.front()))
        return 0;
    tunvera::app::main::frmMain window({boxes, dialogs, system, volumes, viewer, tray,
                                        tunvera::platform::mci::DeviceTablePort()});
    QApplication::setWindowIcon(window.Image1);
    window.Set_Playlist_Manager(
        [&boxes, &dialogs](tunvera::app::model::PlayerModel& main, QWidget* owner) {
            return new tunvera::app::manager::form_Playlist(main, owner, boxes, dialogs);
        });
    const auto play = [&] { tunvera::app::outside::Play_From_Outside(window.Model(), files); };
    // The file opened ahead sounds before the window is drawn when it is ready once the checks
    // have passed, or soon after: a preroll that ends a few milliseconds later is waited for,
    // as the window's drawing and the open after it would take longer. Any other file plays
    // once the window is up, since it may have a message to show.
    bool played = false;
    const auto loaded = [&] {
        constexpr std::chrono::milliseconds kNearlyReady(20);
        if (ahead.isEmpty() || !tunvera::platform::mci::PreparedReady(
                                   tunvera::app::outside::Host_Bytes(ahead), kNearlyReady))
            return;
        play();
        played = true;
    };
    // A failed check has shown its message; the program ends at once.
    if (!window.Form_Load(loaded)) return 0;
    tunvera::app::mpris::CoverArt covers;
    tunvera::app::mpris::Mpris mpris(window.Model(), &covers);
    const tunvera::app::mpris::TrackNotice notice(
        window.Model(), [&window] { return window.In_Tray(); }, covers);
    new tunvera::app::outside::FileDrop(&window, window.Model());
    if (!played && !files.isEmpty()) QTimer::singleShot(0, &window, play);
    return QApplication::exec();
}
