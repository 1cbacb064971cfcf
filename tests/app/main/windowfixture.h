#pragma once
// The real main window in a world of temporary drives, with scripted message boxes (which stay
// up a while, so that timers fire under them as for a user), file dialogs and machine checks,
// playing real MP3 files through the process's MCI devices.

#include "app/main/frmmain.h"
#include "driveworld.h"
#include "eventloopmessageboxes.h"
#include "qtprint.h"
#include "scripteddialogs.h"
#include "scripteddocumentviewer.h"
#include "scriptedmessageboxes.h"
#include "scriptedtrayicon.h"
#include "scriptedvolumes.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tunvera::test {

// What the process's device "med" reports, asked beside the player with questions that change
// nothing (a position read through the player would also stop the device at its end).
struct DeviceProbe {
    std::int32_t MediaStatus() const; // 1 playing, 2 paused, 0 anything else
    std::int32_t MediaPosition() const;
    std::int32_t MediaLength() const;
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // Makes the window and runs its start-up; the start-up must pass.
    app::main::frmMain& Start();
    // An MP3 of `seconds` at a Windows-form path of this world.
    std::string Mp3(const std::string& windowsPath, double seconds = 1.0);
    // The Windows-form path of the user's My Music folder.
    std::string MyMusic() const;

    bool WaitFor(const std::function<bool()>& condition, int milliseconds = 20000);
    QStringList Queue();
    QString Status();
    // The enabled state of Stop, Play, Pause, Skip next, Skip previous, as "11111".
    std::string TransportButtons();
    std::vector<std::string> Titles() const;

    DriveWorld world{"C={root}/C;N={root}/N:network;E={root}/E:cdrom"};
    EventLoopMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    ScriptedSystem system;
    ScriptedVolumes volumes;
    ScriptedDocumentViewer viewer;
    ScriptedTrayIcon tray;
    // The devices the window is given: scripted unless a test hands it the host's.
    platform::audio::Volumes* devices = &volumes;
    std::unique_ptr<app::main::frmMain> window;
    DeviceProbe device;
};

} // namespace tunvera::test
