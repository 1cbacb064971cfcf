#pragma once
// The playlist manager: browsing drives and folders, the library folders found by a scan, and
// a preview player that borrows the sound from the main player and gives it back.

#include "app/fs/clsdrive.h"
#include "app/fs/clsfso.h"
#include "app/model/playermodel.h"
#include "app/model/previewmodel.h"
#include "app/manager/formprogress.h"
#include "app/manager/formselected.h"
#include "app/playlist/librarywalk.h"
#include "app/manager/listsource.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "platform/widgets/browselists.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

namespace tunvera::app::manager {

// The file list's pattern: MP3 files and playlists in both forms.
inline const QString kMusicPattern = "*.mp3;*.m3u;*.m3u8";
inline const QString kPlaylistPattern = "*.m3u;*.m3u8";

class form_Playlist : public QWidget {
public:
    // Loads the window and shows it, owned by the main window `owner`, which renders `main`.
    form_Playlist(app::model::PlayerModel& main, QWidget* owner, platform::ui::MessageBoxes& boxes,
                  platform::ui::FileDialogs& dialogs);

    void Drive1_Change();
    void Dir1_Click(int index);
    void list_Library_Folders_Click(const QString& entry);
    void File1_DblClick(const QString& name);
    void cmd_Play_Click();
    void cmd_Pause_Click();
    void cmd_Stop_Click();
    void Timer1_Timer();
    void cmd_Exit_Click();
    void cmd_Scan_Click();
    void Timer2_Timer();
    void Show_Missing_Source_Message();

    void cmd_ADD_Click();
    void cmd_Clear_Click();
    void cmd_VIEW_Click();
    void cmd_NEW_Click();
    void cmd_OPEN_Click();
    void cmd_SAVE_Click();
    void cmd_PLAYLIST_Click();
    void cmd_VALIDATE_Click();
    void Timer3_Timer();

    // Runs the library walk over the drive list's drives until it ends or `progress` is
    // cancelled, adding the library folders to list_Library_Folders. The lists and the progress
    // window show where it stands at their timer's pace. The library folders found.
    QStringList Library_Walk(playlist::LibraryWalker::Settings settings, ProgressWindow& progress);
    QStringList Library_Folders() const;

    QString PlayList_File;
    QString selected_file;

    platform::widgets::DriveListBox* Drive1;
    platform::widgets::DirListBox* Dir1;
    platform::widgets::FileListBox* File1;
    QPlainTextEdit* text_Folder_Sel;
    QListWidget* list_Library_Folders;
    QPushButton *cmd_ADD, *cmd_Clear, *cmd_VIEW, *cmd_Scan;
    QPushButton *cmd_VALIDATE, *cmd_NEW, *cmd_OPEN, *cmd_SAVE, *cmd_PLAYLIST, *cmd_Exit;
    QGroupBox *frame_player, *frame_Playlist_Management;
    QLabel *label_FileName, *label_TimeInfo;
    QPushButton *cmd_Stop, *cmd_Play, *cmd_Pause;
    QTimer *Timer1, *Timer2, *Timer3;
    std::unique_ptr<form_progress_playlist_2> progress2;
    std::unique_ptr<form_progress_playlist> progress1;
    form_Playlist_Selected* selections;
    std::unique_ptr<form_NEW_Playlist_name> newName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build_Controls();
    void Form_Load();
    // The preview as its model stands: the time display, the buttons, a file it cannot play.
    void Show_Time();
    void Show_Preview();
    void Show_Unplayable(const QString& path);
    void Show_Device_Unavailable(const QString& drive);
    // Where the walk stands, in the drive, folder and file lists and the progress window, which
    // is shown in front again.
    void Show_Walk(ProgressWindow& progress);
    // Lets pending events run during long work, as often as a person can tell.
    void Let_Events_Run();
    void Add_Library_Folder(const QString& folder);
    // The drive of the temporary folder, its root and the root's files, as after a walk.
    void Reset_Lists();
    // Shows, enables and focuses the manager again after one of its pop-ups.
    void Take_Over();
    void Playlist_Selected(const QString& path);
    // Makes sure the My Playlists folder exists and gives it; empty when it cannot be made.
    QString Playlists_Folder();
    void Show_File_Failure(const char* what, const QString& path);
    bool Exists(const QString& path);
    // The paths a player takes from the playlist at `path`; nothing, after saying so, when it
    // cannot be read.
    std::optional<QStringList> Read_Or_Report(const QString& path);
    void Check_Playlists(const QStringList& folders);
    // Writes the folder and collected playlists; the lines of what could not be done.
    QStringList Build_Playlists(const QStringList& folders);
    void Close_Validation(const QStringList& failures);

    app::model::PlayerModel& main_;
    platform::ui::MessageBoxes& boxes_;
    platform::ui::FileDialogs& dialogs_;
    QString savePath_;
    FsListSource source_;
    app::fs::clsFSO fso_;
    app::fs::cls_Drive drive_;
    std::array<QString, 27> Drive_Slots;
    // The preview player, on the device it borrows from the main player.
    app::model::PreviewModel preview_{main_};
    QSet<QString> libraryFolders_;
    QElapsedTimer eventsRan_;
    // The walk that runs, for the timers that show it; null between walks.
    const playlist::LibraryWalker* walk_ = nullptr;
    QString shownFolder_;
};

} // namespace tunvera::app::manager
