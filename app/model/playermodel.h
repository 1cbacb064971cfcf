#pragma once
// The player as one object: the device and the file open in it, stopped, playing or paused, the
// file's tag, the play queue with its played marks, repeat and shuffle, tag editing, the device
// lent to the playlist manager's preview, the MP3 volume, and what each control may do now. The
// main window renders it; the window's buttons, the tray menu, the desktop's media controls,
// files handed over from outside, the end of a file and the playlist manager all drive it
// through the same verbs and the same gate.
//
// Every verb is one command of the user. A verb whose control is disabled is refused; one that
// arrives while another command runs (under its message box, or while it lets pending events
// run) waits until that command has finished, and is then checked and run. The end of the
// program (Exit, Quit) waits for nothing: what runs stops at its next step, what waits is dropped.

#include "app/tagsave/tagstore.h"
#include "playerctl/cplayer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace tunvera::app::model {

class PlayerModel : public QObject {
    Q_OBJECT

public:
    // Ended: the last entry of the queue has been played ("End of Playlist"); a stop otherwise.
    enum class State { Stopped, Playing, Paused, Ended };

    // The tag of the file about to play or playing, as the tag display shows it: the texts of
    // its ID3v2 tag and its genre number (255 for none).
    struct Tag {
        QString artist, title, album, year, track, comment, originalArtist, composer, copyright,
            encodedBy, linkTo;
        int genre = 255;
        bool operator==(const Tag&) const = default;
    };

    // The file that plays, with its tag's main texts and its length in milliseconds.
    struct Track {
        QString file, title, artist, album;
        qint64 length = 0;
        bool operator==(const Track&) const = default;
    };

    // What each control may do now. `others` are the window's buttons that an open tag edit
    // holds off (file and playlist choice, the manager, the tray, Exit, About); `menu` the tray
    // menu's items that play, stop or choose, which it holds off too; `menuPause` and
    // `menuResume` are the tray menu's Pause and Resume; `restore` its Restore.
    struct Enabled {
        bool play = false, pause = false, stop = false, skips = false;
        bool edit = false, save = false, others = true, menu = true;
        bool menuPause = true, menuResume = false, restore = true;
        bool operator==(const Enabled&) const = default;
    };

    // What only a window can do: dialogs, messages, its timers, showing itself.
    class View {
    public:
        virtual ~View() = default;
        // The file or playlist the user chooses; empty when cancelled.
        virtual QString Choose_Audio_File() = 0;
        virtual QString Choose_Playlist_File() = 0;
        // Around the reading of a tag: the window's timers are held, and pending events run.
        virtual void Suspend_Timers() = 0;
        virtual void Resume_Timers() = 0;
        // The file about to play cannot be found or read; the held timers stay held.
        virtual void Show_Missing_File(const QString& file) = 0;
        // Shows the network marker for the file; true on a network drive.
        virtual bool Network_Marker(const QString& file) = 0;
        virtual void Show_Corrupt_Media() = 0;
        virtual void Show_Unreadable_Playlist(const QString& path) = 0;
        virtual bool File_Exists(const QString& path) = 0;
        // Shows, enables and focuses the window.
        virtual void Show_Window() = 0;
        // A skip has started the next file; `fromMenu`: the tray menu asked for it.
        virtual void Skipped(bool fromMenu) = 0;
        // The tray menu's Restore; the end of the program (the windows unload).
        virtual void Restore_Window() = 0;
        virtual void End_Program() = 0;
    };

    // The device lent to another player (the manager's preview). Taking it pauses the main
    // file and remembers its place; giving it back reopens that file at that place, paused,
    // or playing when asked. Held for the length of the borrow.
    class DeviceLoan {
    public:
        ~DeviceLoan();
        DeviceLoan(const DeviceLoan&) = delete;
        DeviceLoan& operator=(const DeviceLoan&) = delete;
        // Ends the loan now; `resume` starts the main file again.
        void Give_Back(bool resume);
        // The borrower's player on the lent device; its events go to `events`.
        playerctl::cPlayer& Player(playerctl::cPlayerEvents* events);

