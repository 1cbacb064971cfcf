// The manager window: its controls, the browsing lists and the preview player.

#include "app/manager/formplaylist.h"

#include "platform/fso/error.h"
#include "platform/widgets/captions.h"
#include "platform/widgets/twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <cmath>

namespace tunvera::app::manager {

using platform::widgets::CaptionedButton;
using platform::widgets::Make;
using platform::widgets::NameBy;
using platform::widgets::Place;

namespace {

// A caption over a list or box, which is known by its words and labelled by it.
QLabel* Caption(QWidget* parent, const char* name, const QString& text, int left, int top,
                int width) {
    auto* label = Make<QLabel>(parent, name, text);
    Place(label, left, top, width, 255);
    return label;
}

template <class Control> Control* Labelled(Control* control, QLabel* label, const QString& words) {
    label->setBuddy(control);
    return NameBy(control, words);
}

} // namespace

// The order of the steps matters. The font is set before Build_Controls because the children
// inherit it and the time label copies it, and FitCaptions needs the controls to exist. The signal
// handlers use Timer1, so they are connected after it is made. The member preview_ is built from
// main_, so main_ must stay declared ahead of it in the class.
form_Playlist::form_Playlist(app::model::PlayerModel& main, QWidget* owner,
                             platform::ui::MessageBoxes& boxes, platform::ui::FileDialogs& dialogs)
    : QWidget(owner), main_(main), boxes_(boxes), dialogs_(dialogs), fso_(boxes), drive_(boxes) {
    setObjectName("form_Playlist");
    setWindowTitle("Tunvera - mp3 Playlist Manager - v1.0");
    // No close, minimise or maximise box: the way back is Exit.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(platform::widgets::Pixels(11430), platform::widgets::Pixels(8700));
    QFont bold = font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    setFont(bold);
    Build_Controls();
    platform::widgets::FitCaptions(this);
    // Stop, Play and Pause call the model and do not touch the buttons themselves; Show_Preview
    // brings these up to date when the model reports a change.
    connect(&preview_, &app::model::PreviewModel::Changed, this, [this] { Show_Preview(); });
    connect(&preview_, &app::model::PreviewModel::Ticking_Changed, this,
            [this](bool on) { on ? Timer1->start() : Timer1->stop(); });
    selections = new form_Playlist_Selected(this);
    // The selections window is hidden and disabled, not destroyed, so its entries are still there
    // when View Playlist shows it again.
    selections->Returned = [this] {
        Take_Over();
        selections->hide();
        selections->setEnabled(false);
    };
    // A playlist chosen in the main window before the manager was first opened.
    if (!main_.PlayList_File_Sel().isEmpty())
        selections->Add_Chosen(main_.PlayList_File_Sel().trimmed());
    // Connected once selections exists, because the handler empties that window's list, adds the
    // new playlist and hides the manager. A playlist chosen earlier is added directly above, since
    // going through the handler would hide the window being opened.
    connect(&main_, &app::model::PlayerModel::Playlist_Selected, this,
            [this](const QString& path) { Playlist_Selected(path); });
    Form_Load();
}

// Builds the controls first and connects them at the end. Positions are in twips, and those of
// controls inside a group box count from the box's own corner, not the window's.
void form_Playlist::Build_Controls() {
    QLabel* label = Caption(this, "Label_Drive", "Selected Drive:", 120, 120, 3600);
    Drive1 = Labelled(Make<platform::widgets::DriveListBox>(this, "Drive1", source_), label,
                      label->text());
    Place(Drive1, 120, 375, 3600, 330);
    label = Caption(this, "Label_Folder", "Selected Folder:", 120, 800, 3600);
    Dir1 =
        Labelled(Make<platform::widgets::DirListBox>(this, "Dir1", source_), label, label->text());
    Place(Dir1, 120, 1055, 3600, 2850);
    label = Caption(this, "Label_Path", "Current Folder Path:", 120, 4000, 3600);
    text_Folder_Sel = Labelled(Make<QPlainTextEdit>(this, "text_Folder_Sel"), label, label->text());
    // Read only for the user, yet more than a display: File1_DblClick, cmd_Play_Click and
    // cmd_ADD_Click build their paths from this text, so it must be kept in step with the folder
    // File1 lists.
    text_Folder_Sel->setReadOnly(true);
    Place(text_Folder_Sel, 120, 4255, 3600, 690);
    label = Caption(this, "Label_Library", "Library Folders:", 120, 5040, 3600);
    list_Library_Folders =
        Labelled(Make<QListWidget>(this, "list_Library_Folders"), label, label->text());
    Place(list_Library_Folders, 120, 5295, 3600, 2600);
    cmd_Scan = CaptionedButton(this, "cmd_Scan", "Scan for .mp3/.m3u files", 120, 8040, 3600);

    label = Caption(this, "Label_Files",
                    ".mp3/ .m3u files in the folder:   (Multi-item select is enabled)", 3900, 120,
                    7400);
    Caption(this, "Label_DoubleClick",
            "(Double left mouse click on item to select it for test play)", 3900, 375, 7400);
    File1 = Labelled(Make<platform::widgets::FileListBox>(this, "File1", source_), label,
                     ".mp3/ .m3u files in the folder");
    Place(File1, 3900, 660, 4245, 4380);
    cmd_ADD = CaptionedButton(this, "cmd_ADD", "Add", 3900, 5160, 1275);
    cmd_Clear = CaptionedButton(this, "cmd_Clear", "Clear Selected", 5235, 5160, 1575);
    cmd_VIEW = CaptionedButton(this, "cmd_VIEW", "View Playlist", 6870, 5160, 1275);

    frame_Playlist_Management = Make<QGroupBox>(this, "frame_Playlist_Management");
    frame_Playlist_Management->setTitle("Playlist Management:");
    Place(frame_Playlist_Management, 8340, 600, 2970, 3300);
    cmd_VALIDATE =
        CaptionedButton(frame_Playlist_Management, "cmd_VALIDATE", "VALIDATE", 240, 360, 2490);
    cmd_NEW = CaptionedButton(frame_Playlist_Management, "cmd_NEW", "NEW", 240, 930, 2490);
    cmd_OPEN = CaptionedButton(frame_Playlist_Management, "cmd_OPEN", "OPEN", 240, 1500, 2490);
    cmd_SAVE = CaptionedButton(frame_Playlist_Management, "cmd_SAVE", "SAVE", 240, 2070, 2490);
    cmd_PLAYLIST =
        CaptionedButton(frame_Playlist_Management, "cmd_PLAYLIST", "PLAY", 240, 2640, 2490);
    cmd_Exit = CaptionedButton(this, "cmd_Exit", "Exit (Return to Player)", 8340, 4200, 2970, 600);

    frame_player = Make<QGroupBox>(this, "frame_player");
    frame_player->setTitle("Mp3 Preview Player");
    Place(frame_player, 3900, 5880, 7410, 2580);
    label_FileName = Make<QLabel>(frame_player, "label_FileName");
    Place(label_FileName, 180, 360, 7050, 300);
    label_TimeInfo = Make<QLabel>(frame_player, "label_TimeInfo");
    label_TimeInfo->setAlignment(Qt::AlignCenter);
    QFont large = font();
    large.setPointSize(12);
    large.setBold(true);
    label_TimeInfo->setFont(large);
    Place(label_TimeInfo, 180, 780, 7050, 420);
    cmd_Stop = CaptionedButton(frame_player, "cmd_Stop", "Stop", 1020, 1500, 1575, 600);
    cmd_Play = CaptionedButton(frame_player, "cmd_Play", "Play", 2895, 1500, 1575, 600);
    cmd_Pause = CaptionedButton(frame_player, "cmd_Pause", "Pause", 4770, 1500, 1575, 600);

    // Sets up a timer without starting it. The parameter t is a reference to the member, so the
    // assignment fills Timer1, Timer2 or Timer3. Timer1 is started by the preview's
    // Ticking_Changed signal.
    auto timer = [this](QTimer*& t, const char* name, int interval) {
        t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(interval);
    };
    timer(Timer1, "Timer1", 1000);
    timer(Timer2, "Timer2", 100);
    timer(Timer3, "Timer3", 100);

    Drive1->Change = [this] { Drive1_Change(); };
    Dir1->Click = [this](int index) { Dir1_Click(index); };
    File1->DblClick = [this](const QString& name) { File1_DblClick(name); };
    connect(list_Library_Folders, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { list_Library_Folders_Click(item->text()); });
    connect(cmd_Play, &QPushButton::clicked, this, &form_Playlist::cmd_Play_Click);
    connect(cmd_Pause, &QPushButton::clicked, this, &form_Playlist::cmd_Pause_Click);
    connect(cmd_Stop, &QPushButton::clicked, this, &form_Playlist::cmd_Stop_Click);
    connect(cmd_Exit, &QPushButton::clicked, this, &form_Playlist::cmd_Exit_Click);
    connect(cmd_Scan, &QPushButton::clicked, this, &form_Playlist::cmd_Scan_Click);
    connect(Timer1, &QTimer::timeout, this, &form_Playlist::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &form_Playlist::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &form_Playlist::Timer3_Timer);
    connect(cmd_ADD, &QPushButton::clicked, this, &form_Playlist::cmd_ADD_Click);
    connect(cmd_Clear, &QPushButton::clicked, this, &form_Playlist::cmd_Clear_Click);
    connect(cmd_VIEW, &QPushButton::clicked, this, &form_Playlist::cmd_VIEW_Click);
    connect(cmd_NEW, &QPushButton::clicked, this, &form_Playlist::cmd_NEW_Click);
    connect(cmd_OPEN, &QPushButton::clicked, this, &form_Playlist::cmd_OPEN_Click);
    connect(cmd_SAVE, &QPushButton::clicked, this, &form_Playlist::cmd_SAVE_Click);
    connect(cmd_PLAYLIST, &QPushButton::clicked, this, &form_Playlist::cmd_PLAYLIST_Click);
    connect(cmd_VALIDATE, &QPushButton::clicked, this, &form_Playlist::cmd_VALIDATE_Click);
    // Without mouse tracking a widget gets move events only while a button is held. The viewport
    // is watched, not the list itself, because a scroll area's mouse events arrive there.
    for (QAbstractScrollArea* list :
         std::initializer_list<QAbstractScrollArea*>{Dir1, File1, list_Library_Folders}) {
        list->viewport()->setMouseTracking(true);
        list->viewport()->installEventFilter(this);
    }
}

// Gives the keyboard focus to whichever of the three lists the pointer moves over. The event is
// not consumed: it goes on to the base class, so the list still handles it.
bool form_Playlist::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        for (QAbstractScrollArea* list :
             std::initializer_list<QAbstractScrollArea*>{Dir1, File1, list_Library_Folders})
            if (watched == list->viewport()) list->setFocus(Qt::MouseFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

// The path box is cleared after Reset_Lists, so it starts empty even when the lists already stand
// at a drive's root. The player labels stay blank until a file is loaded.
void form_Playlist::Form_Load() {
    show();
    Show_Preview();
    label_FileName->clear();
    label_TimeInfo->clear();
    Timer1->stop();
    Reset_Lists();
    text_Folder_Sel->clear();
}

// Takes a drive or a whole path, as callers pass either. The first three characters are shown, so
// "E:\Music\Live" is reported as "E:\".
void form_Playlist::Show_Device_Unavailable(const QString& drive) {
    boxes_.Show({"Device is not available",
                 "Device drive:  (" + drive.left(3).toStdString() +
                     ")  is not available\r\nPossible causes:\r\n1. Removable media has been "
                     "removed\r\n2. The file has been moved, deleted, or renamed\r\n\r\nPlease "
                     "re-insert removable media\r\nor re-run the 'Scan' function'",
                 platform::ui::Buttons::OkOnly, platform::ui::Icon::Critical});
}

// Moves the folder and file lists to the root of the drive now chosen. When that drive is not
// ready, the first ready one in Drive_Slots is taken instead; when none is, Dir1_Click runs on the
// current row.
void form_Playlist::Drive1_Change() {
    try {
        // Copies the drive list into the 27 slots, keeping the "C:" of a longer entry. Slots past
        // the list's end are emptied so that no drive from an earlier, longer list is tried below.
        for (int i = 0; i < static_cast<int>(Drive_Slots.size()); ++i)
            Drive_Slots[i] = i < Drive1->ListCount() ? Drive1->List(i).left(2) : QString();
        const QString drive = Drive1->Drive().left(2);
        if (drive_.Is_Ready(drive.toStdString())) {
            // On Windows "C:" alone names the current folder of that drive; the backslash makes it
            // the root.
            Dir1->SetPath(drive + "\\");
            File1->SetPattern(kMusicPattern);
            File1->SetPath(Dir1->Path());
            text_Folder_Sel->setPlainText(Dir1->Path());
            Dir1_Click(Dir1->ListIndex());
            return;
        }
        for (const QString& slot : Drive_Slots) {
            if (slot.isEmpty() || !drive_.Is_Ready(slot.toStdString())) continue;
            Drive1->SetDrive(slot);
            Dir1->SetPath(slot.left(2) + "\\");
            File1->SetPattern(kMusicPattern);
            File1->SetPath(Dir1->Path());
            text_Folder_Sel->setPlainText(Dir1->Path());
            return;
        }
        Dir1_Click(Dir1->ListIndex());
    } catch (const platform::fso::Error& error) {
        if (error.Number() == platform::fso::kDeviceUnavailable)
            Show_Device_Unavailable(Drive1->Drive());
    } catch (const std::exception&) {
    }
}

// The index follows the rows of the folder list: 0 and up are subfolders, -1 is the current folder
// and just refreshes the file list, and lower values are the folders above it, with -2 the parent.
void form_Playlist::Dir1_Click(int index) {
    try {
        const QString path = Dir1->Path();
        if (index < -1) {
            int count = -1;
            // Counts backslashes from the end until the count meets the index. For "C:\Music\Rock"
            // and -2, the first one found makes count -2 and gives "C:\Music\"; for -3 the second
            // gives "C:\". With too few backslashes the folder stays as it is.
            for (qsizetype at = path.size() - 1; at >= 0; --at) {
                if (path[at] != '\\') continue;
                if (--count == index) {
                    Dir1->SetPath(path.left(at + 1));
                    break;
                }
            }
        } else if (index >= 0) {
            Dir1->SetPath(Dir1->List(index) + "\\");
        }
        File1->SetPattern(kMusicPattern);
        File1->SetPath(Dir1->Path());
        text_Folder_Sel->setPlainText(Dir1->Path());
    } catch (const platform::fso::Error& error) {
        if (error.Number() == platform::fso::kDeviceUnavailable)
            Show_Device_Unavailable(Dir1->Path());
    } catch (const std::exception&) {
    }
}

// The entry is a full folder path and serves for both calls. The folder must be set after the
// drive: if setting the drive runs Drive1_Change, that puts Dir1 at the drive's root and would
// undo a folder set earlier.
void form_Playlist::list_Library_Folders_Click(const QString& entry) {
    try {
        Drive1->SetDrive(entry);
        Dir1->SetPath(entry);
        File1->SetPattern(kMusicPattern);
        File1->SetPath(Dir1->Path());
        text_Folder_Sel->setPlainText(entry);
    } catch (const platform::fso::Error& error) {
        if (error.Number() == platform::fso::kDeviceUnavailable) Show_Device_Unavailable(entry);
    } catch (const std::exception&) {
    }
}

// Rounds to whole seconds with halves going to the even one: 61500 ms counts as 62 seconds, and so
// does 62500.
void form_Playlist::Show_Time() {
    auto text = [](std::int32_t ms) {
        return QString::fromStdString(playerctl::cPlayer::SecondsAsTimeString(
            static_cast<std::int32_t>(std::nearbyint(ms / 1000.0))));
    };
    const auto time = preview_.Time();
    label_TimeInfo->setText(text(time.position) + " / " + text(time.length));
}

void form_Playlist::Show_Preview() {
    const auto buttons = preview_.Enabled();
    cmd_Stop->setEnabled(buttons.stop);
    cmd_Play->setEnabled(buttons.play);
    cmd_Pause->setEnabled(buttons.pause);
    cmd_Pause->setText(buttons.resumes ? "Resume" : "Pause");
}

void form_Playlist::Show_Unplayable(const QString& path) {
    boxes_.Show(
        {"ERROR opening media", "Unable to open the file for test play:\r\n" + path.toStdString()});
}

// Playlists are not loaded in the preview. For other files the name and time are taken from the
// model after Load, whether it worked or not, so the labels are up to date before the error box
// opens.
void form_Playlist::File1_DblClick(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.endsWith(u".m3u") || trimmed.endsWith(u".m3u8")) return;
    const QString folder = text_Folder_Sel->toPlainText();
    const bool opened = preview_.Load(folder, trimmed);
    label_FileName->setText(preview_.Name());
    Show_Time();
    if (!opened) Show_Unplayable(folder + "\\" + trimmed);
}

void form_Playlist::cmd_Play_Click() {
    // The name loaded, from the folder that is current now.
    if (!preview_.Play(text_Folder_Sel->toPlainText())) Show_Unplayable(preview_.File());
}

void form_Playlist::cmd_Pause_Click() {
    preview_.Pause_Button();
}

void form_Playlist::cmd_Stop_Click() {
    preview_.Stop();
}

void form_Playlist::Timer1_Timer() {
    Show_Time();
}

// Lets the preview go before the main window is shown. If Leave returns false, the manager stays
// on the screen. Otherwise it is hidden and disabled, not closed, and Take_Over can show and
// enable it again.
void form_Playlist::cmd_Exit_Click() {
    Timer1->stop();
    main_.Set_Manager_Open(false);
    if (!preview_.Leave()) return;
    hide();
    setEnabled(false);
    label_FileName->setText(preview_.Name());
    label_TimeInfo->clear();
    main_.Show_Window();
}

void form_Playlist::Show_Missing_Source_Message() {
    boxes_.Show({"ERROR: can not locate source file",
                 "An error has ocurred finding a sorce MP3 file\r\nThis error can occur when the "
                 "source file\r\nhas been 'moved' to another location, or\r\nhas been 'deleted' "
                 "from the location, or\r\nhas been 'renamed'.\r\n\r\nit is recommended that you "
                 "run 'VALIDATE' in\r\nPlaylist Manager to verify and rebuild the .m3u files"});
}

// Get_Special_Folder gives a path from which the drive list takes the drive; the first two
// characters of that drive, such as "C:", then give the root. The path box is not set here, and
// Form_Load clears it afterwards.
void form_Playlist::Reset_Lists() {
    // A failure leaves the lists where they reached.
    try {
        Drive1->SetDrive(QString::fromStdString(fso_.Get_Special_Folder(2)));
        Dir1->SetPath(Drive1->Drive().left(2) + "\\");
        File1->SetPattern(kMusicPattern);
        File1->SetPath(Dir1->Path());
    } catch (const std::exception&) {
    }
}

} // namespace tunvera::app::manager
