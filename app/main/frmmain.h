#pragma once
// The main window: start-up checks, the transport with its position display and time line, the
// play queue, and the display and editing of the playing file's tag. One class; its work is
// split by responsibility over the frmmain_*.cpp files.
//
// The player's state is not the window's: the player model (app/model) holds it, the file's tag
// among it, the window renders it from the model's signals, and every handler of the transport,
// the queue and the tray menu calls the model's verbs. The window keeps only what is its own:
// the edit boxes, the genre names, the tray menu's Pop_Up_Active, and its timers' pace.

#include "app/about/documents.h"
#include "app/about/formfeatures.h"
#include "app/about/frmabout.h"
#include "app/fs/clsdrive.h"
#include "app/fs/clsfile.h"
#include "app/fs/clsfso.h"
#include "app/main/formplay.h"
#include "app/main/services.h"
#include "app/model/playermodel.h"
#include "app/tagsave/tagsave.h"
#include "app/tagsave/tagstore.h"
#include "app/volume/frmaudioplayer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace tunvera::app::main {

class frmMain : public QWidget, private app::model::PlayerModel::View {
public:
    explicit frmMain(const Services& services);
    ~frmMain() override;

    // The start-up checks and settings. False when a check failed after its message: the
    // program must then end at once. `loaded` runs once the checks have passed, before the
    // window is shown.
    bool Form_Load(const std::function<void()>& loaded = {});
    // Unloads the other windows and ends the program (the model has stopped the player).
    void Form_Unload();
    // Exit: the program ends, whatever runs.
    void cmd_Exit_Click();

    void cmdPick_Click();
    void cmdPlay_Click();
    void cmdStop_Click();
    void cmdPause_Click();
    void sld_MouseDown();
    void sld_MouseUp();
    void sld_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    void cmd_Select_Playlist_Click();
    void cmd_Skip2NextSel_Click();
    void cmd_Skip2PrevSel_Click();
    void Shuffle();
    void chk_Repeat_Click();
    void chk_Shuffle_Click();

    // The window's timers held around work that lets events run, and given back; a hold
    // inside a hold keeps the states from before the first.
    void Suspend_Timers() override;
    void Resume_Timers() override;

    void cmd_Edit_MP3_Tag_Click();
    void cmd_Save_MP3_Data_Click();
    QString Auto_Capitals(const QString& t) const;

    // Volume (frmmain_volume.cpp).
    void Slider1_Scroll();
    void Slider2_Scroll();
    void Timer6_Timer();
    void Timer7_Timer();

    // Help, About and Features (frmmain_tray.cpp).
    void cmd_Help_Click();
    void cmd_About_Click();
    void Form_DblClick();

    // The tray icon and its pop-up menu (frmmain_tray.cpp).
    void cmd_Send_to_Tray_Click();
    // The shell's request codes: 0 adds the icon, 1 modifies it, 2 deletes it.
    void Tray_Icon(int message);
    void Timer5_Timer();
    // Hidden by Send to Tray and not shown since, nor hidden behind the playlist manager.
    bool In_Tray() const;
    // The mouse on the tray icon: a right-button press opens POP_UP at the cursor.
    void Subclass1_MsgEvent(platform::ui::TrayIcon::Activation activation, QPoint cursor);
    void About_Click();
    // Shufflex and Repeat are checkable: the menu has moved the check mark before they run.
    void Shufflex_Click();
    void Repeat_Click();
    void Pause_Click();
    void Resumex_Click();
    void SkipPrev_Click();
    void SkipNext_Click();
    void Restore_Click();
    void AdjustVolume_Click();

    form_Play& Play_Form() { return *formPlay_; }
    app::volume::frmAudioPlayer& Volume_Form() { return *volumeForm_; }
    // Created on first use.
    app::about::frmAbout& About_Form();
    app::about::form_Features& Features_Form();
    bool About_Loaded() const { return aboutForm_ != nullptr; }
    bool Features_Loaded() const { return featuresForm_ != nullptr; }

    // The player this window renders; what the other windows, the tray and the desktop drive.
    app::model::PlayerModel& Model() { return model_; }
    // "mp3 Playlist Manager": `make` creates the manager, owned by this window, on first use.
    void Set_Playlist_Manager(std::function<QWidget*(app::model::PlayerModel&, QWidget*)> make);
    void Command1_Click();
    QWidget* Playlist_Manager() const { return playlistManager_; }

