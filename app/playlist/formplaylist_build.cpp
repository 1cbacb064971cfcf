// Building a playlist: Add, NEW, OPEN, SAVE and PLAY, and the main window's chosen playlist.

#include "app/fs/username.h"
#include "app/playlist/formplaylist.h"
#include "app/playlist/m3u.h"

#include <QCoreApplication>

namespace tunvera::app::playlist {
namespace {

// Handles the list of chosen entries from the manager's side: filling it, loading it from a
// playlist, saving it and playing it. The entries live in selections->list_Playlist, which the
// handlers here share. Control moves between the two windows by disabling one and showing the
// other, and Take_Over brings it back to the manager. Saving and playing both expand a playlist
// found among the entries by one level, resolving its lines against that playlist's own folder.
// Playing ends the preview before the main player receives the queue.
const std::string kPlaylistFilter = "m3u playlist files (*.m3u)|*.m3u";

// Looks only at the second character: "C:\a.mp3" passes, while "a.mp3" and a network path
// beginning with two backslashes do not.
bool Has_Drive(const QString& path) {
    return path.size() >= 2 && path[1] == u':';
}

// The playlist folder: the path up to and including its last backslash.
QString Folder_Of(const QString& path) {
    // Without a backslash lastIndexOf gives -1, so left(0) returns an empty folder.
    // "C:\Lists\x.m3u" gives "C:\Lists\".
    return path.left(path.lastIndexOf(u'\\') + 1);
}

} // namespace

// Undoes the setEnabled(false) of the handlers that open another window. Enabling comes before
// setFocus because a disabled widget does not accept the focus.
void form_Playlist::Take_Over() {
    show();
    setEnabled(true);
    activateWindow();
    setFocus();
}

void form_Playlist::Show_File_Failure(const char* what, const QString& path) {
    boxes_.Show({"ERROR: Playlist file", std::string("Unable to ") + what +
                                             " the playlist file:\r\n" + path.toStdString()});
}

// An empty optional means the failure has already been shown, so callers only skip the file or
// return. A playlist without lines still gives a list, an empty one.
std::optional<QStringList> form_Playlist::Read_Or_Report(const QString& path, bool comments) {
    auto lines = Read_Playlist_Lines(path, comments);
    if (!lines) Show_File_Failure("read", path);
    return lines;
}

// Creates the folder on first use. If it cannot be found or created, the exception ends here and
// the caller gets an empty string.
QString form_Playlist::Playlists_Folder() {
    try {
        const std::string folder = app::fs::Get_My_Playlists_Folder();
        if (!fso_.Folder_Exist(folder)) fso_.Create_Dir_Struct(folder);
        return QString::fromStdString(folder);
    } catch (const std::exception&) {
        return {};
    }
}

// Replaces whatever was chosen before with one entry, the playlist itself. Its lines are not read
// here; cmd_PLAYLIST_Click and cmd_SAVE_Click expand it when they need them.
void form_Playlist::Playlist_Selected(const QString& path) {
    selections->list_Playlist->clear();
    selections->list_Playlist->addItem(selections->Entry(path.trimmed()));
    selections->hide();
    hide();
}

void form_Playlist::cmd_ADD_Click() {
    selections->FlatScrollBar1->hide();
    const QString folder = text_Folder_Sel->toPlainText() + "\\";
    QStringList entries;
    for (int i = 0; i < File1->count(); ++i) {
        // Item i and File1->List(i) must stay in step, since the selection is read from one and
        // the name from the other. After the loop selected_file holds the last selected name.
        if (!File1->item(i)->isSelected()) continue;
        selected_file = File1->List(i).trimmed();
        entries << selections->Entry(selected_file, folder);
    }
    selections->list_Playlist->addItems(entries);
    setEnabled(false);
    selections->show();
    // cmd_SAVE_Click and the callbacks of cmd_NEW_Click leave selections disabled, so showing it
    // alone would bring up a window that takes no input.
    selections->setEnabled(true);
    selections->activateWindow();
    selections->setFocus();
    QCoreApplication::processEvents();
}

void form_Playlist::cmd_Clear_Click() {
    File1->clearSelection();
}

void form_Playlist::cmd_VIEW_Click() {
    setEnabled(false);
    selections->show();
    selections->setEnabled(true);
    selections->activateWindow();
    selections->setFocus();
}

void form_Playlist::cmd_NEW_Click() {
    // The window and its callbacks are made once and reused, so a second click must not depend on
    // fresh state; the name box is cleared on each click below.
    if (!newName) {
        newName = std::make_unique<form_NEW_Playlist_name>(this);
        const auto done = [this] {
            selections->hide();
            selections->setEnabled(false);
            Take_Over();
        };
        newName->Accepted = [this, done](const QString& name) {
            selections->label_Playlist_Name->setText(name);
            done();
        };
        // Cancelling forgets the current playlist file but leaves the entries and the shown name
        // as they were.
        newName->Cancelled = [this, done] {
            PlayList_File.clear();
            done();
        };
    }
    setEnabled(false);
    newName->show();
    newName->setEnabled(true);
    newName->activateWindow();
    newName->text_Playlist_Name->setFocus();
    newName->text_Playlist_Name->clear();
}

void form_Playlist::cmd_OPEN_Click() {
    platform::ui::FileDialog dialog{"Open a Playlist File", Playlists_Folder().toStdString(),
                                    kPlaylistFilter, "", true};
    const QString name = QString::fromStdString(dialogs_.Open(dialog)).trimmed();
    // A cancelled dialog ends here with the current list untouched.
    if (name.isEmpty()) return;
    // Read first, so that a playlist that cannot be read changes nothing.
    const auto lines = Read_Or_Report(name);
    if (!lines) return;
    PlayList_File = name;
    selections->label_Playlist_Name->setText(name);
    main_.Set_PlayList_File_Sel(name);
    QStringList entries;
    entries.reserve(lines->size());
    for (const QString& line : *lines)
        entries << line.trimmed();
    selections->list_Playlist->clear();
    selections->list_Playlist->addItems(entries);
    selections->Set_Scroll_Range(font());
    setEnabled(false);
    selections->show();
    selections->setEnabled(true);
    QCoreApplication::processEvents();
}

void form_Playlist::cmd_SAVE_Click() {
    // The list is hidden and disabled before the dialog opens and stays so on each way out of this
    // method. Its entries are still readable, as hiding a widget does not empty it.
    selections->hide();
    selections->setEnabled(false);
    if (selections->list_Playlist->count() == 0) {
        boxes_.Show({"ERROR: Nothing in playlist", "Nothing in playlist to save"});
        return;
    }
    platform::ui::FileDialog dialog{" Save a Playlist ...", Playlists_Folder().toStdString(),
                                    kPlaylistFilter,
                                    selections->label_Playlist_Name->text().toStdString()};
    // A cancelled dialog gives an empty name, which is refused like one typed empty.
    const QString name = QString::fromStdString(dialogs_.Save(dialog)).trimmed();
    if (name.isEmpty()) {
        boxes_.Show({"ERROR: Filename", "Invalid filename or filename is missing",
                     platform::ui::Buttons::OkCancel});
        return;
    }
    savePath_ = name;
    if (fso_.File_Exist(name.toStdString()) &&
        boxes_.Show({"ERROR: File already exists",
                     "File already exists. Over-write existing file??",
                     platform::ui::Buttons::OkCancel}) != platform::ui::Answer::Ok)
        return;

    // The output is gathered in full before anything is written, so a playlist that contains the
    // very file being overwritten is still read with its old lines.
    QStringList lines;
    for (const QString& entry : selections->Entries()) {
        const QString path = form_Playlist_Selected::Entry_Path(entry);
        if (!path.toLower().endsWith(".m3u")) {
            lines << path;
            continue;
        }
        // One level only: a playlist inside this one is written as its line resolves.
        const auto inner = Read_Or_Report(path);
        // An unreadable inner playlist has been reported by now; the rest of the list is still
        // saved without it.
        if (!inner) continue;
        for (const QString& line : *inner)
            lines << Resolve_Entry(line, Folder_Of(path));
    }
    if (!Write_Playlist_Lines(name, lines)) {
        Show_File_Failure("write", name);
        return;
    }
    boxes_.Show({"File Save Completed", "File: " + name.toStdString() + " has been saved"});
}

// Turns the entries into a flat queue of files. Entries that lead to nothing playable are left
// out, some with a message, and the remaining ones keep their order. An empty list returns before
// the preview is touched.
void form_Playlist::cmd_PLAYLIST_Click() {
    const QStringList entries = selections->Entries();
    if (entries.isEmpty()) return;
    // The one device goes to the main window: a preview that plays or waits ends here.
    Timer1->stop();
    cPlayer1.EndPlay();
    previewFile_.clear();
    label_FileName->clear();
    label_TimeInfo->clear();
    // With previewFile_ cleared there is nothing for these buttons to act on. The caption goes
    // back to "Pause" for the next preview.
    for (QPushButton* button : {cmd_Pause, cmd_Play, cmd_Stop})
        button->setEnabled(false);
    cmd_Pause->setText("Pause");

    QStringList queue;
    const auto exists = [this](const QString& path) { return fso_.File_Exist(path.toStdString()); };
    for (const QString& entry : entries) {
        QString path = entry;
        const qsizetype bar = entry.indexOf(u'|');
        if (bar >= 0) {
            path = entry.mid(bar + 1).trimmed();
            // The file is whatever follows the first bar. With a drive both at the start of the
            // entry and after the bar, as in "C:\a.mp3|C:\a.mp3", it is queued without a look at
            // the disk; otherwise it must exist.
            const bool chosen = Has_Drive(entry) && Has_Drive(path);
            if (!chosen && !exists(path)) {
                Show_Missing_Source_Message();
                continue;
            }
        }
        // This also drops an entry without a bar that does not start with a drive, and it does so
        // without a message.
        if (!Has_Drive(path)) continue;
        const QString lower = path.toLower();
        if (lower.endsWith(".mp3")) {
            queue << path;
        } else if (lower.endsWith(".m3u")) {
            const auto inner = Read_Or_Report(path);
            if (!inner) continue;
            for (const QString& line : *inner) {
                // A line is resolved against the folder of its own playlist, not the manager's
                // current folder, and each result must exist before it is queued.
                const QString resolved = Resolve_Entry(line, Folder_Of(path));
                if (exists(resolved))
                    queue << resolved;
                else
                    Show_Missing_Source_Message();
            }
        }
    }
    main_.Set_Queue(queue);
    if (main_.Shuffle_On()) main_.Shuffle();
    // Read back after the shuffle, because the first file to play must be the first of the order
    // the player now holds, not of the local queue.
    const QStringList queued = main_.Queue();
    main_.Set_Current_File(queued.isEmpty() ? QString() : queued.front());
    hide();
    setEnabled(false);
    main_.Set_Restore_Enabled(true);
    main_.Show_Main_Window();
    main_.cmdPlay_Click();
}

} // namespace tunvera::app::playlist
