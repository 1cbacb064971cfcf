// Building a playlist: Add, NEW, OPEN, SAVE and PLAY, and the main window's chosen playlist.

#include "app/fs/username.h"
#include "app/manager/formplaylist.h"
#include "app/playlist/playlistfiles.h"

#include <QCoreApplication>
#include <algorithm>

namespace tunvera::app::manager {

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

std::optional<QStringList> form_Playlist::Read_Or_Report(const QString& path) {
    auto paths = playlist::Read_Playlist_Paths(path, [this](const QString& file) { return Exists(file); });
    if (!paths) Show_File_Failure("read", path);
    return paths;
}

QString form_Playlist::Playlists_Folder() {
    try {
        const std::string folder = app::fs::Get_My_Playlists_Folder();
        if (!fso_.Folder_Exist(folder)) fso_.Create_Dir_Struct(folder);
        return QString::fromStdString(folder);
    } catch (const std::exception&) {
        return {};
    }
}

void form_Playlist::Playlist_Selected(const QString& path) {
    selections->list_Playlist->clear();
    selections->Add_Chosen(path.trimmed());
    selections->hide();
    hide();
    // The manager is gone from the screen: the tray's Restore may bring the main window back.
    main_.Set_Manager_Open(false);
}

void form_Playlist::cmd_ADD_Click() {
    selections->FlatScrollBar1->hide();
    const QString folder = text_Folder_Sel->toPlainText() + "\\";
    QModelIndexList selected = File1->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end());
    QStringList names;
    for (const QModelIndex& index : selected) {
        selected_file = File1->List(index.row()).trimmed();
        names << selected_file;
    }
    selections->Add_Files(names, folder);
    setEnabled(false);
    selections->show();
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
                                    playlist::kPlaylistFilter, "", true};
    const QString name = QString::fromStdString(dialogs_.Open(dialog)).trimmed();
    if (name.isEmpty()) return;
    // Read first, so that a playlist that cannot be read changes nothing.
    qsizetype leftOut = 0;
    const auto lines = playlist::Read_Playlist_Lines(name, &leftOut);
    if (!lines) {
        Show_File_Failure("read", name);
        return;
    }
    if (leftOut > 0)
        boxes_.Show({"ERROR: Playlist file too long",
                     "The playlist file:\r\n" + name.toStdString() + "\r\nholds more lines than " +
                         std::to_string(playlist::kMostPlaylistLines) + ": the first " +
                         std::to_string(playlist::kMostPlaylistLines) + " are opened, " +
                         std::to_string(leftOut) + " more were left out."});
    PlayList_File = name;
    selections->label_Playlist_Name->setText(name);
    main_.Set_PlayList_File_Sel(name);
    const QString folder = name.left(name.lastIndexOf(u'\\') + 1);
    QStringList entries;
    entries.reserve(lines->size());
    for (const QString& line : *lines)
        entries << playlist::Opened_Line(line, folder, playlist::Drive_Path_Of_Host);
    selections->list_Playlist->clear();
    selections->Add_Plain(entries);
    selections->Set_Scroll_Range(font());
    setEnabled(false);
    selections->show();
    selections->setEnabled(true);
    QCoreApplication::processEvents();
}

void form_Playlist::cmd_SAVE_Click() {
    selections->hide();
    selections->setEnabled(false);
    if (selections->list_Playlist->count() == 0) {
        boxes_.Show({"ERROR: Nothing in playlist", "Nothing in playlist to save"});
        return;
    }
    platform::ui::FileDialog dialog{" Save a Playlist ...", Playlists_Folder().toStdString(),
                                    playlist::kPlaylistFilter,
                                    selections->label_Playlist_Name->text().toStdString()};
    // A cancelled dialog gives an empty name, which is refused like one typed empty.
    const platform::ui::SavedFile saved = dialogs_.Save(dialog);
    const QString name = QString::fromStdString(saved.file).trimmed();
    if (name.isEmpty()) {
        boxes_.Show({"ERROR: Filename", "Invalid filename or filename is missing",
                     platform::ui::Buttons::OkCancel});
        return;
    }
    savePath_ = name;
    // The question is asked once: a chooser that asked it already has had its answer.
    if (!saved.overwriteConfirmed && fso_.File_Exist(name.toStdString()) &&
        boxes_.Show({"ERROR: File already exists",
                     "File already exists. Over-write existing file??",
                     platform::ui::Buttons::OkCancel}) != platform::ui::Answer::Ok)
        return;

    QStringList lines;
    for (int row = 0; row < selections->list_Playlist->count(); ++row) {
        const QString path = selections->Entry_Path(row);
        if (!playlist::Is_Playlist_Name(path)) {
            lines << path;
            continue;
        }
        // One level only: a playlist inside this one is written as its entries resolve. One
        // that cannot be read stops the save before anything is written.
        const auto inner = Read_Or_Report(path);
        if (!inner) return;
        lines << *inner;
    }
    if (!playlist::Write_Playlist_Lines(name, lines)) {
        Show_File_Failure("write", name);
        return;
    }
    boxes_.Show({"File Save Completed", "File: " + name.toStdString() + " has been saved"});
}

void form_Playlist::cmd_PLAYLIST_Click() {
    const QStringList entries = selections->Entries();
    if (entries.isEmpty()) return;
    // The one device goes to the main window: a preview that plays or waits ends here.
    preview_.End();
    label_FileName->setText(preview_.Name());
    label_TimeInfo->clear();

    QStringList queue;
    // However many entries are gone, the user is told once.
    bool missing = false;
    // The entries looked at, those of the playlists inside too, come to no more than one
    // playlist's lines: playlists full of missing files are not read without end.
    qsizetype looked = 0;
    const auto full = [&] {
        return queue.size() >= playlist::kMostPlaylistEntries || looked >= playlist::kMostPlaylistLines;
    };
    // Events run while the entries are looked at, with the manager disabled as for a walk.
    setEnabled(false);
    for (int row = 0; row < selections->list_Playlist->count() && !full(); ++row) {
        ++looked;
        Let_Events_Run();
        const QString path = selections->Entry_Path(row);
        using Kind = form_Playlist_Selected::EntryKind;
        const Kind kind = selections->Kind(row);
        // An added file may have gone since; the chosen playlist is taken as it stands.
        if (kind == Kind::File && !Exists(path)) {
            missing = true;
            continue;
        }
        if (!playlist::Has_Drive(path)) continue;
        if (path.endsWith(".mp3", Qt::CaseInsensitive)) {
            queue << path;
        } else if (playlist::Is_Playlist_Name(path)) {
            const auto inner = Read_Or_Report(path);
            if (!inner) continue;
            for (const QString& entry : *inner) {
                if (full()) break;
                ++looked;
                Let_Events_Run();
                // A blank line names the playlist's folder: no file, and none missing.
                if (entry.endsWith(u'\\')) continue;
                if (Exists(entry))
                    queue << entry;
                else
                    missing = true;
            }
        }
    }
    if (missing) Show_Missing_Source_Message();
    hide();
    main_.Play_Queue(queue);
}

} // namespace tunvera::app::manager
