#pragma once
// The playlist manager: browsing drives and folders, the library folders found by a scan, and
// a preview player that borrows the sound from the main player and gives it back.

#include "app/fs/clsdrive.h"
#include "app/fs/clsfolder.h"
#include "app/fs/clsfso.h"
#include "app/playlist/formprogress.h"
#include "app/playlist/listsource.h"
#include "app/shared/mainplayer.h"
#include "platform/ui/messageboxes.h"
#include "platform/widgets/browselists.h"
#include "playerctl/cplayer.h"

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

namespace tunvera::app::playlist {

inline const QString kMusicPattern = "*.mp3;*.m3u";

// What one run of the library walk is asked to do.
struct Walk_Settings {
    bool skip_network = false;
    QString pattern = kMusicPattern;
    Walk_Progress* progress = nullptr;
};

class form_Playlist : public QWidget, private cadenzor::cPlayerEvents {
public:
    // Loads the window and shows it, owned by the main window.
    form_Playlist(app::shared::MainPlayer& main, platform::ui::MessageBoxes& boxes);
    ~form_Playlist() override;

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

    // Walks every usable drive breadth first and adds the folders whose file list is not empty
    // to list_Library_Folders.
    void Library_Walk(const Walk_Settings& settings);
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
    cadenzor::cPlayer cPlayer1;
    std::unique_ptr<form_progress_playlist_2> progress2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build_Controls();
    void Form_Load();
    void StopPlay() override;
    void Show_Time();
    // Opens the preview; false, after saying so, when the file cannot be played.
    bool Open_Preview(const QString& path);
    void Save_Main_Place();
    // The main player's file opened again at its saved place, left not playing.
    void Restore_Main();
    void Show_Device_Unavailable(const QString& drive);
    // A folder as the walk shows it: the folder list, the path box and the file list.
    void Show_Folder(const QString& folder, const QString& pattern);
    void Add_Library_Folder(const QString& folder);

    app::shared::MainPlayer& main_;
    platform::ui::MessageBoxes& boxes_;
    FsListSource source_;
    app::fs::clsFSO fso_;
    app::fs::clsFSO walkFso_;
    app::fs::cls_Drive drive_;
    app::fs::cls_Folder folder_;
    std::array<QString, 27> Drive_Slots;
    QString previewFile_;
    std::int32_t savedMainPosition_ = 0;
    QString savedMainFile_;
    QSet<QString> libraryFolders_;
};

} // namespace tunvera::app::playlist
