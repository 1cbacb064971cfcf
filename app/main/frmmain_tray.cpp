// The tray icon and its pop-up menu, and the Help, About and Features windows.

#include "app/main/frmmain.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <functional>

namespace tunvera::app::main {

namespace {

constexpr char kTip[] = "Tunvera";

// Read as PNG, and as nothing else: a reader left to detect the format, even one told it,
// loads every image format plugin Qt has to ask each of them first.
QIcon Program_Icon() {
    QIcon icon;
    for (const char* size : {"32", "64", "256"}) {
        QImageReader file(QStringLiteral(":/tunvera-%1.png").arg(QLatin1String(size)), "png");
        file.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(file.read()));
    }
    return icon;
}

} // namespace

void frmMain::Build_Pop_Up() {
    Image1 = Program_Icon();
    setWindowIcon(Image1);
    POP_UP = new QMenu(this);
    POP_UP->setObjectName("POP_UP");
    using Control = app::model::PlayerModel::Control;
    // The transport's items go straight to the model's verbs, which wait for a running command
    // themselves and are refused while a tag edit is open; the others run as one command of
    // their own.
    const auto item = [this](QAction*& member, const char* name, const QString& caption,
                             std::function<void()> handler = {}) {
        member = POP_UP->addAction(caption);
        member->setObjectName(name);
        if (handler) connect(member, &QAction::triggered, this, handler);
    };
    const auto command = [this](void (frmMain::*handler)()) {
        return [this, handler] {
            model_.Command(Control::Always, [this, handler] { (this->*handler)(); });
        };
    };
    const auto line = [this](QAction*& member, const char* name) {
        member = POP_UP->addSeparator();
        member->setObjectName(name);
    };
    item(About, "About", "Tunvera", command(&frmMain::About_Click));
    line(nothing1, "nothing1");
    item(Statusx, "Statusx", "STATUS: Stopped");
    line(nothing2, "nothing2");
    item(SelectPlaylist, "SelectPlaylist", "Select Playlist ",
         [this] { model_.Press_Select_Playlist(Control::Menu); });
    item(SelectAudioFile, "SelectAudioFile", "Select Audio File",
         [this] { model_.Press_Select_Audio_File(Control::Menu); });
    line(nothing3, "nothing3");
    item(Shufflex, "Shufflex", "Shuffle Play = OFF", command(&frmMain::Shufflex_Click));
    item(Repeat, "Repeat", "Repeat Play = OFF", command(&frmMain::Repeat_Click));
    for (QAction* setting : {Shufflex, Repeat})
        setting->setCheckable(true);
    line(nothing4, "nothing4");
    item(Stopx, "Stopx", "Stop", [this] { model_.Press_Stop(Control::Menu); });
    item(Playx, "Playx", "Play", [this] { model_.Press_Play(Control::Menu); });
    item(Pause, "Pause", "Pause", [this] { Pause_Click(); });
    item(Resumex, "Resumex", "Resume", [this] { Resumex_Click(); });
    item(SkipPrev, "SkipPrev", "Skip to Prev Sel.", [this] { SkipPrev_Click(); });
    item(SkipNext, "SkipNext", "Skip to Next Sel.", [this] { SkipNext_Click(); });
    line(nothing5, "nothing5");
    item(Restore, "Restore", "Restore", command(&frmMain::Restore_Click));
    // Exit ends the program whatever runs.
    item(Exit, "Exit", "Exit", [this] { cmd_Exit_Click(); });
    line(nothing6, "nothing6");
    item(Continue, "Continue", "Continue");
    item(AdjustVolume, "AdjustVolume", "Adjust Volume", command(&frmMain::AdjustVolume_Click));
    services_.tray.SetMenu(POP_UP);
}

void frmMain::cmd_Send_to_Tray_Click() {
    // Hidden with no tray to come back from, the window would be lost: it stays.
    if (!services_.tray.IsAvailable()) {
        services_.boxes.Show({"ERROR: No System Tray",
                              "No system tray is available on this desktop, so Tunvera can not "
                              "hide in it.\r\nThe window stays open."});
        return;
    }
    // The icon is asked for before the window hides, so the way back is there first. The flag
    // tells Timer5_Timer that the window was hidden by this command.
    Tray_Icon(0);
    sentToTray_ = true;
    hide();
}

