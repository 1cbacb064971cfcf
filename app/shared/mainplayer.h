#pragma once
// The main player as every other window, the tray menu and the desktop's media controls see it:
// the transport verbs, the player that a preview borrows, the current file, the play queue and
// its settings. Other windows depend on this face only, never on the main window's own headers.

#include <QString>
#include <QStringList>

class QWidget;

namespace cadenzor {
class cPlayer;
}

namespace tunvera::app::shared {

// Told of every change of the status text and of the file that plays.
class MainPlayerListener {
public:
    virtual ~MainPlayerListener() = default;
    // "STATUS: Playing", "STATUS: Paused", "STATUS: Stopped" or "STATUS: End of Playlist".
    virtual void Status_Changed(const QString& status) { (void)status; }
    // The current file (a Windows-form path), empty for none.
    virtual void Now_Playing_Changed(const QString& file) { (void)file; }
    // "Select Playlist to Play" accepted `path` and stopped the player, before the new queue
    // plays: the playlist manager takes it as its playlist being built.
    virtual void Playlist_Selected(const QString& path) { (void)path; }
};

class MainPlayer {
public:
    virtual ~MainPlayer() = default;

    // The transport, exactly as the main window's buttons run it.
    virtual void cmdPlay_Click() = 0;
    virtual void cmdStop_Click() = 0;
    virtual void cmdPause_Click() = 0;
    virtual void cmdPick_Click() = 0;
    virtual void cmd_Select_Playlist_Click() = 0;
    virtual void cmd_Skip2NextSel_Click() = 0;
    virtual void cmd_Skip2PrevSel_Click() = 0;
    virtual void Shuffle() = 0;

    // The main player itself, paused and reopened around a preview.
    virtual cadenzor::cPlayer& Player() = 0;
    // While the player is lent, the one device plays another file: the main window's position
    // poll stands still, so that the borrower's end is not taken for the end of its file.
    virtual void Lend_Player(bool lent) = 0;

    // The current file: the caption of the main window's label_FileLocation.
    virtual QString Current_File() const = 0;
    virtual void Set_Current_File(const QString& path) = 0;
    // The play queue, entry 0 playing, played entries marked with a leading "*".
    virtual QStringList Queue() const = 0;
    virtual void Set_Queue(const QStringList& entries) = 0;
    virtual bool Shuffle_On() const = 0;
    virtual bool Repeat_On() const = 0;
    virtual void Set_Shuffle(bool on) = 0;
    virtual void Set_Repeat(bool on) = 0;
    virtual QString Status() const = 0;
    virtual QString PlayList_File_Sel() const = 0;
    virtual void Set_PlayList_File_Sel(const QString& path) = 0;

    // The tray menu's Restore item, disabled while the playlist manager is open.
    virtual void Set_Restore_Enabled(bool enabled) = 0;
    // Shows, enables and focuses the main window.
    virtual void Show_Main_Window() = 0;
    // The owner of the other windows.
    virtual QWidget* Window() = 0;

    // Plays a Windows-form path as Select Audio File and Select Playlist play the file their
    // dialog gives.
    virtual void Play_Audio_File(const QString& path) = 0;
    virtual void Play_Playlist_File(const QString& path) = 0;
    // "Pause" or "Resume": what cmdPause_Click will do.
    virtual QString Pause_Caption() const = 0;
    virtual bool Skips_Enabled() const = 0;
    // The current file as the window shows it: the tag labels and the slider (milliseconds).
    struct Shown_Track {
        QString title, artist, album;
        qint64 length = 0, position = 0;
    };
    virtual Shown_Track Now_Playing() const = 0;
    // Closes the main window, which ends the program.
    virtual void Exit() = 0;

    virtual void Add_Listener(MainPlayerListener* listener) = 0;
    virtual void Remove_Listener(MainPlayerListener* listener) = 0;
};

} // namespace tunvera::app::shared