    private:
        friend class PlayerModel;
        DeviceLoan(PlayerModel& model, std::int32_t place, QString file);
        PlayerModel* model_;
        std::int32_t place_;
        QString file_;
        playerctl::cPlayer player_;
    };

    PlayerModel(playerctl::MciPort& port, app::tagsave::TagStore& tags);
    ~PlayerModel() override;
    void Set_View(View* view) { view_ = view; }

    // The controls whose enabled state decides whether a command may run.
    enum class Control {
        Play,
        Pause,
        Stop,
        Skips,
        Edit,
        Save,
        Others,
        Always,
        Menu,
        MenuPause,
        MenuResume,
        Restore,
        OutsideStop
    };

    // The window's buttons and the tray menu's items. The toolkit delivers a press only while
    // its control is enabled; one that waits for a running command is checked against the
    // button's `control` when its turn comes, and dropped if the button is disabled by then.
    // The tray's items are enabled whatever the buttons are, but for an open tag edit: they
    // pass Menu.
    void Press_Play(Control control = Control::Always);
    void Press_Stop(Control control = Control::Always);
    // Pause or Resume, as the Pause button's caption says.
    void Press_Pause(Control control = Control::Always);
    // `fromMenu`: the tray menu's skip, which hides the window once the next file plays.
    void Press_Skip_Next(Control control = Control::Always, bool fromMenu = false);
    void Press_Skip_Previous(Control control = Control::Always, bool fromMenu = false);
    void Press_Select_Audio_File(Control control = Control::Always);
    void Press_Select_Playlist(Control control = Control::Always);
    // The tray menu's Pause and Resume: the status and the two items first, then the button.
    void Menu_Pause();
    void Menu_Resume();
    // The media controls: each is refused while the button it stands for is disabled. Play
    // resumes a paused file; Pause only pauses; Stop is the tray's (it stops a paused file).
    void Resume_Or_Play();
    void Pause();
    void Play_Pause();
    void Outside_Stop();
    void Skip_Next();
    void Skip_Previous();
    // Refused while the tray's Restore is disabled (the manager is open).
    void Raise();
    // Exit, Quit and the window's closing: the program ends at once, whatever runs or waits.
    // Refused only while `control` is disabled.
    void Exit(Control control = Control::Always);
    // A file or playlist handed in from outside, or chosen by the manager, played as Select
    // Audio File and Select Playlist play what their dialog gives.
    void Play_Audio_File(const QString& path);
    void Play_Playlist_File(const QString& path);
    // The manager's PLAY: the file that plays stops, and the queue as built plays from its head.
    void Play_Queue(const QStringList& queue);
    // Several files handed in from outside: the file that plays stops, and they play as one
    // queue from its head (shuffled first when shuffle is on).
    void Play_Handed_Queue(const QStringList& queue);
    // An open from outside the program (the media controls' OpenUri, a file a second start
    // hands over) that `open` makes. While a command runs, only the latest such open waits:
    // each replaces what the one before it would have played, so the ones in between would
    // only have shown their messages, one box after another, however many had come.
    void Open_From_Outside(std::function<void()> open);
    // Any other command of the user (the window's own buttons), under the same guard: run now
    // if `control` is enabled, or once the command that runs has finished.
    void Command(Control control, std::function<void()> command);

    // Seek by the position slider; told as a position jump. One that waited is dropped when
    // another file has opened meanwhile.
    void Seek(std::int32_t ms);
    // The position poll (Timer1): the device's position, which also notices the end of the file
    // and advances the queue there. A poll that comes while a command runs reads nothing.
    std::int32_t Poll();
    std::int32_t Position() const { return position_; }
    // Suspended and resumed around work that lets events run; held off while the thumb is.
    void Set_Polling(bool on);
    bool Polling() const { return polling_; }

    void Set_Repeat(bool on);
    void Set_Shuffle(bool on);
    bool Repeat() const { return repeat_; }
    bool Shuffle_On() const { return shuffle_; }
    // The random generator's stir (Timer3).
    double Next_Random();
    // Entry 0 swapped with a random unplayed entry (the one drawn ahead for the cue, if any).
    void Shuffle();