// The number is cast straight to the tray's message type: 0 is sent when the window goes to the
// tray, 1 on each tick of Timer5 and 2 when the program closes.
void frmMain::Tray_Icon(int message) {
    services_.tray.Notify(static_cast<platform::ui::TrayIcon::Message>(message), Image1, kTip);
}

void frmMain::Timer5_Timer() {
    Tray_Icon(1);
    // The tray went away (its panel ended, the desktop changed) and took the way back along.
    if (In_Tray() && !services_.tray.IsAvailable()) Restore_Click();
}

bool frmMain::In_Tray() const {
    return sentToTray_ && !isVisible() && model_.Enabled_Now().restore;
}

// Only a press of the right button opens the menu. popup returns at once, so the tray's call isn't
// held up while the menu is open.
void frmMain::Subclass1_MsgEvent(platform::ui::TrayIcon::Activation activation, QPoint cursor) {
    if (activation == platform::ui::TrayIcon::Activation::RightButtonPress) POP_UP->popup(cursor);
}

void frmMain::About_Click() {
    Pop_Up_Active = true;
    About_Form().Open_From_Tray();
}

// Qt has already switched the check mark when this runs, so the box simply follows it, and a grey
// box becomes checked or unchecked. Show_Setting marking the item again causes no loop, as
// setChecked does not emit triggered.
void frmMain::Shufflex_Click() {
    chk_Shuffle->setChecked(Shufflex->isChecked());
}

void frmMain::Repeat_Click() {
    chk_Repeat->setChecked(Repeat->isChecked());
}

void frmMain::Pause_Click() {
    model_.Menu_Pause();
}

void frmMain::Resumex_Click() {
    // This is the tray item's caption; the button cmdPause gets its own through
    // Pause_Caption_Changed.
    Pause->setText("Pause");
    model_.Menu_Resume();
}

// A skip from the menu hides the window once it has started the next file, also when it has
// to wait for its turn.
void frmMain::SkipPrev_Click() {
    model_.Press_Skip_Previous(app::model::PlayerModel::Control::Menu, true);
}

void frmMain::SkipNext_Click() {
    model_.Press_Skip_Next(app::model::PlayerModel::Control::Menu, true);
}

void frmMain::Restore_Window() {
    Restore_Click();
}

void frmMain::End_Program() {
    Form_Unload();
}

// Enabling matters as well as showing, because Command1_Click disables this window when it opens
// the playlist manager.
void frmMain::Restore_Click() {
    volumeForm_->Hide_Window();
    show();
    setEnabled(true);
    activateWindow();
    setFocus();
}

// The separate volume window is opened only while this one is hidden; with this window in view,
// whose own Slider1 does the same work, it is put away.
void frmMain::AdjustVolume_Click() {
    if (isVisible())
        volumeForm_->Hide_Window();
    else
        volumeForm_->Show_Window();
}

app::about::frmAbout& frmMain::About_Form() {
    if (!aboutForm_) {
        aboutForm_ = std::make_unique<app::about::frmAbout>(this, documents_, [this] {
            const bool active = Pop_Up_Active;
            Pop_Up_Active = false;
            return active;
        });
    }
    return *aboutForm_;
}

app::about::form_Features& frmMain::Features_Form() {
    if (!featuresForm_) featuresForm_ = std::make_unique<app::about::form_Features>(this);
    return *featuresForm_;
}

void frmMain::cmd_Help_Click() {
    documents_.Open_Help();
}

void frmMain::cmd_About_Click() {
    About_Form().Open_From_Main();
}

void frmMain::Form_DblClick() {
    Features_Form().Open();
}

// Only the left button opens the Features window; the event then goes on to QWidget whichever
// button it was.
void frmMain::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Form_DblClick();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace tunvera::app::main