    bool Pop_Up_Active = false;
    bool Genre_List_Filled = false;
    // The genre kept from the last save made with chk_Allow checked.
    QString Kept_Genre;

private:
    // The tag control the model reads and saves the playing file's tags through.
    app::tagsave::LibraryTagStore tagStore_;
    app::model::PlayerModel model_;

public:
    QPushButton *cmdPick, *cmdPlay, *cmdStop, *cmdPause, *cmd_Exit;
    QPushButton *cmd_Select_Playlist, *cmd_Skip2NextSel, *cmd_Skip2PrevSel;
    QPushButton *Command1, *cmd_Send_to_Tray, *cmd_Help, *cmd_About;
    QPushButton *cmd_Edit_MP3_Tag, *cmd_Save_MP3_Data;
    QCheckBox *chk_Repeat, *chk_Shuffle, *chk_Auto_CAPS, *chk_Allow;
    QSlider* sld;
    QLabel *lblPos, *lblTotal, *label_TimeLine, *Label4, *label_FileLocation, *label_NETWORK;
    QLabel *label_Artist, *label_Title, *label_Album, *label_Year, *label_Track, *label_Comment,
        *label_Genre, *label_OriginalArtist, *label_Composer, *label_Copyright, *label_EncodedBy,
        *label_LinkTo;
    QLineEdit *text_Artist, *text_Title, *text_Album, *text_Year, *text_Track;
    QLineEdit *text_Original_Artist, *Text_Original_Composer, *text_Copyright, *Text_Encoded,
        *text_Link;
    QPlainTextEdit* text_Comments;
    QComboBox* combo_Gerne;
    QLabel *label_System_Volume, *label_MP3_Volume;
    QSlider *Slider1, *Slider2;
    // The program's icon, in the tray and as the window's picture.
    QIcon Image1;
    QMenu* POP_UP;
    QAction *About, *nothing1, *Statusx, *nothing2, *SelectPlaylist, *SelectAudioFile, *nothing3,
        *Shufflex, *Repeat, *nothing4, *Stopx, *Playx, *Pause, *Resumex, *SkipPrev, *SkipNext,
        *nothing5, *Restore, *Exit, *nothing6, *Continue, *AdjustVolume;
    QTimer *Timer1, *Timer2, *Timer3, *Timer5, *Timer6, *Timer7;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Layout and wiring (frmmain_layout.cpp).
    void Build_Controls();
    void Build_Tag_Controls();
    void Connect_Controls();
    void Build_Pop_Up();

    // Rendering the model (frmmain_transport.cpp).
    void Connect_Model();
    void Show_Enabled(const app::model::PlayerModel::Enabled& enabled);
    void Show_Status(app::model::PlayerModel::State state);
    // The labels of the file's tag.
    void Show_Tag(const app::model::PlayerModel::Tag& tag);
    // Slider range and tick spacing, total time and time line from the open file's length.
    void Show_Media_Length(qint64 length);
    // Timer1 runs while the model polls.
    void Show_Polling(bool on);

    // What the model asks of the window (frmmain_transport.cpp, frmmain_playlist.cpp).
    QString Choose_Audio_File() override;
    QString Choose_Playlist_File() override;
    void Show_Missing_File(const QString& file) override;
    bool Network_Marker(const QString& file) override;
    void Show_Corrupt_Media() override;
    void Show_Unreadable_Playlist(const QString& path) override;
    bool File_Exists(const QString& path) override;
    void Show_Window() override;
    void Skipped(bool fromMenu) override;
    void Restore_Window() override;
    void End_Program() override;

    // Tag display (frmmain_tags.cpp).
    void Fill_Genre_List();
    // The genre's name as the display shows it: empty for a number without one.
    QString Genre_Text(int genre) const;

    // Both volume windows' sliders to half and one run of the four volume timers
    // (frmmain_volume.cpp).
    void Volume_Start_Up();
    // The hidden volume window's twin and the label follow the slider; whether anything changed.
    bool Follow_Slider1();
    bool Follow_Slider2();
    bool Follow_Slider(QSlider* slider, QSlider* twin, QLabel* label, const char* caption,
                       int& shown);

    // Tag editing (frmmain_tagedit.cpp).
    void Text_Change(QLineEdit* box);
    void Enable_Editing(bool editing);
    void Show_Save_Error(int number, const std::string& description, const std::string& source);
    app::tagsave::TagValues Edited_Values() const;
    // Hides the edit boxes, keeping or emptying what chk_Allow says, and gives the buttons back.
    void Leave_Editing();
    bool Change_Read_Only(const std::string& path, bool set);

    Services services_;
    app::fs::clsFSO fso_;
    app::fs::cls_Drive drive_;
    app::fs::cls_File file_;
    std::unique_ptr<form_Play> formPlay_;
    std::unique_ptr<app::volume::frmAudioPlayer> volumeForm_;
    // The values the two volume labels show (Show_Volume).
    int shownMp3Volume_ = -1;
    int shownSystemVolume_ = -1;
    app::about::Documents documents_;
    std::unique_ptr<app::about::frmAbout> aboutForm_;
    std::unique_ptr<app::about::form_Features> featuresForm_;
    platform::ui::FileDialog CommonDialog1;

    QStringList Genre_Names; // element g + 1 names genre g
    int Genre_Name_Count = 0;
    struct TimerStates {
        bool poll = false, timer2 = false, timer3 = false, timer5 = false;
    } savedTimers_;
    int timersHeld_ = 0;
    // Timer2 as the user knows it: on from start-up until the thumb is first let go. While the
    // thumb is not held the tip can only change with the slider's value, so the timer itself
    // runs only while the thumb is held, and value changes refresh the tip in between.
    bool timer2On_ = false;
    void Set_Timer2(bool on);
    bool unloaded_ = false;
    // Sent to the tray at least once: a hidden window's way back is the tray's menu.
    bool sentToTray_ = false;
    std::function<QWidget*(app::model::PlayerModel&, QWidget*)> makePlaylistManager_;
    QWidget* playlistManager_ = nullptr;
};

} // namespace tunvera::app::main
