// Playlist playback: filling the play queue, the advance at the end of a file, the skips,
// shuffle and repeat.

#include "app/fs/username.h"
#include "app/main/frmmain.h"
#include "app/main/playqueue.h"
#include "app/playlist/playlistfiles.h"

#include <QCoreApplication>

namespace tunvera::app::main {

double frmMain::Next_Random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void frmMain::Timer3_Timer() {
    Next_Random();
}

void frmMain::Shuffle() {
    QStringList queue = playQueue();
    app::main::Shuffle(queue, Next_Random());
    setPlayQueue(queue);
}

namespace {

// "<setting> = OFF" or "= ON" by the box's state, on the box and on its twin in the tray menu,
// which carries the check mark; the grey third state changes nothing.
void Show_Setting(QCheckBox* box, QAction* twin, const QString& setting) {
    if (box->checkState() == Qt::PartiallyChecked) return;
    const bool on = box->checkState() == Qt::Checked;
    const QString caption = setting + (on ? " = ON" : " = OFF");
    box->setText(caption);
    twin->setText(caption);
    twin->setChecked(on);
}

} // namespace

void frmMain::chk_Repeat_Click() {
    Show_Setting(chk_Repeat, Repeat, "Repeat Play");
}

void frmMain::chk_Shuffle_Click() {
    Show_Setting(chk_Shuffle, Shufflex, "Shuffle Play");
}

std::optional<QStringList> frmMain::readPlaylist(const QString& path) {
    auto entries = app::playlist::Read_Playlist_Paths(
        path, [this](const QString& file) { return fso_.File_Exist(file.toStdString()); });
    if (entries && entries->size() > kMaxQueueEntries) entries->resize(kMaxQueueEntries);
    return entries;
}

void frmMain::cmd_Select_Playlist_Click() {
    QString path;
    try {
        const std::string playlists = app::fs::Get_My_Playlists_Folder();
        if (!fso_.File_Exist(playlists)) fso_.Create_Dir_Struct(playlists);
        CommonDialog1.initialFolder = playlists;
        CommonDialog1.filter = app::playlist::kPlaylistFilter;
        CommonDialog1.fileName = services_.dialogs.Open(CommonDialog1);
        path = QString::fromStdString(CommonDialog1.fileName).trimmed();
    } catch (const std::exception&) {
        return;
    }
    if (!path.isEmpty()) playPlaylistFile(path);
}

void frmMain::playPlaylistFile(const QString& path) {
    QStringList queue;
    const bool drivePath = path.size() >= 2 && path[1] == ':';
    if (drivePath && path.endsWith(".mp3", Qt::CaseInsensitive)) {
        queue << path;
    } else if (drivePath && app::playlist::Is_Playlist_Name(path)) {
        // Read before anything changes, so that a playlist that cannot be read leaves the
        // queue and the file that plays as they were.
        auto entries = readPlaylist(path);
        if (!entries) {
            services_.boxes.Show({"ERROR: Playlist file",
                                  "Unable to read the playlist file:\r\n" + path.toStdString()});
            return;
        }
        queue = *entries;
    }

    cmdStop_Click();
    tellPlaylistSelected(path);
    PlayList_File_Sel = path;
    setPlayQueue(queue);
    if (chk_Shuffle->isChecked()) Shuffle();
    queue = playQueue();
    setFileLocation(queue.isEmpty() ? QString() : queue.front());
    show();
    setEnabled(true);
    activateWindow();
    cPlayer1.MediaStop();
    cmdPlay_Click();
}

void frmMain::playHead(const QStringList& queue) {
    setPlayQueue(queue);
    if (chk_Shuffle->isChecked()) Shuffle();
    setFileLocation(playQueue().front());
    cmdPlay_Click();
}

void frmMain::StopPlay() {
    // While editing, Edit is off anyway, or it is the way out of a save that wrote nothing.
    if (!cmd_Save_MP3_Data->isEnabled()) cmd_Edit_MP3_Tag->setEnabled(false);
    QStringList queue = playQueue();
    if (!queue.isEmpty() && IsPlayed(queue.front())) {
        setStatus("STATUS: End of Playlist");
        return;
    }
    setStatus("STATUS: Stopped");
    Play_Is_Active = false;
    // Timer1 off means the user stopped the file; Save enabled means an edit is open, whose
    // boxes must not be saved into the next file. The widgets hold this state, as for the
    // buttons' own handlers.
    if (!Timer1->isActive() || cmd_Save_MP3_Data->isEnabled() || queue.size() < 2) return;
    Rotate(queue);
    if (IsPlayed(queue.front())) {
        if (!chk_Repeat->isChecked()) {
            setPlayQueue(queue);
            return;
        }
        Unmark(queue);
    }
    playHead(queue);
}

void frmMain::cmd_Skip2NextSel_Click() {
    QStringList queue = playQueue();
    if (queue.isEmpty()) return;
    if (Queue_End_Reached) {
        cmdStop_Click();
        return;
    }
    Play_Is_Active = false;
    if (!Timer1->isActive()) return;
    if (IsPlayed(queue.front()) && !chk_Repeat->isChecked()) {
        cPlayer1.MediaStop();
        return;
    }
    cPlayer1.MediaPause();
    if (queue.size() == 1) return;
    Rotate(queue);
    if (IsPlayed(queue.front())) {
        if (!chk_Repeat->isChecked()) {
            setPlayQueue(queue);
            Queue_End_Reached = true;
            cmd_Edit_MP3_Tag->setEnabled(false);
            cmdStop_Click();
            return;
        }
        Unmark(queue);
    }
    playHead(queue);
    if (Pop_Up_Active) hide();
    QCoreApplication::processEvents();
}

void frmMain::cmd_Skip2PrevSel_Click() {
    if (Queue_End_Reached) {
        Queue_End_Reached = false;
        cmdPlay_Click();
    }
    QStringList queue = playQueue();
    if (queue.isEmpty()) return;
    const bool repeat = chk_Repeat->isChecked();
    if (!IsPlayed(queue.back()) && !repeat) {
        cmdStop_Click();
        return;
    }
    Play_Is_Active = false;
    if (!Timer1->isActive()) return;
    cPlayer1.MediaPause();
    const bool nonePlayed = std::none_of(queue.begin(), queue.end(), IsPlayed);
    if (!IsPlayed(queue.back()) && repeat && nonePlayed) {
        WrapToLast(queue);
        playHead(queue);
        return;
    }
    StepBack(queue);
    playHead(queue);
    if (Pop_Up_Active) hide();
    QCoreApplication::processEvents();
}

} // namespace tunvera::app::main
