// Start-up checks and closing.

#include "app/main/frmmain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace tunvera::app::main {
namespace {

using platform::ui::Buttons;
using platform::ui::Icon;

// The lowest level the program runs on: Windows XP (5.01) of the NT family, build 2600.
bool Operating_System_Too_Old(const platform::system::OsLevel& os) {
    constexpr float kXp = 5.01f;
    return os.version < kXp || (os.version == kXp && os.platform < 2) ||
           (os.version == kXp && os.platform == 2 && os.build < 2600);
}

} // namespace

bool frmMain::Form_Load(const std::function<void()>& loaded) {
    auto& boxes = services_.boxes;
    auto& system = services_.system;
    if (system.OutputCount() < 1) {
        boxes.Show({"Sound Card Test",
                    "Your system can not play sound Files.\r\nThis program requires a properly "
                    "working\r\nsound card.",
                    Buttons::OkOnly, Icon::Information});
        return false;
    }
    // The model starts with the queue's end not reached and the transport disabled.
    Show_Enabled(model_.Enabled_Now());
    Volume_Start_Up();
    if (system.AnotherInstanceRunning()) {
        boxes.Show({"Another Copy of 'Tunvera' is already running...",
                    "Only one instance of 'Tunvera is allowed"});
        return false;
    }
    const auto screen = system.PrimaryScreenSize();
    if (screen.width < 1024 || screen.height < 768) {
        boxes.Show({"START-UP ERROR: Screen size settings",
                    "Screen size must be 1024 x 768 or greater. 32-bit color preferred"});
        return false;
    }
    if (Operating_System_Too_Old(system.OperatingSystem())) {
        boxes.Show({"START-UP ERROR: Windows Operating System",
                    "This program requires Microsoft Windows XP Service Pack 2 Or Windows Vista"});
        return false;
    }

    tagStore_.Init();
    model_.Set_Current_File("");
    label_FileLocation->setText(model_.Current_File());
    for (QLineEdit* box :
         {text_Artist, text_Title, text_Album, text_Year, text_Track, text_Original_Artist,
          Text_Original_Composer, text_Copyright, Text_Encoded, text_Link})
        box->setText("");
    text_Comments->setPlainText("");
    Kept_Genre.clear();
    label_NETWORK->hide();
    Show_Tag({});
    Pop_Up_Active = false;
    Genre_List_Filled = false;

    // A file given at the start sounds before the window is shown and drawn, which takes longer
    // than the play.
    if (loaded) loaded();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().center() - rect().center());
    show();
    setEnabled(true);
    QCoreApplication::processEvents();
    return true;
}

void frmMain::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    model_.Unload();
    // A command that ran under a message box goes on a step after the box has gone: nothing of
    // it reaches this window any more.
    disconnect(&model_, nullptr, this, nullptr);
    model_.Set_View(nullptr);
    hide();
    featuresForm_.reset();
    formPlay_.reset();
    aboutForm_.reset();
    volumeForm_->Form_Unload();
    // The program ends: nothing may tick into the windows that are gone.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    timer2On_ = false;
    Tray_Icon(2);
    QCoreApplication::quit();
}

void frmMain::cmd_Exit_Click() {
    model_.Exit();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Closing is never refused.
    model_.Exit();
    event->accept();
}

} // namespace tunvera::app::main