    // Tag editing: the edit boxes are open; the editor's button on its own.
    void Set_Editing(bool on);
    void Enable_Edit(bool on);
    // A tag save: the player lets go of the file (the place it stood is kept), the values are
    // written into the edited file through the tag store, and the file is read, shown and opened
    // again at its place. Failures go to `errors` one by one; true when the file could be read
    // back, false when it is gone (it is then no longer the current file).
    std::int32_t Release_File();
    app::tagsave::SaveResult Save_Tag(const app::tagsave::TagValues& values,
                                      const app::tagsave::SaveHooks& hooks);
    bool Reopen_At(const QString& file, std::int32_t place);

    // The manager is open (the tray's Restore is off) or gone.
    void Set_Manager_Open(bool open);
    // Shows, enables and focuses the window that renders the model.
    void Show_Window();
    // Borrows the device. Any verb that needs the device meanwhile recalls it first
    // (Device_Recalled), and the borrower gives it back as its Stop does.
    std::unique_ptr<DeviceLoan> Borrow_Device();
    bool Lent() const { return loan_ != nullptr; }

    // The MP3 volume, 0-65535: the media controls set it, the window's sliders follow.
    int Mp3_Volume() const { return mp3Volume_; }
    void Set_Mp3_Volume(int value);
    // A volume slider has moved it: recorded and told, not sent back to the sliders.
    void Mp3_Volume_Moved(int value);

    // Stops everything as the program ends: no command runs afterwards.
    void Unload();

    State Current_State() const { return state_; }
    QString Current_File() const { return file_; }
    void Set_Current_File(const QString& path);
    const Tag& Current_Tag() const { return tag_; }
    const QStringList& Queue() const { return queue_; }
    // The entry that plays after the current one as the queue stands; empty for none. With
    // shuffle on it is the one drawn ahead when it was cued, none before.
    QString Next_Entry() const;
    const Track& Now_Playing() const { return track_; }
    const Enabled& Enabled_Now() const { return enabled_; }
    // What the Pause button does when pressed: resume (its caption reads "Resume").
    bool Pause_Resumes() const { return pauseResumes_; }
    bool Play_Is_Active() const { return playIsActive_; }
    bool Queue_End_Reached() const { return queueEndReached_; }
    bool Editing() const { return editing_; }
    // The file the open tag edit was opened on: the only one it is saved into.
    QString Edited_File() const { return editedFile_; }
    QString PlayList_File_Sel() const { return playlistSel_; }
    void Set_PlayList_File_Sel(const QString& path) { playlistSel_ = path; }

signals:
    void Status_Changed(app::model::PlayerModel::State state);
    void File_Changed(const QString& file);
    // The tag read for the file about to play, at each reading; an empty one clears it.
    void Tag_Changed(const app::model::PlayerModel::Tag& tag);
    // Sent once for each new track, once its tag and length are both known.
    void Now_Playing_Changed(const app::model::PlayerModel::Track& track);
    // The open file's length, for the position display.
    void Length_Known(qint64 ms);
    void Position_Jumped(qint64 ms);
    // Stop put the position back to the start.
    void Rewound();
    void Enabled_Changed(const app::model::PlayerModel::Enabled& enabled);
    void Pause_Caption_Changed(bool resumes);
    void Polling_Changed(bool on);
    void Queue_Changed(const QStringList& queue);
    void Settings_Changed(bool repeat, bool shuffle);
    // Select Playlist accepted `path` and stopped the player, before the new queue plays.
    void Playlist_Selected(const QString& path);
    // The device is wanted back: the borrower ends its preview.
    void Device_Recalled();
    // `moved`: by a volume slider.
    void Mp3_Volume_Changed(int value, bool moved);

private:
    bool Allowed(Control control) const;
    // The command's body once it may run; what waited runs after it.
    void Run(const std::function<void()>& command);
    // The device's end of a file (or any stop): the queue advances.
    void StopPlay();
    // The device's events; only StopPlay is heard.
    struct Events : playerctl::cPlayerEvents {
        explicit Events(PlayerModel& model) : model_(model) {}
        void StopPlay() override { model_.StopPlay(); }
        PlayerModel& model_;
    };

    // Opens from outside (the hand-over, the media controls, drops): held while a tag is edited.
    void Open_Unless_Editing(std::function<void()> open);
    void Do_Play();
    void Do_Stop();
    void Do_Pause_Button();
    void Do_Pause();
    void Do_Resume_Or_Play();
    void Do_Skip_Next(bool fromMenu);
    void Do_Skip_Previous(bool fromMenu);
    // Select Audio File; false when the chosen file was reported unplayable.
    bool Do_Select_Audio_File();
    void Do_Select_Playlist();
    bool Do_Play_Audio_File(const QString& path);
    void Do_Play_Playlist_File(const QString& path);
    void Do_Play_Queue(const QStringList& queue);
    // Entry 0 of `queue` (shuffled first when shuffle is on) plays.
    void Play_Head(const QStringList& queue);
    std::optional<QStringList> Read_Playlist(const QString& path);
    // The tag check: the file must exist and its tag be read; it is shown, or the file's
    // message is. False when the file cannot be played.
    bool Check_File(const QString& file);
    // The tag check of the current file; a file that fails it stops being current.
    bool Check_Current_File();
    void Set_Tag(const Tag& tag);
    // Nothing is told as playing any more.
    void Forget_Track();
    // The main file opened in the device; nothing is cued after an open.
    void Open_Main(const QString& file);
    // Ends whatever the device sounds, a chained file included.
    void Silence();
    // The open file's length, told; 0, telling nothing, for a length the display cannot take.
    std::int32_t Take_Length();
    // The file that now plays, told once; `restarted`: opened and started from its beginning.
    void Announce(qint64 length, bool restarted);
    void Set_Status(State state);
    void Set_Queue(const QStringList& queue, bool recue = true);
    void Change(const std::function<void(Enabled&)>& change);
    void Set_Transport(bool on);
    void Set_Pause_Resumes(bool resumes);
    // Ends a loan before the device is used for the main file.
    void Recall_Device();
    void Loan_Ended(DeviceLoan& loan, bool resume);
    void Update_Poll();
    // Tells the device the entry to chain behind the open one, or withdraws it; drawn ahead
    // first with shuffle on. Sent only when it changes.
    void Cue_Next();
    void Cue(const QString& next);
    bool Stopped() const { return state_ == State::Stopped || state_ == State::Ended; }

    Events events_{*this};
    playerctl::MciPort& port_;
    playerctl::cPlayer player_;
    app::tagsave::TagStore& tags_;
    View* view_ = nullptr;
    State state_ = State::Stopped;
    // The status is told at every first setting, also of the state it starts in.
    bool statusTold_ = false;
    QString file_;
    Tag tag_;
    QStringList queue_;
    Track track_;
    Enabled enabled_;
    bool pauseResumes_ = false;
    bool playIsActive_ = false;
    bool queueEndReached_ = false;
    bool polling_ = false;
    bool timerOn_ = false;
    bool repeat_ = false;
    bool shuffle_ = false;
    bool editing_ = false;
    QString playlistSel_;
    std::int32_t position_ = 0;
    // Counts the main file's opens, so that what waited can tell another file opened meanwhile.
    unsigned opens_ = 0;
    // The entry the device has cued behind the open file.
    QString cued_;
    int mp3Volume_ = 32767;
    DeviceLoan* loan_ = nullptr;
    std::mt19937 random_;
    // The draw of the shuffle that the end of the current file will make, once cued.
    std::optional<double> drawn_;
    bool running_ = false;
    bool unloaded_ = false;
    // Counts the commands run, and names the one that last told a track.
    unsigned commands_ = 0, announcedIn_ = 0;
    std::deque<std::function<void()>> waiting_;
    QString editedFile_;
    // A file or playlist from outside that came during a tag edit.
    std::function<void()> held_;
    // The latest open from outside while it waits among waiting_.
    std::function<void()> outsideOpen_;
};

} // namespace tunvera::app::model
